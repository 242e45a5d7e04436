#pragma once
// cRIOcean: the render twin of a level's water. Its node's single quad is rewritten on every
// scene draw to cover the part of the plane y = 0 that the drawing camera sees, and it sets the
// ocean colour constants. Visualization thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"

#include <cstdint>

class cRICamera;
class cRINode;
class cRIVertexBuffer;

class cRIOcean : public cObject {
    BRISOLT_CLASS(cRIOcean, cObject);

public:
    ~cRIOcean() override;

    // Keeps the node and the first vertex buffer of its first sub-mesh.
    void SetNode(cRINode* node);
    void SetTintColor(const float4& colour);
    void SetDeepColor(const float4& colour);

    // Nothing while the world's timer group is paused (the game is paused) or without a node;
    // else the visible-water quad, then the two colours. A camera that sees no water leaves the
    // previous quad and sets no constant.
    void Apply(const cRICamera& camera);

    cRINode* Node() const { return m_node; }
    const float4& TintColor() const { return m_tintColor; }
    const float4& DeepColor() const { return m_deepColor; }

private:
    cRINode* m_node = nullptr;                   // counted
    float4 m_tintColor{1, 1, 1, 1};
    float4 m_deepColor{0, 0, 0, 0};
    cRIVertexBuffer* m_vertexBuffer = nullptr;   // counted
    int32_t m_tintConstant = -1;
    int32_t m_deepConstant = -1;
};

// The corners of the rectangle on y = 0 that covers where the camera's view volume crosses the
// plane, as a two-triangle strip; false when it does not cross it.
bool VisibleWaterQuad(const cRICamera& camera, float3 quad[4]);

// Whether the world's timer group (the one the game pauses) is paused now; read from any thread.
bool IsWorldTimerGroupPaused();
