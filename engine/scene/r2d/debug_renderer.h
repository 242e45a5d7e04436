#pragma once
// c3DDebugRenderer: the game side of the debug renderer, one of the 3D hub's servers. Its Init
// makes the render-side debug renderer ("RIDebugRenderer") and, through the 3D engine, the
// buffers of the two debug vertex formats, which it hands to the render side:
//   format A: position (three floats), colour: 16 bytes; 40,000 vertices, 120,000 32-bit indices;
//   format B: position, normal (four normalised bytes), colour: 20 bytes; 40,000 vertices,
//             40,000 32-bit indices.
// Nothing fills the buffers yet. One instance (Instance). Game thread only.

#include "engine/core/object/object.h"
#include "engine/scene/r2d/dynamic_geometry.h"

#include <cstdint>

class cRIDebugRenderer;

class c3DDebugRenderer : public cObject {
    BRISOLT_CLASS(c3DDebugRenderer, cObject);

public:
    static constexpr int32_t kVertices = 40000;
    static constexpr int32_t kIndicesA = 120000;
    static constexpr int32_t kIndicesB = 40000;

    static void DeclareProperties(cClassRecord& record);

    c3DDebugRenderer();
    ~c3DDebugRenderer() override;
    static c3DDebugRenderer* Instance() { return s_instance; }

    // Makes the render-side debug renderer and the buffers, then queues the buffers to it.
    void Init() override;

    cRIDebugRenderer* RIDebugRenderer() const { return m_riDebugRenderer; }
    const cDynamicGeometry& FormatA() const { return m_formatA; }
    const cDynamicGeometry& FormatB() const { return m_formatB; }

private:
    static inline c3DDebugRenderer* s_instance = nullptr;

    cRIDebugRenderer* m_riDebugRenderer = nullptr;   // counted
    cDynamicGeometry m_formatA;
    cDynamicGeometry m_formatB;
};
