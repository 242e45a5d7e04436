#pragma once
// 3D graphs: named sets of linked nodes that describe paths through a level (the track layout,
// ambient-sound paths, measured paths; roads in graph_road.h), with up to three components. A
// graph is listed in the main target's graph list from its Init until it is destroyed.

#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"
#include "engine/scene/graph/graph_components.h"
#include "engine/scene/graph/graph_node.h"

#include <cstdint>

class c3DGraph : public cNamedObject {
    BRISOLT_CLASS(c3DGraph, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);
    // Empties every node's links first, so that links between nodes keep none alive, then
    // leaves the main target's list; the nodes and components go after.
    ~c3DGraph() override;
    // Gives every node this graph, initialises the members, then joins the main target's list.
    void Init() override;

    // The text a debug view shows beside the node.
    virtual void GetNodeDebugText(const c3DGraphNode& node, cString& out) const;

    const cGraphComponentSlots& Components() const { return m_components; }
    // The GraphComponents property's accessor.
    int32_t AccessComponents(int32_t op, int32_t index, cObject** slot) { return m_components.Access(op, index, slot); }

    cSPtrArray<c3DGraphNode> Nodes;

protected:
    // Empties the links of every node of the array (which holds graph nodes only).
    static void UnlinkNodes(const cObjectPtrArray& nodes);

private:
    cGraphComponentSlots m_components;
};

class c3DGraphTrack : public c3DGraph {
    BRISOLT_CLASS(c3DGraphTrack, c3DGraph);
};

class c3DGraphAmbientSound : public c3DGraph {
    BRISOLT_CLASS(c3DGraphAmbientSound, c3DGraph);
};

// A measured path: a node's debug text gives its distance to the previous node and, summed back
// along the first previous nodes, to the start.
class c3DGraphLength : public c3DGraph {
    BRISOLT_CLASS(c3DGraphLength, c3DGraph);

public:
    // What the distance to start reads when the walk back does not end (the links loop).
    static constexpr float kLoopDistance = 10000000.0f;

    void GetNodeDebugText(const c3DGraphNode& node, cString& out) const override;
    // The sum of the distances back along PrevNodes[0] to a node without one; kLoopDistance
    // when that takes more steps than the graph has nodes.
    float DistanceToStart(const c3DGraphNode& node) const;
};

// The difficulty of a graph segment: an enumeration that lists no values.
class ecGraphSegmentDifficulty : public cAttributeEnumItem {
    BRISOLT_CLASS(ecGraphSegmentDifficulty, cAttributeEnumItem);
};

// The distance from the node to PrevNodes[0]; 0 without one.
float DistanceToPrevNode(const c3DGraphNode& node);
