/*
 * 2D and debug-renderer commands. A queued 2D batch record is turned into a batch of twins and
 * drawn by the 2D bridge if one exists, the bridge's objects are released synchronously, and the
 * debug renderer receives the vertex buffer, index buffer and declaration twins of its two
 * formats. Records hold handle cells, which are resolved to twins only when the command runs.
 */
#include "engine/render/commands/r2d_commands.h"

#include "engine/render/bridge/ri_2d_bridge.h"
#include "engine/render/bridge/ri_debug_renderer.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/platform/vertex_format.h"

#include <algorithm>
#include <iterator>

namespace {

struct alignas(16) cDebugBuffersRecord {
    cRIHandleCell* cells[cRIDebugRenderer::kFormatCount][3];   // vertices, indices, declaration
};

// The batch as the bridge draws it: every cell's twin.
void ResolveTwins(const cR2DBatchRecord& record, cRI2DBatchRecord& batch)
{
    batch.context = TwinOf<cRIContextWDX9>(record.context);
    batch.viewport = TwinOf<cRIViewport>(record.viewport);
    // Copies the shape part of the record over the batch's base.
    static_cast<cR2DBatchShape&>(batch) = record;
    batch.indexBuffer = TwinOf<cRIIndexBuffer>(record.indexBuffer);
    batch.vertexBuffer = TwinOf<cRIVertexBuffer>(record.vertexBuffer);
    batch.declaration = TwinOf<cRIVertexDeclaration>(record.declaration);
    batch.shaderParams = record.shaderParams;
    // Clamped to 0..16: a count of 20 resolves 16 textures, a negative count none; slots past the
    // count keep the batch's defaults.
    batch.textureCount = std::clamp(record.textureCount, 0, cR2DBatchRecord::kMaxTextures);
    for (int32_t i = 0; i < batch.textureCount; ++i)
        batch.textures[i] = TwinOf<cRITexture>(record.textures[i]);
    std::copy(std::begin(record.texelSize), std::end(record.texelSize), batch.texelSize);
}

void ExecDraw2DBatch(cR2DBatchRecord& record)
{
    if (cRI2DBridge* bridge = cRI2DBridge::Instance()) {
        cRI2DBatchRecord batch;
        ResolveTwins(record, batch);
        bridge->DrawBatch(batch);
    }
    // Done whether or not a bridge exists: the record drops its texture count and its counted
    // shader parameters, releasing the reference the queued copy held.
    record.textureCount = 0;
    record.shaderParams = cRICounted<cR2DShaderParams>();
}

void ExecReleaseBridgeObjects(cRINoPayload&)
{
    if (cRI2DBridge* bridge = cRI2DBridge::Instance())
        bridge->ReleaseObjects();
}

void ExecSetDebugBuffers(cDebugBuffersRecord& record)
{
    cRIDebugRenderer* renderer = cRIDebugRenderer::Instance();
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (renderer == nullptr)
        return;
    // Device objects are made on each run while a platform is current; the buffers are set even
    // without one.
    if (platform != nullptr)
        renderer->CreateDeviceObjects(*platform);
    for (auto format : {cRIDebugRenderer::kFormatA, cRIDebugRenderer::kFormatB}) {
        cRIHandleCell* const* cells = record.cells[format];
        // A null cell gives a null twin, so that format gets no buffer of that kind.
        renderer->SetBuffers(format, {TwinOf<cRIVertexBuffer>(cells[0]), TwinOf<cRIIndexBuffer>(cells[1]),
                                      TwinOf<cRIVertexDeclaration>(cells[2])});
    }
}

constexpr auto kDraw2DBatch = MakeRICommand<cR2DBatchRecord, ExecDraw2DBatch>("cRC3DToRI::ExecDraw2DBatch");
constexpr auto kReleaseBridgeObjects =
    MakeRICommand<cRINoPayload, ExecReleaseBridgeObjects>("cRC3DToRI::ExecReleaseBridgeObjects");
constexpr auto kSetDebugBuffers =
    MakeRICommand<cDebugBuffersRecord, ExecSetDebugBuffers>("cRC3DToRI::ExecSetDebugBuffers");

}  // namespace

bool EnqueueDraw2DBatch(cRC3DToRI& queue, const cR2DBatchRecord& record)
{
    return queue.Enqueue(kDraw2DBatch, record);
}

bool EnqueueReleaseBridgeObjects(cRC3DToRI& queue)
{
    // Returns only after the command has run.
    return queue.EnqueueAndWait(kReleaseBridgeObjects);
}

bool EnqueueSetDebugBuffers(cRC3DToRI& queue, cRIHandleCell* vertexA, cRIHandleCell* indexA,
                            cRIHandleCell* declarationA, cRIHandleCell* vertexB, cRIHandleCell* indexB,
                            cRIHandleCell* declarationB)
{
    return queue.Enqueue(kSetDebugBuffers,
                         cDebugBuffersRecord{{{vertexA, indexA, declarationA}, {vertexB, indexB, declarationB}}});
}
