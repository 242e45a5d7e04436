/*
 * Makes the render-side debug renderer and two dynamic geometries in different vertex formats, and
 * queues their render cells to the render side in one command. Init may run more than once: the
 * render-side renderer is made only the first time, but the geometries are made again.
 */
#include "engine/scene/r2d/debug_renderer.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/render/bridge/ri_debug_renderer.h"
#include "engine/render/commands/r2d_commands.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/geometry/vertex_declaration.h"
#include "engine/scene/r2d/render_cell_of.h"

BRISOLT_REGISTER_CLASS(c3DDebugRenderer);

namespace {

// Element types and usages for the vertex format descriptions: position is three floats (12
// bytes), normal and colour are 4 bytes each.
constexpr uint32_t kFloat3 = 3, kColour = 6;
constexpr uint32_t kPosition = 1, kNormal = 4, kColourUsage = 11;
constexpr uint32_t kUsage = 15;
constexpr int32_t kIndexFormat32 = 2;
constexpr uint32_t kPropertyFlags = 0x40000 | 0x100000;

// Position first, then the normal when asked for, then colour: 16 bytes without the normal, 20
// bytes with it.
c3DVertexFormatDesc Format(bool withNormal)
{
    c3DVertexFormatDesc desc;
    desc.AddElement(kFloat3, kPosition);
    if (withNormal)
        desc.AddElement(kColour, kNormal);
    desc.AddElement(kColour, kColourUsage);
    return desc;
}

}  // namespace

void c3DDebugRenderer::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("RIDebugRenderer", &c3DDebugRenderer::m_riDebugRenderer).Flags(kPropertyFlags);
}

c3DDebugRenderer::c3DDebugRenderer()
{
    // The most recently constructed renderer becomes the instance; the destructor clears it only
    // while it is still this one.
    s_instance = this;
}

c3DDebugRenderer::~c3DDebugRenderer()
{
    if (m_riDebugRenderer != nullptr)
        m_riDebugRenderer->Release();
    if (s_instance == this)
        s_instance = nullptr;
}

void c3DDebugRenderer::Init()
{
    cObject::Init();
    // Made only the first time, in pool 5, with one reference kept by this object.
    if (m_riDebugRenderer == nullptr) {
        SetCurrentPoolIndex(5);
        m_riDebugRenderer = new (5) cRIDebugRenderer();
        if (m_riDebugRenderer != nullptr)
            m_riDebugRenderer->AddRef();
    }
    // Create releases the geometry's earlier buffers first, so a second Init replaces them and
    // does not leak them.
    m_formatA.Create(Format(false), kUsage, kVertices, kIndicesA, kIndexFormat32);
    m_formatB.Create(Format(true), kUsage, kVertices, kIndicesB, kIndexFormat32);
    // With no current queue, no command is queued and the render side never receives these
    // buffers.
    if (cRC3DToRI* queue = cRC3DToRI::Current()) {
        EnqueueSetDebugBuffers(*queue, RenderCellOf(m_formatA.Vertices()), RenderCellOf(m_formatA.Indices()),
                               RenderCellOf(m_formatA.Declaration()), RenderCellOf(m_formatB.Vertices()),
                               RenderCellOf(m_formatB.Indices()), RenderCellOf(m_formatB.Declaration()));
    }
}
