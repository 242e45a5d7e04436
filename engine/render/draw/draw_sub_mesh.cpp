/*
 * Draws one layer item's sub-mesh with its material pass on Direct3D 9. DrawSubMesh first needs a
 * device, a constant server, a material and a known topology, and it selects program variations
 * before asking whether the pass is drawable. It then binds the declaration and streams, writes
 * the node and unpack constants, applies state blocks and programs with the sub-mesh's texture
 * overrides, and counts instancing. Finally it draws once per view the camera mask does not cull.
 * Draw picks the index range from the node's LOD level.
 */
#include "engine/render/draw/draw_sub_mesh.h"

#include "engine/render/draw/draw_streams.h"
#include "engine/render/draw/first_report.h"
#include "engine/render/draw/object_constants.h"
#include "engine/render/draw/split_screen_views.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/scene/ri_node.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <cstdio>

namespace {

// When the sub-mesh has this flag, its per-stream frequencies and offsets are used; otherwise
// every stream binds with frequency 1 and offset 0.
constexpr uint32_t kSubMeshInstanced = 0x400;
constexpr int32_t kMaxSamplers = 16;

void WriteObjectConstants(cRIShaderConstServer& server, const cRILayerItem& item, cRIShader* const programs[2])
{
    WriteNodeConstants(server, *item.node, item.fade, programs);
    const float uv[4] = {item.subMesh->DrawRange().uvMultiplier, 0.0f, 0.0f, 0.0f};
    WriteConstant(server, kConstMeshUVm, uv, 4, programs);
    for (const cRIUnpackBinding& unpack : item.subMesh->UnpackBindings()) {
        // Each binding writes scale and bias into x and y; bindings whose constantIndex is -1 are
        // skipped.
        const float values[4] = {unpack.scale, unpack.bias, 0.0f, 1.0f};
        if (unpack.constantIndex != -1)
            WriteConstantAt(server, unpack.constantIndex, values, 4, programs);
    }
}

void BindStreams(cRIPlatformWDX9& platform, const cRISubMesh& subMesh)
{
    const bool instanced = subMesh.HasFlags(kSubMeshInstanced);
    // Vertex buffers past the state cache's stream count are not bound.
    const int32_t streams = std::min(subMesh.VertexBuffers().Count(), int32_t(cRIDeviceStateCache::kStreams));
    for (int32_t i = 0; i < streams; ++i) {
        cRIVertexBuffer* buffer = subMesh.VertexBuffers()[i];
        uint32_t frequency = 1;
        uint32_t offset = 0;
        if (instanced) {
            // The frequency and offset arrays may be shorter than the buffer list; missing entries
            // keep 1 and 0.
            if (i < subMesh.Frequencies().Count())
                frequency = subMesh.Frequencies()[i];
            if (i < subMesh.StreamOffsets().Count())
                offset = subMesh.StreamOffsets()[i];
        }
        BindVertexStream(platform, i, buffer, StreamStride(subMesh.VertexDeclaration(), i, *buffer), frequency, offset);
    }
    BindDefaultStreams(platform, streams);
}

// The sub-mesh's textures by the material sampler of the same name.
int32_t CollectOverrides(const cRISubMesh& subMesh, const cRIMaterial& material, cRITexture* textures[kMaxSamplers])
{
    int32_t count = 0;
    // Names and textures pair by index; entries past the shorter list are ignored.
    const int32_t n = std::min(subMesh.SamplerNames().Count(), subMesh.Textures().Count());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = material.FindSampler(subMesh.SamplerNames()[i]);
        // A name the material does not know (negative slot) or a slot of 16 or more is skipped; a
        // later name for the same slot overwrites the earlier one.
        if (slot < 0 || slot >= kMaxSamplers)
            continue;
        textures[slot] = subMesh.Textures()[i];
        // The count is the highest slot plus one, so gaps stay null. For example, slots 0 and 3
        // give a count of 4 with entries 1 and 2 null.
        count = std::max(count, slot + 1);
    }
    return count;
}

// Reports a pass that cannot be drawn, once per pass: its material's name and its index.
void ReportUndrawable(const cRIMaterial& material, cRIMaterialPass* pass)
{
    if (FirstReport(pass))
        std::fprintf(stderr, "Material %s, pass %d: no program variation, not drawn\n", material.GetName().CStr(),
                     int(material.Passes().IndexOf(pass)));
}

void CountDraw(cRIPlatformWDX9& platform, bool indexed, uint32_t primitives)
{
    cRIContextWDX9* context = platform.CurrentContext();
    if (context == nullptr)
        return;
    cFrameCounters& counters = context->Stats().current;
    (indexed ? counters.indexedDraws : counters.drawCalls) += 1;
    counters.primitives += primitives;
}

void CountInstances(cRIPlatformWDX9& platform, const cRILayerItem& item)
{
    cRIContextWDX9* context = platform.CurrentContext();
    // Only nodes with kRINodeSetC are counted as instanced.
    if (context == nullptr || !item.node->HasFlags(kRINodeSetC))
        return;
    FrameStats& stats = context->Stats();
    stats.current.instancedDraws += 1;
    const cArray<uint32_t>& frequencies = item.subMesh->Frequencies();
    // The instance count comes from the first stream's frequency masked with 0x3FFFFFFF; an empty
    // frequency list adds 0.
    stats.current.instances += frequencies.IsEmpty() ? 0 : frequencies[0] & 0x3FFFFFFFu;
    const cArray<cRISubMesh*>& subMeshes = item.node->SubMeshes();
    // Overwritten on each counted draw, so these two fields hold the values of the most recent
    // instanced node.
    stats.lastInstancedSubMeshes = uint32_t(subMeshes.Count());
    const bool perInstance = !subMeshes.IsEmpty() && subMeshes[0]->VertexBuffers().Count() > 1;
    // The element count of the first sub-mesh's second vertex buffer, or 0 when it has a single
    // buffer.
    stats.lastInstanceElements = perInstance ? uint32_t(subMeshes[0]->VertexBuffers()[1]->Count()) : 0;
}

void Draw(cRIPlatformWDX9& platform, const cRILayerItem& item, uint32_t type)
{
    IDirect3DDevice9* device = platform.Device();
    const cRISubMesh& subMesh = *item.subMesh;
    const cRIDrawRange& range = subMesh.DrawRange();
    cRIIndexBuffer* indices = subMesh.IndexBuffer();
    // Without an index buffer the whole draw range is drawn from its start vertex.
    if (indices == nullptr) {
        device->DrawPrimitive(type, range.startVertex, range.primitiveCount);
        CountDraw(platform, false, range.primitiveCount);
        return;
    }
    const uint32_t base = BindIndices(platform, indices);
    // The node's LOD level picks the index range; the base vertex is 0, and the range start is
    // added to the index buffer's own start.
    const cRILodRange lod = subMesh.RangeForLod(item.node->LODLevel());
    device->DrawIndexedPrimitive(type, 0, range.startVertex, range.numVertices, base + uint32_t(lod.startIndex),
                                 uint32_t(lod.primitiveCount));
    CountDraw(platform, true, uint32_t(lod.primitiveCount));
}

}  // namespace

uint32_t PrimitiveTypeOf(uint32_t topology)
{
    // Topologies 1 to 6 pass through as primitive types; any other value gives 0, which
    // DrawSubMesh refuses.
    return topology >= 1 && topology <= 6 ? topology : 0;
}

void DrawSubMesh(cRIPlatformWDX9& platform, const cRILayerItem& item)
{
    IDirect3DDevice9* device = platform.Device();
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    const cRISubMesh& subMesh = *item.subMesh;
    const cRIMaterial* material = subMesh.Material();
    const uint32_t type = PrimitiveTypeOf(subMesh.DrawRange().topology);
    if (device == nullptr || server == nullptr || material == nullptr || type == 0)
        return;
    cRIVertexProgram* vertex = item.pass->VertexProgram();
    cRIFragmentProgram* fragment = item.pass->FragmentProgram();
    // The variations are selected with the material before IsDrawable is checked, so the check
    // sees them.
    if (fragment != nullptr)
        fragment->SelectVariation(material, 0);
    if (vertex != nullptr)
        vertex->SelectVariation(material, 0);
    if (!item.pass->IsDrawable()) {
        ReportUndrawable(*material, item.pass);
        return;
    }
    cRIDeviceStateCache& cache = platform.StateCache();
    cache.ClampScissorToViewport();
    auto* declaration = static_cast<cRIVertexDeclarationWDX9*>(subMesh.VertexDeclaration());
    // A null declaration is passed to the cache as null.
    cache.SetVertexDeclaration(device, declaration, declaration != nullptr ? declaration->DeviceDeclaration() : nullptr);
    BindStreams(platform, subMesh);

    cRIShader* const programs[2] = {vertex, fragment};
    WriteObjectConstants(*server, item, programs);
    if (const cRIBlendStateBlockWDX9* blend = item.pass->BlendState())
        blend->Apply(platform);
    if (const cRIDepthStencilStateBlockWDX9* depthStencil = item.pass->DepthStencilState())
        depthStencil->Apply(platform, 0);
    if (const cRIRasterizerStateBlockWDX9* rasterizer = item.pass->RasterizerState())
        rasterizer->Apply(platform);
    cRITexture* textures[kMaxSamplers] = {};
    // One override table serves both programs; its count covers only the slots CollectOverrides
    // filled.
    const cRITextureOverrides overrides{CollectOverrides(subMesh, *material, textures), textures};
    fragment->Apply(platform, overrides, material);
    vertex->Apply(platform, overrides, material);
    CountInstances(platform, item);

    const int32_t views = platform.ViewCount();
    for (int32_t view = 0; view < views; ++view) {
        // Views the item's camera mask marks culled are skipped.
        if (CameraBits(item.cameraMask, view) == kRIMaskCulled)
            continue;
        // With one view the current viewport and constants are kept. With more, each view sets its
        // own viewport and writes its view registers from constant 0 before drawing.
        if (views > 1) {
            cRIViewport* viewport = ViewViewport(view);
            if (viewport == nullptr)
                continue;
            cache.SetViewport(device, viewport);
            device->SetVertexShaderConstantF(0, platform.ViewRegister(view, 0), cRIPlatformDX9::kViewRegisters);
        }
        // Draw binds the indices again on each view, so every view issues the same range.
        Draw(platform, item, type);
    }
}
