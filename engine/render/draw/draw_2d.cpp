/*
 * Draws one cRI2DDrawRecord on Direct3D 9. Draw2D first needs a device, a current constant server
 * and a variation from each program. It then writes the matrix constants picked by matrixMode,
 * uploads the global constants and writes the transforms and object colour. Next it applies the
 * record's state blocks, binds samplers and applies both programs. Only when a vertex declaration
 * is present does it bind streams and indices, issue an indexed or plain draw and count it in the
 * current context's frame stats.
 */
#include "engine/render/draw/draw_2d.h"

#include "engine/render/draw/draw_streams.h"
#include "engine/render/draw/first_report.h"
#include "engine/render/draw/object_constants.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <cstdio>

namespace {

void WriteMatrices(cRIShaderConstServer& server, const cRI2DDrawRecord& record, cRIShader* const programs[2])
{
    // The modes are tested in this order and the first set bit wins, so a matrixMode of 3 acts as
    // kRI2DWorld alone; a mode of 0 writes no matrix.
    if (record.matrixMode & kRI2DWorld) {
        WriteConstant(server, kConstWorldMatrices, &record.world.m[0][0], 12, programs);
    } else if (record.matrixMode & kRI2DWorldAndViewProj) {
        WriteConstant(server, kConstWorldMatrices, &record.world.m[0][0], 12, programs);
        mat4x4 viewProj;
        // Reads the "ViewProjMatrix" already held by the server, then writes viewProj times the
        // record's world as "WorldViewProjMatrix".
        server.GetConstantValue(server.WellKnownIndex(kConstViewProjMatrix), &viewProj.m[0][0]);
        const mat4x4 product = Mat4x4MulMat4x3(viewProj, record.world);
        WriteConstant(server, kConstWorldViewProjMatrix, &product.m[0][0], 16, programs);
    } else if (record.matrixMode & kRI2DOwnWorldViewProj) {
        WriteConstant(server, kConstWorldViewProjMatrix, &record.worldViewProj.m[0][0], 16, programs);
    }
}

void BindSamplers(cRIPlatformWDX9& platform, const cRI2DDrawRecord& record)
{
    cRIDeviceStateCache& cache = platform.StateCache();
    // Clamped to [0, 16], so a negative or oversized count cannot index past the sampler array.
    const int32_t samplers = std::clamp(record.samplerCount, 0, cRI2DDrawRecord::kMaxSamplers);
    // Looked up once per draw; a sampler without a texture binds it, or null when the platform has
    // no such texture.
    cRITexture* error = platform.FindNamedTexture("ErrorTexture2D");
    for (int32_t i = 0; i < samplers; ++i) {
        cRITexture* texture = record.samplers[i].texture ? record.samplers[i].texture.Get() : error;
        cache.SetTexture(platform.Device(), i, texture, texture != nullptr ? texture->DeviceTexture() : nullptr);
        if (record.samplers[i].block)
            record.samplers[i].block->Apply(platform, uint32_t(i));
    }
}

void CountDraw2D(cRIPlatformWDX9& platform, uint32_t primitives)
{
    // Without a current context nothing is counted.
    if (cRIContextWDX9* context = platform.CurrentContext()) {
        context->Stats().current.draws2D += 1;
        context->Stats().current.primitives += primitives;
    }
}

}  // namespace

void Draw2D(cRIPlatformWDX9& platform, const cRI2DDrawRecord& record)
{
    IDirect3DDevice9* device = platform.Device();
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    cRIFragmentProgram* fragment = record.fragmentProgram.Get();
    cRIVertexProgram* vertex = record.vertexProgram.Get();
    if (device == nullptr || server == nullptr)
        return;
    // A variation is selected with no material; a null result from either program means there is
    // nothing to draw, and nothing is bound or written.
    if (fragment == nullptr || vertex == nullptr || fragment->SelectVariation(nullptr, 0) == nullptr ||
        vertex->SelectVariation(nullptr, 0) == nullptr) {
        // The fragment program keys the report when present, else the vertex program; FirstReport
        // makes the message print once per key.
        cObject* key = fragment != nullptr ? static_cast<cObject*>(fragment) : static_cast<cObject*>(vertex);
        if (FirstReport(key))
            std::fprintf(stderr, "2D draw with program %s: no program variation, not drawn\n",
                         key != nullptr ? static_cast<cRIShader*>(key)->GetName().CStr() : "(none)");
        return;
    }
    cRIDeviceStateCache& cache = platform.StateCache();
    cache.ClampScissorToViewport();
    cRIShader* const programs[2] = {vertex, fragment};
    WriteMatrices(*server, record, programs);
    server->UploadGlobalConstants(device);
    WriteConstant(*server, kConstTexCoordTransform, record.texCoordTransform, 8, programs);
    WriteConstant(*server, kConstColorTransform, record.colorTransform, 8, programs);
    WriteConstant(*server, kConstObjectColor, record.objectColor, 4, programs);
    if (record.blend)
        record.blend->Apply(platform);
    if (record.depthStencil)
        record.depthStencil->Apply(platform, record.stencilReference);
    if (record.rasterizer)
        record.rasterizer->Apply(platform);
    BindSamplers(platform, record);

    // Built with the same clamp as BindSamplers; the fragment program receives each slot's state
    // block and texture, and slots past the count stay null.
    cRISamplerSlot slots[cRI2DDrawRecord::kMaxSamplers] = {};
    for (int32_t i = 0; i < std::clamp(record.samplerCount, 0, cRI2DDrawRecord::kMaxSamplers); ++i)
        slots[i] = {record.samplers[i].block.Get(), record.samplers[i].texture.Get()};
    fragment->ApplyWithSamplers(platform, 0, slots);
    // The vertex program gets no texture overrides and no material.
    vertex->Apply(platform, cRITextureOverrides{}, nullptr);
    auto* declaration = static_cast<cRIVertexDeclarationWDX9*>(record.declaration.Get());
    // Without a declaration, the state, constants and programs above are already bound, but no
    // draw is issued or counted.
    if (declaration == nullptr)
        return;
    cache.SetVertexDeclaration(device, declaration, declaration->DeviceDeclaration());
    const int32_t streams = std::clamp(record.streamCount, 0, cRI2DDrawRecord::kMaxStreams);
    int32_t bound = 0;
    for (int32_t i = 0; i < streams; ++i) {
        cRIVertexBuffer* buffer = record.streams[i].buffer.Get();
        if (buffer == nullptr)
            continue;
        BindVertexStream(platform, i, buffer, StreamStride(declaration, i, *buffer), record.streams[i].frequency,
                         record.streams[i].offset);
        // `bound` ends one past the last non-null stream. Null streams below it are neither bound
        // nor reset here; streams from `bound` onward get the default buffer.
        bound = i + 1;
    }
    BindDefaultStreams(platform, bound);
    if (record.indexBuffer) {
        // `base` is the index buffer's range start inside its device buffer and is added to
        // firstIndex. For example, base 120 with firstIndex 6 starts at index 126.
        const uint32_t base = BindIndices(platform, record.indexBuffer.Get());
        device->DrawIndexedPrimitive(record.primitiveType, record.baseVertex, record.firstVertex, record.vertexCount,
                                     base + record.firstIndex, record.primitiveCount);
    } else {
        device->DrawPrimitive(record.primitiveType, record.firstVertex, record.primitiveCount);
    }
    CountDraw2D(platform, record.primitiveCount);
}
