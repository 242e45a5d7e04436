/*
 * Queues render-target, viewport, camera and view-shadow commands for the render side, and defines
 * how each one runs there. Each Enqueue function packs its arguments into a 16-byte-aligned
 * record. It hands that record to the cRC3DToRI queue with a command from MakeRICommand, which
 * pairs the record type with its Exec function. The Exec function runs later on the render side
 * and turns handle cells into twins with TwinOf at that time. Creation commands store the new
 * object in the target cell with StoreTwin, and destroy commands go through EnqueueReleaseTwin.
 * Most bind steps do nothing when cRIPlatformWDX9::Current() returns null.
 */
#include "engine/render/commands/render_target_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/draw/render_targets.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/queue/private_text.h"
#include "engine/render/scene/ri_camera.h"

#include <algorithm>

namespace {

// The whole description is copied member-wise, then its three names are replaced with PrivateCopy
// results, so the record's names come from PrivateCopy rather than from the caller's strings.
struct alignas(16) cCreateTargetRecord {
    cCreateTargetRecord(cRIHandleCell* target, const cRIRenderTargetCells& description)
        : cell(target), desc(description)
    {
        desc.name = PrivateCopy(description.name);
        desc.surfaceDesc.name = PrivateCopy(description.surfaceDesc.name);
        desc.textureDesc.name = PrivateCopy(description.textureDesc.name);
    }

    cRIHandleCell* cell;
    cRIRenderTargetCells desc;
};

struct alignas(16) cTargetsRecord {
    cRIHandleCell* colour[4];
    cRIHandleCell* depth;
};

struct alignas(16) cViewportRecord {
    cRIHandleCell* cell;
    int32_t x, y, width, height;
    float minDepth, maxDepth;
};

struct alignas(16) cViewportCellRecord {
    cRIHandleCell* cell;
};

struct alignas(16) cViewportsRecord {
    cRIHandleCell* viewports[kRIMaxViews];
};

struct alignas(16) cCamerasRecord {
    cRIHandleCell* cameras[kRIMaxViews];
};

struct alignas(16) cViewMatricesRecord {
    int32_t count;
    cRIViewShadow shadows[kRIMaxViews];
};

// Every cell field is resolved with TwinOf when the command runs, not when it is queued, so an
// owner, surface or texture made by an earlier command in the same queue is found. The target is
// allocated with the same pool index that SetCurrentPoolIndex selects just before.
void ExecCreateRenderTarget(cCreateTargetRecord& record)
{
    const cRIRenderTargetCells& cells = record.desc;
    cRIRenderTargetDesc desc;
    desc.name = cells.name;
    desc.value = cells.value;
    desc.owner = TwinOf<cObject>(cells.owner);
    desc.contextBuffer = cells.contextBuffer;
    desc.surface = TwinOf<cRIImage>(cells.surface);
    desc.surfaceDesc = cells.surfaceDesc;
    desc.texture = TwinOf<cRITexture>(cells.texture);
    desc.textureDesc = cells.textureDesc;
    SetCurrentPoolIndex(5);
    StoreTwin(record.cell, new (5) cRIRenderTarget(desc));
}

// Nothing is bound without a current platform. Otherwise the four colour cells and the depth cell
// are resolved in order and passed together in one call.
void ExecSetRenderTargets(cTargetsRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    cRIRenderTarget* colour[4];
    for (int i = 0; i < 4; ++i)
        colour[i] = TwinOf<cRIRenderTarget>(record.colour[i]);
    SetRenderTargets(*platform, colour, TwinOf<cRIRenderTarget>(record.depth));
}

// A null allocation still reaches StoreTwin, so the cell is written either way; only a viewport
// that was made gets the rectangle and depth range.
void ExecCreateViewport(cViewportRecord& record)
{
    SetCurrentPoolIndex(5);
    auto* viewport = new (5) cRIViewport();
    if (viewport != nullptr) {
        viewport->x = record.x;
        viewport->y = record.y;
        viewport->width = record.width;
        viewport->height = record.height;
        viewport->minDepth = record.minDepth;
        viewport->maxDepth = record.maxDepth;
    }
    StoreTwin(record.cell, viewport);
}

void ExecSetViewport(cViewportCellRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->StateCache().SetViewport(platform->Device(), TwinOf<cRIViewport>(record.cell));
}

// All kRIMaxViews slots are resolved, null cells included, and handed over as one array; this step
// does not check for a current platform.
void ExecSetViewports(cViewportsRecord& record)
{
    cRIViewport* viewports[kRIMaxViews];
    for (int32_t i = 0; i < kRIMaxViews; ++i)
        viewports[i] = TwinOf<cRIViewport>(record.viewports[i]);
    SetViewViewports(viewports);
}

void ExecSetCameras(cCamerasRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    cRICamera* cameras[kRIMaxViews];
    for (int32_t i = 0; i < kRIMaxViews; ++i)
        cameras[i] = TwinOf<cRICamera>(record.cameras[i]);
    SetViewCameras(*platform, cameras);
}

// record.count was clamped when the command was queued, so at most kRIMaxViews shadows are read
// from the record here.
void ExecSetViewMatrices(cViewMatricesRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        SetViewShadows(*platform, record.shadows, record.count);
}

// The quoted strings name each command; each command pairs one record type with its Exec function.
constexpr auto kCreateRenderTarget =
    MakeRICommand<cCreateTargetRecord, ExecCreateRenderTarget>("cRC3DToRI::ExecCreateRenderTarget");
constexpr auto kSetRenderTargets = MakeRICommand<cTargetsRecord, ExecSetRenderTargets>("cRC3DToRI::ExecSetRenderTargets");
constexpr auto kCreateViewport = MakeRICommand<cViewportRecord, ExecCreateViewport>("cRC3DToRI::ExecCreateViewport");
constexpr auto kSetViewport = MakeRICommand<cViewportCellRecord, ExecSetViewport>("cRC3DToRI::ExecSetViewport");
constexpr auto kSetViewports = MakeRICommand<cViewportsRecord, ExecSetViewports>("cRC3DToRI::ExecSetViewports");
constexpr auto kSetCameras = MakeRICommand<cCamerasRecord, ExecSetCameras>("cRC3DToRI::ExecSetCameras");
constexpr auto kSetViewMatrices =
    MakeRICommand<cViewMatricesRecord, ExecSetViewMatrices>("cRC3DToRI::ExecSetViewMatrices");

}  // namespace

bool EnqueueCreateRenderTarget(cRC3DToRI& queue, cRIHandleCell* cell, const cRIRenderTargetCells& desc)
{
    return queue.Enqueue(kCreateRenderTarget, cell, desc);
}

bool EnqueueDestroyRenderTarget(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return EnqueueReleaseTwin(queue, cell);
}

// The caller's array is copied into a value-initialised record, so the queued command keeps its
// own pointers after this returns.
bool EnqueueSetRenderTargets(cRC3DToRI& queue, cRIHandleCell* const colour[4], cRIHandleCell* depth)
{
    cTargetsRecord record{};
    std::copy_n(colour, 4, record.colour);
    record.depth = depth;
    return queue.Enqueue(kSetRenderTargets, record);
}

// The arguments are forwarded in the record's field order: cell, x, y, width, height, minDepth,
// maxDepth.
bool EnqueueCreateViewport(cRC3DToRI& queue, cRIHandleCell* cell, int32_t x, int32_t y, int32_t width,
                           int32_t height, float minDepth, float maxDepth)
{
    return queue.Enqueue(kCreateViewport, cell, x, y, width, height, minDepth, maxDepth);
}

// Viewports, like render targets, are destroyed through the shared twin release.
bool EnqueueDestroyViewport(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return EnqueueReleaseTwin(queue, cell);
}

bool EnqueueSetViewport(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kSetViewport, cell);
}

// Exactly kRIMaxViews pointers are copied from the caller's array into a record that starts out
// all null.
bool EnqueueSetViewports(cRC3DToRI& queue, cRIHandleCell* const viewports[4])
{
    cViewportsRecord record{};
    std::copy_n(viewports, kRIMaxViews, record.viewports);
    return queue.Enqueue(kSetViewports, record);
}

bool EnqueueSetCameras(cRC3DToRI& queue, cRIHandleCell* const cameras[4])
{
    cCamerasRecord record{};
    std::copy_n(cameras, kRIMaxViews, record.cameras);
    return queue.Enqueue(kSetCameras, record);
}

// Example: a count of 6 becomes kRIMaxViews and copies that many shadows; a count of -2 becomes 0,
// copies nothing, and the command still passes a count of 0. The clamp keeps copy_n inside
// record.shadows.
bool EnqueueSetViewMatrices(cRC3DToRI& queue, const cRIViewShadow* shadows, int32_t count)
{
    cViewMatricesRecord record{};
    record.count = std::clamp(count, 0, kRIMaxViews);
    std::copy_n(shadows, record.count, record.shadows);
    return queue.Enqueue(kSetViewMatrices, record);
}
