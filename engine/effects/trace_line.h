#pragma once
// The trail item: a ribbon behind a moving effect (tracer lines, streaks, skid marks). The
// running item (cTraceLine) records the effect's path as a ring of nodes placed one section
// apart, ages them out after their life span and rewrites a strip of two vertices per node each
// step: the width grows with a node's age, U stays fixed to the ground, V animates through the
// texture's phases and the colour fades to nothing at both ends. The strip is a sub-mesh of the
// effect's model, drawn while its bounds are in view.
//
// Vertex (64 bytes, four elements of four floats): position and width; direction to the next
// node and the phase fraction; U and V of the current phase, U and V of the next; colour. The
// left vertex of a node carries the negated V values, the right one those of the band's far
// edge.
//
// Step runs on the effect's job thread and writes the locked vertex buffer of its own sub-mesh;
// Update (main thread) sets the draw range and sends the buffer.

#include "engine/core/containers/array.h"
#include "engine/core/math/vector.h"
#include "engine/effects/effect.h"

class c3DSubMesh;
class c3DVertexBuffer;

class cTraceLineBase : public cEffectItemBase {
    BRISOLT_CLASS(cTraceLineBase, cEffectItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    bool UsesDisplay() const override { return true; }
    // False with "no texture set. " when the display settings hold no texture.
    bool Validate(cString& problems) const override;
    float GetDuration(bool) const override { return NodeLifeSpan; }

    bool Horizontal = false;
    float SectionLength = 5.0f;
    float NodeLifeSpan = 3.0f;
    float Width = 0.5f;
    float WidthEnd = 4.0f;
    float MeterPerTile = 12.5f;
    int32_t MaxNodeCount = 64;
    int32_t AnimPhaseCount = 4;
    float AnimSpeed = 1.0f;
    float RandomFactor = 0.0f;
    bool LoopingAnimation = true;
};

class cTraceLine : public cEffectItem {
    BRISOLT_CLASS(cTraceLine, cEffectItem);

public:
    struct cNode {
        float3 position;
        float life = 0.0f;              // seconds
    };
    static constexpr int32_t kVertexFloats = 16;

    // Takes the sub-mesh off the effect's model.
    ~cTraceLine() override;

    // The node ring; an item that never gets a position dies after four ticks.
    void Init() override;
    // The strip's sub-mesh on the effect's model; the nodes start anew.
    void JoinModel() override;
    // Adds nodes along the move, one section apart; the head follows the effect.
    void OnMatrixChanged() override;
    // One tick whatever the frame count: ages the nodes and writes the strip.
    void Step(int32_t frames) override;
    // Draws the strip while its bounds are in view, fading over its last 20 ticks.
    void Update() override;

    const cTraceLineBase* Template() const { return static_cast<const cTraceLineBase*>(Base()); }
    // Node k, 0 the oldest.
    const cNode& NodeAt(int32_t k) const { return Nodes[(NodeStart + k) % Nodes.Count()]; }
    c3DSubMesh* SubMesh() const { return m_subMesh; }
    c3DVertexBuffer* Vertices() const { return m_vertices; }
    // Whether the last Update drew the strip.
    bool Shown() const { return m_shown; }

    cArray<cNode> Nodes;
    int32_t NodeCount = 0;
    int32_t NodeStart = 0;
    float WidthFactor = 1.0f;
    int32_t VertexCount = 0;
    int32_t PrimitiveCount = 0;
    float AnimTime = 0.0f;
    float3 BoundsCentre{cEffect::kUnset, cEffect::kUnset, cEffect::kUnset};
    float BoundsRadiusSq = -cEffect::kUnset;
    float3 LastPosition{cEffect::kUnset, cEffect::kUnset, cEffect::kUnset};

private:
    cNode& Node(int32_t k) { return Nodes[(NodeStart + k) % Nodes.Count()]; }
    bool InView() const;
    void WriteVertices(float* out, float frac, int32_t current, int32_t next);

    c3DSubMesh* m_subMesh = nullptr;        // counted
    c3DVertexBuffer* m_vertices = nullptr;  // counted
    float* m_mapping = nullptr;             // the locked buffer between Step and Update
    bool m_shown = false;
};
