/*
 * Builds an instanced draw for screen-space sprites: a per-instance vertex buffer and a sub-mesh
 * that pairs it with the effect server's shared quad and hangs on the server's screen node. Create
 * must run first. The header's Draw then locks the buffer, lets the caller fill it and sets the
 * instance count. When Create made nothing, Lock answers null and SetInstanceCount does nothing,
 * so Draw draws no instances.
 */
#include "engine/effects/screen_sprite_draw.h"

#include "engine/effects/effect_server.h"
#include "engine/effects/quad_geometry.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/buffer_data_io.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"

namespace {

constexpr uint32_t kPosition = 1;

}  // namespace

cScreenSpriteDraw::~cScreenSpriteDraw()
{
    // Either may be null when Create was never called or returned early.
    if (m_subMesh != nullptr) {
        m_subMesh->Release();
    }
    if (m_instanceBuffer != nullptr) {
        m_instanceBuffer->Release();
    }
}

void cScreenSpriteDraw::Create(const char* subMeshName, const char* materialName, int32_t maxCount,
                               c3DTexture* texture)
{
    c3DEngine* engine = c3DEngine::Current();
    const cEffectServer* server = cEffectServer::Instance();
    // A second Create after one that made the sub-mesh changes nothing.
    if (engine == nullptr || server == nullptr || server->ScreenQuadVertices() == nullptr ||
        server->ScreenNode() == nullptr || m_subMesh != nullptr) {
        return;
    }
    c3DVertexBufferDesc bufferDesc;
    bufferDesc.usage = kInstanceBufferUsage;
    bufferDesc.count = maxCount;
    // Three four-float elements give the 12 floats per instance that Draw writes: the first of
    // usage kPosition, the other two texture coordinates.
    c3DVertexFormat* format = FourFloatFormat(*engine, kPosition, kVertexUsageTexCoord, kVertexUsageTexCoord);
    bufferDesc.SetFormat(format);
    // The reference from FourFloatFormat is dropped once the description has been given the
    // format.
    if (format != nullptr) {
        format->Release();
    }
    m_instanceBuffer = engine->CreateVertexBuffer(bufferDesc);
    if (m_instanceBuffer == nullptr) {
        return;
    }

    c3DSubMeshDesc desc;
    desc.name = cString(subMeshName);
    desc.flags = kInstancedSubMesh;
    desc.topology = kQuadTopology;
    desc.numVertices = kQuadCorners;
    desc.primitiveCount = 2;
    // Stream 0 is the shared quad, read per vertex through the index buffer; stream 1 steps one
    // instance vertex per instance.
    desc.vertexBufferCount = 2;
    desc.vertexBuffers[0] = server->ScreenQuadVertices();
    desc.frequencies[0] = kIndexedGeometryData;
    desc.vertexBuffers[1] = m_instanceBuffer;
    desc.frequencies[1] = kOneInstanceDataElement;
    desc.indexBuffer = server->QuadIndices();
    desc.material = engine->GetMaterial(cString(materialName));
    if (texture != nullptr) {
        desc.bindings.PushBack(c3DSubMeshBinding(cString("Diffuse"), texture));
    }
    m_subMesh = engine->CreateSubMesh(desc);
    // The material reference from GetMaterial is released whether or not the sub-mesh was made.
    if (desc.material != nullptr) {
        desc.material->Release();
    }
    if (m_subMesh == nullptr) {
        return;
    }
    server->ScreenNode()->AddSubMesh(m_subMesh);
    // Starts at zero so the new sub-mesh draws nothing until Draw sets a count.
    m_subMesh->SetInstanceCount(0);
}

void cScreenSpriteDraw::SetPresetName(const cString& presetName)
{
    if (m_subMesh != nullptr) {
        m_subMesh->SetMaterialPresetName(presetName);
    }
}

float* cScreenSpriteDraw::Lock(int32_t count)
{
    return m_instanceBuffer != nullptr
               ? reinterpret_cast<float*>(m_instanceBuffer->Lock(kBufferLockWrite, 0, count))
               : nullptr;
}

void cScreenSpriteDraw::Unlock(int32_t count)
{
    m_instanceBuffer->Unlock(count);
}

void cScreenSpriteDraw::SetInstanceCount(int32_t count)
{
    if (m_subMesh != nullptr) {
        m_subMesh->SetInstanceCount(static_cast<uint32_t>(count));
    }
}
