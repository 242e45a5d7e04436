#pragma once
// The nodes of 3D graphs: a named position with the links that leave it (NextNodes) and enter it
// (PrevNodes) and up to three components, and the node kinds of track, road, ambient-sound and
// length graphs. Setters of the scalar properties are what files and scripts write through.

#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/scene/graph/graph_components.h"

#include <cstdint>

class c3DGraph;

// Codes of the messages of graphs, in the c3DGraphTrack class's message space.
enum : int32_t {
    // Sent from the node's graph when a node's position was set; the payload holds a cWPtr to
    // the node.
    kGraphNodeMoved = 2,
};

class c3DGraphNode : public cNamedObject {
    BRISOLT_CLASS(c3DGraphNode, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Stores the position, then sends kGraphNodeMoved from the node's graph (from nobody before
    // a graph took the node).
    virtual void SetPosition(const float3& position);
    const float3& GetPosition() const { return m_position; }

    // The graph whose Init took the node last; null before that and once the graph is gone.
    c3DGraph* GetGraph() const;
    void SetGraph(c3DGraph* graph);

    // The node that PrevNodes[0] names; null without one.
    c3DGraphNode* FirstPrevNode() const { return PrevNodes.Count() > 0 ? PrevNodes[0] : nullptr; }

    const cGraphComponentSlots& Components() const { return m_components; }
    // The NodeComponents property's accessor.
    int32_t AccessComponents(int32_t op, int32_t index, cObject** slot) { return m_components.Access(op, index, slot); }

    cSPtrArray<c3DGraphNode> NextNodes;
    cSPtrArray<c3DGraphNode> PrevNodes;

private:
    float3 m_position{};
    cWPtr m_graph;
    cGraphComponentSlots m_components;
};

class c3DGraphTrackNode : public c3DGraphNode {
    BRISOLT_CLASS(c3DGraphTrackNode, c3DGraphNode);

public:
    static void DeclareProperties(cClassRecord& record);

    virtual void SetWidth(float width) { m_width = width; }
    virtual void SetHeight(float height) { m_height = height; }
    virtual void SetSafetyZone(float zone) { m_safetyZone = zone; }
    virtual void SetSnapToTerrain(bool snap) { m_snapToTerrain = snap; }
    virtual void SetSafetyGround(bool ground) { m_safetyGround = ground; }
    virtual void SetColor(const cColor& color) { m_color = color; }

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetSafetyZone() const { return m_safetyZone; }
    bool GetSnapToTerrain() const { return m_snapToTerrain; }
    bool GetSafetyGround() const { return m_safetyGround; }
    const cColor& GetColor() const { return m_color; }

private:
    float m_width = 200.0f;
    float m_height = 150.0f;
    float m_safetyZone = 10.0f;
    bool m_snapToTerrain = false;
    bool m_safetyGround = true;
    cColor m_color = kColorWhite;
};

class c3DGraphRoadNode : public c3DGraphNode {
    BRISOLT_CLASS(c3DGraphRoadNode, c3DGraphNode);
};

// A cross-section of a road: its two edge points (B and J) with their normals, how far v
// advances from the previous point, and an alpha in 0..1.
class c3DGraphRoadPoint : public c3DGraphNode {
    BRISOLT_CLASS(c3DGraphRoadPoint, c3DGraphNode);

public:
    static void DeclareProperties(cClassRecord& record);

    virtual void SetPointB(const float3& point) { m_pointB = point; }
    virtual void SetPointJ(const float3& point) { m_pointJ = point; }
    virtual void SetNormalB(const float3& normal) { m_normalB = normal; }
    virtual void SetNormalJ(const float3& normal) { m_normalJ = normal; }
    virtual void SetUV(float advance) { m_uv = advance; }
    // Clamps to 0..1 (NaN stays NaN).
    virtual void SetAlpha(float alpha);

    const float3& GetPointB() const { return m_pointB; }
    const float3& GetPointJ() const { return m_pointJ; }
    const float3& GetNormalB() const { return m_normalB; }
    const float3& GetNormalJ() const { return m_normalJ; }
    float GetUV() const { return m_uv; }
    float GetAlpha() const { return m_alpha; }

private:
    float3 m_pointB{};
    float3 m_pointJ{};
    float3 m_normalB{};
    float3 m_normalJ{};
    float m_uv = 0.0f;
    float m_alpha = 0.0f;
};

class c3DGraphAmbientSoundNode : public c3DGraphNode {
    BRISOLT_CLASS(c3DGraphAmbientSoundNode, c3DGraphNode);

public:
    static void DeclareProperties(cClassRecord& record);
};

class c3DGraphLengthNode : public c3DGraphNode {
    BRISOLT_CLASS(c3DGraphLengthNode, c3DGraphNode);

public:
    static void DeclareProperties(cClassRecord& record);
};
