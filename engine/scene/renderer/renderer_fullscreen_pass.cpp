/*
 * Builds the full-screen quad through the current 3D engine and runs full-screen passes on it.
 * MakeFullScreenQuad creates the vertex buffer, then the sub-mesh, then the node, and releases its
 * own reference to each piece once it has handed that piece on. RunFullScreenPass first checks
 * CanRunFullScreenPass. It then switches layers, binds the target, dresses the quad with
 * DressFullScreenQuad, sends texel sizes with SendTexelSizes and draws with DrawFullScreenQuad,
 * before it clears the layer and switches it off. Every pass reads the quad back through the
 * renderer's FullScreenQuad and sets its material and textures on the quad's first sub-mesh.
 */
#include "engine/scene/renderer/renderer_fullscreen_pass.h"

#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/buffer_data_io.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/three_d_texture.h"

#include <bit>
#include <cstring>

namespace {

// These are float counts per vertex element: three for the position and two for the texture
// coordinate. Together they match the five floats in each row of kFullScreenQuadVertices.
constexpr uint32_t kThreeFloats = 3;
constexpr uint32_t kTwoFloats = 2;
constexpr uint32_t kUsagePosition = 1;
constexpr uint32_t kTriangleList = 4;

// The quad's one triangle in a vertex buffer of {position, texture coordinate}.
c3DVertexBuffer* MakeQuadVertices(c3DEngine& engine)
{
    c3DVertexFormatDesc format;
    format.AddElement(kThreeFloats, kUsagePosition);
    format.AddElement(kTwoFloats, kVertexUsageTexCoord);
    c3DVertexBufferDesc desc;
    desc.count = 3;
    // The reference GetVertexFormat returned is released once the descriptor has taken the format.
    // A null format is still passed to SetFormat; only the release is skipped.
    c3DVertexFormat* shared = engine.GetVertexFormat(format);
    desc.SetFormat(shared);
    if (shared != nullptr)
        shared->Release();
    c3DVertexBuffer* buffer = engine.CreateVertexBuffer(desc);
    if (buffer == nullptr)
        return nullptr;
    // The copy is sizeof kFullScreenQuadVertices, 3 x 5 floats = 60 bytes. When Lock yields null,
    // the buffer is still returned, but its vertices are never written.
    if (uint8_t* vertices = buffer->Lock(kBufferLockWrite, 0, 0)) {
        std::memcpy(vertices, kFullScreenQuadVertices, sizeof kFullScreenQuadVertices);
        buffer->Unlock(0);
    }
    return buffer;
}

// One reference for the caller, or null.
c3DSubMesh* MakeQuadSubMesh(c3DEngine& engine)
{
    // A null vertex buffer still leads to a sub-mesh request; vertexBufferCount becomes 0, so the
    // null in slot 0 is not counted.
    c3DVertexBuffer* vertices = MakeQuadVertices(engine);
    c3DSubMeshDesc desc;
    desc.name = "FullScreenQuadSM";
    desc.topology = kTriangleList;
    desc.numVertices = 3;
    desc.primitiveCount = 1;
    desc.material = engine.GetMaterial(cString(kFullScreenQuadMaterial));
    desc.vertexBufferCount = vertices != nullptr ? 1 : 0;
    desc.vertexBuffers[0] = vertices;
    c3DSubMesh* subMesh = engine.CreateSubMesh(desc);
    // Only the references this function got from GetMaterial and MakeQuadVertices are dropped
    // here; the sub-mesh reference is returned to the caller.
    if (desc.material != nullptr)
        desc.material->Release();
    if (vertices != nullptr)
        vertices->Release();
    return subMesh;
}

}  // namespace

c3DNode* MakeFullScreenQuad()
{
    c3DEngine* engine = c3DEngine::Current();
    if (engine == nullptr)
        return nullptr;
    c3DNodeDesc desc;
    desc.name = "FullScreenQuad";
    c3DNode* node = engine->CreateNode(desc);
    if (node == nullptr)
        return nullptr;
    // Without a sub-mesh the node is still initialised and returned. FullScreenQuadSubMesh then
    // yields null, so CanRunFullScreenPass refuses every pass.
    if (c3DSubMesh* subMesh = MakeQuadSubMesh(*engine)) {
        node->AddSubMesh(subMesh);
        subMesh->Release();
    }
    node->Init();
    return node;
}

bool CanRunFullScreenPass(c3DRendererImplCPP& renderer, const cFullScreenPass& pass)
{
    if (FullScreenQuadSubMesh(renderer) == nullptr)
        return false;
    if (!pass.target.IsEmpty() && renderer.FindResource(pass.target) == nullptr)
        return false;
    // A slot whose sampler name is null is skipped, so unused entries of the fixed array never
    // fail the check. An empty record name under a named sampler is still looked up.
    for (const cFullScreenSampler& sampler : pass.samplers) {
        if (sampler.sampler != nullptr && renderer.FindResource(sampler.record) == nullptr)
            return false;
    }
    return true;
}

void RunFullScreenPass(c3DRendererFunctionMapperInterface& mapper, const cFullScreenPass& pass)
{
    c3DRendererImplCPP* renderer = mapper.Renderer();
    // Returning before any layer call means a refused pass makes no mapper call and queues
    // nothing.
    if (renderer == nullptr || !CanRunFullScreenPass(*renderer, pass))
        return;
    const cString layer(pass.layer);
    // With keepOtherLayers, layers that are already on stay on, and DrawFullScreenQuad adds the
    // quad to them as well.
    if (!pass.keepOtherLayers)
        mapper.DeactivateAllLayers();
    mapper.ActivateLayer(layer);
    if (!pass.target.IsEmpty()) {
        // Only the first colour slot gets the target; the other three colour slots and the depth
        // slot are given the name "null".
        const cString none("null");
        mapper.SetRenderTargets(pass.target, none, none, none, none);
        if (pass.layerOnAfterTarget)
            mapper.ActivateLayer(layer);
    }
    DressFullScreenQuad(*renderer, pass);
    if (pass.texelSizes != nullptr)
        SendTexelSizes(*pass.texelSizes);
    DrawFullScreenQuad(mapper);
    // Clearing before switching off leaves the layer empty, so a later pass on the same layer does
    // not draw this quad again.
    mapper.ClearLayer(layer);
    mapper.DeactivateLayer(layer);
}

c3DSubMesh* FullScreenQuadSubMesh(const c3DRendererImplCPP& renderer)
{
    c3DNode* quad = renderer.FullScreenQuad();
    // Only index 0 is read, since MakeFullScreenQuad adds a single sub-mesh.
    return quad != nullptr && quad->SubMeshCount() > 0 ? quad->SubMeshAt(0) : nullptr;
}

void DressFullScreenQuad(c3DRendererImplCPP& renderer, const cFullScreenPass& pass)
{
    c3DSubMesh* subMesh = FullScreenQuadSubMesh(renderer);
    c3DEngine* engine = c3DEngine::Current();
    if (subMesh == nullptr || engine == nullptr)
        return;
    // When GetMaterial returns null, the quad keeps whatever material the previous pass left on
    // it.
    if (c3DMaterial* material = engine->GetMaterial(cString(pass.material))) {
        subMesh->SetMaterial(material);
        material->Release();
    }
    // Only a named preset is set. With a null preset the quad shows what SetMaterial left, which
    // the tests expect to be "DefaultPreset", even when the same material is set again.
    if (pass.preset != nullptr)
        subMesh->SetMaterialPresetName(cString(pass.preset));
    for (const cFullScreenSampler& sampler : pass.samplers) {
        if (sampler.sampler == nullptr)
            continue;
        // A record with no object, or with an object that is not a texture (a view, for instance),
        // binds a null texture under the sampler's name.
        c3DRendererResourceDecl* record = renderer.AllocatedResource(sampler.record);
        cObject* object = record != nullptr ? record->object : nullptr;
        c3DTexture* texture =
            object != nullptr && object->IsA(c3DTexture::Class()) ? static_cast<c3DTexture*>(object) : nullptr;
        subMesh->SetTexture(cString(sampler.sampler), texture);
    }
}

void SendTexelSizes(const cFullScreenTexelSizes& sizes)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (queue == nullptr)
        return;
    // bit_cast carries each float's bits unchanged as a uint32_t; the tests read the values back
    // as floats.
    EnqueueSetGlobalTexture(*queue, cString("sourceTexelSize"), std::bit_cast<uint32_t>(sizes.source[0]),
                            std::bit_cast<uint32_t>(sizes.source[1]));
    EnqueueSetGlobalTexture(*queue, cString("destTexelSize"), std::bit_cast<uint32_t>(sizes.destination[0]),
                            std::bit_cast<uint32_t>(sizes.destination[1]));
}

void DrawFullScreenQuad(c3DRendererFunctionMapperInterface& mapper)
{
    c3DRendererImplCPP* renderer = mapper.Renderer();
    if (renderer == nullptr)
        return;
    mapper.AddNodeToLayers(renderer->FullScreenQuad(), 0, false);
    // The camera is whatever was last stored under "Camera", for instance by StoreParameters; the
    // fixed 0 and 1 arguments are passed on unchanged.
    mapper.DrawLayers(1, renderer->GetParameter("Camera"), 0);
}

bool RecordTexelSize(c3DRendererImplCPP& renderer, const cString& record, float size[2])
{
    c3DRendererResourceDecl* allocated = renderer.AllocatedResource(record);
    cObject* object = allocated != nullptr ? allocated->object : nullptr;
    if (object == nullptr || !object->IsA(c3DTexture::Class()))
        return false;
    const c3DTextureDesc& desc = static_cast<c3DTexture*>(object)->Desc();
    // Non-positive sizes are refused before the division, so size is left untouched and no
    // infinity is written. A 640 x 360 texture gives {1/640, 1/360}.
    if (desc.width <= 0 || desc.height <= 0)
        return false;
    size[0] = 1.0f / static_cast<float>(desc.width);
    size[1] = 1.0f / static_cast<float>(desc.height);
    return true;
}
