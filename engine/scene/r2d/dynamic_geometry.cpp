/*
 * Makes a vertex format, a one-stream declaration, a vertex buffer and an index buffer through the
 * current 3D engine, holding a counted reference to each. Release drops them all.
 */
#include "engine/scene/r2d/dynamic_geometry.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/counted_slot.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/vertex_declaration.h"

namespace {

// One stream whose elements are those of the format. Made in pool 14, with one reference kept by
// the caller and properties set up before use.
c3DVertexDeclaration* MakeDeclaration(c3DVertexFormat* format)
{
    c3DVertexDeclarationDesc desc;
    desc.streamCount = 1;
    desc.formats[0] = format;
    desc.elementCount = format->ElementCount();
    SetCurrentPoolIndex(14);
    auto* declaration = new (14) c3DVertexDeclaration(desc);
    if (declaration == nullptr)
        return nullptr;
    declaration->AddRef();
    declaration->SetupProperties(0);
    return declaration;
}

}  // namespace

bool cDynamicGeometry::Create(const c3DVertexFormatDesc& format, uint32_t usage, int32_t vertexCount,
                              int32_t indexCount, int32_t indexFormat)
{
    // Drops any earlier buffers first. On failure, members made before the failing step stay held
    // until the next Create or Release.
    Release();
    c3DEngine* engine = c3DEngine::Current();
    if (engine == nullptr)
        return false;
    m_format = engine->GetVertexFormat(format);
    if (m_format == nullptr)
        return false;
    m_declaration = MakeDeclaration(m_format);
    c3DVertexBufferDesc vertices;
    vertices.usage = usage;
    vertices.count = vertexCount;
    vertices.SetFormat(m_format);
    m_vertices = engine->CreateVertexBuffer(vertices);
    m_indices = engine->CreateIndexBuffer({usage, indexCount, indexFormat});
    // True only when the declaration and both buffers exist; what was made is kept either way.
    return m_declaration != nullptr && m_vertices != nullptr && m_indices != nullptr;
}

void cDynamicGeometry::Release()
{
    // Released in the reverse order of creation.
    ReleaseCounted(m_indices);
    ReleaseCounted(m_vertices);
    ReleaseCounted(m_declaration);
    ReleaseCounted(m_format);
}
