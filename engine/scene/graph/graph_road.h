#pragma once
// A road: a graph whose points are the cross-sections of a strip of geometry (road_strip.h).
// Width, Priority and Sections are authored values that the strip does not use. Its Init builds
// the strip's node "Road" once (road_mesh.h) and the road keeps it until it is destroyed.

#include "engine/core/text/string.h"
#include "engine/scene/graph/graph.h"

#include <cstdint>

class c3DNode;

class c3DGraphRoad : public c3DGraph {
    BRISOLT_CLASS(c3DGraphRoad, c3DGraph);

public:
    static void DeclareProperties(cClassRecord& record);
    // Empties the points' links as the graph does its nodes', and lets go of the built node.
    ~c3DGraphRoad() override;
    // The graph's Init, then BuildMesh.
    void Init() override;

    // Builds the node "Road" once, with the 3D engine: nothing without an engine, or when the
    // road has fewer than two nodes or two points.
    void BuildMesh();
    c3DNode* BuiltNode() const { return m_node; }

    virtual void SetWidth(float width) { m_width = width; }
    virtual void SetPriority(int32_t priority) { m_priority = priority; }
    virtual void SetSections(float sections) { m_sections = sections; }
    virtual void SetMaterial(const cString& material) { m_material = material; }

    float GetWidth() const { return m_width; }
    int32_t GetPriority() const { return m_priority; }
    float GetSections() const { return m_sections; }
    const cString& GetMaterial() const { return m_material; }

    cSPtrArray<c3DGraphRoadPoint> Points;

private:
    float m_width = 30.0f;
    int32_t m_priority = 1;
    float m_sections = 10.0f;
    cString m_material;
    c3DNode* m_node = nullptr;   // counted
};
