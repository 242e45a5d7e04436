/*
 * Queues texture commands on a cRC3DToRI queue and runs them later against the cell's texture
 * twin. Each enqueue stores its arguments in a record. Each executor looks up the twin with
 * TwinOf<cRITexture> and does nothing when there is none. Two values are owned by their records:
 * the name copy, and the pool block of image data. The block is freed exactly once, either by the
 * executor or by EnqueueUpdateTexture when queuing fails.
 */
#include "engine/render/commands/texture_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/queue/private_text.h"

#include <algorithm>

namespace {

// The fill writes two or four bytes per pixel: narrower formats would be overrun.
constexpr int32_t kFewestFillBits = 16;

// The record holds its own cString, so it does not depend on the caller's name once enqueuing
// returns.
struct alignas(16) cTextureNameRecord {
    cRIHandleCell* cell;
    cString name;
};

// `data` is pool memory. It belongs to the record from a successful enqueue until
// ExecUpdateTexture frees it.
struct alignas(16) cUpdateTextureRecord {
    cRIHandleCell* cell;
    uint32_t size;
    void* data;
    uint32_t mipSkip;
};

struct alignas(16) cTextureSourceRecord {
    cRIHandleCell* cell;
    cRIHandleCell* source;
};

struct alignas(16) cRefreshTextureRecord {
    cRIHandleCell* cell;
};

// Width and height are already at least 1 when enqueued; the executor still clamps them to the
// level.
struct alignas(16) cFillTextureRecord {
    cRIHandleCell* cell;
    int32_t width;
    int32_t height;
    cColorF colour;
};

void ExecSetTextureName(cTextureNameRecord& record)
{
    if (cRITexture* texture = TwinOf<cRITexture>(record.cell))
        texture->SetName(record.name);
}

void ExecUpdateTexture(cUpdateTextureRecord& record)
{
    if (cRITexture* texture = TwinOf<cRITexture>(record.cell))
        texture->LoadFromMemory(record.data, record.size, record.mipSkip);
    // The block is freed even when the twin is gone, so a vanished texture does not leak it.
    FreeToPool(record.data);
}

void ExecSetTextureSource(cTextureSourceRecord& record)
{
    cRITexture* texture = TwinOf<cRITexture>(record.cell);
    const cRITexture* source = TwinOf<cRITexture>(record.source);
    // Both the target and the source must be texture twins; otherwise nothing changes.
    if (texture != nullptr && source != nullptr)
        texture->AdoptFrom(*source);
}

void ExecRefreshTexture(cRefreshTextureRecord& record)
{
    if (cRITexture* texture = TwinOf<cRITexture>(record.cell))
        texture->MakeVolumeFromStrip();
}

void ExecFillTexture(cFillTextureRecord& record)
{
    cRITexture* texture = TwinOf<cRITexture>(record.cell);
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    // Besides the format check, a missing current platform also skips the fill.
    if (texture == nullptr || platform == nullptr || BitsPerPixelOf(texture->Desc().format) < kFewestFillBits)
        return;
    // std::clamp needs low <= high, so the max keeps a zero-width description at the range 1..1.
    // For example, a record width of 20 on a 16-wide texture gives 16.
    const int32_t width = std::clamp(record.width, 1, std::max(texture->Desc().width, 1));
    const int32_t height = std::clamp(record.height, 1, std::max(texture->Desc().height, 1));
    // Only mip level 0 is filled, from the origin.
    platform->Registry().FillImageLevel(record.colour, width, height, *texture, 0);
}

// Each constant binds a record type to its executor under the name given.
constexpr auto kSetTextureName = MakeRICommand<cTextureNameRecord, ExecSetTextureName>("cRC3DToRI::ExecSetTextureName");
constexpr auto kUpdateTexture = MakeRICommand<cUpdateTextureRecord, ExecUpdateTexture>("cRC3DToRI::ExecUpdateTexture");
constexpr auto kSetTextureSource =
    MakeRICommand<cTextureSourceRecord, ExecSetTextureSource>("cRC3DToRI::ExecSetTextureSource");
constexpr auto kRefreshTexture =
    MakeRICommand<cRefreshTextureRecord, ExecRefreshTexture>("cRC3DToRI::ExecRefreshTexture");
constexpr auto kFillTexture = MakeRICommand<cFillTextureRecord, ExecFillTexture>("cRC3DToRI::ExecFillTexture");
}  // namespace

bool EnqueueSetTextureName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetTextureName, cell, PrivateCopy(name));
}

bool EnqueueUpdateTexture(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t size, void* fileData, uint32_t mipSkip)
{
    // On success the executor owns the block and frees it. On failure it is freed here, so the
    // caller never frees fileData after this call.
    if (queue.Enqueue(kUpdateTexture, cell, size, fileData, mipSkip))
        return true;
    FreeToPool(fileData);
    return false;
}

bool EnqueueSetTextureSource(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* source)
{
    return queue.Enqueue(kSetTextureSource, cell, source);
}

bool EnqueueRefreshTexture(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kRefreshTexture, cell);
}

bool EnqueueFillTexture(cRC3DToRI& queue, cRIHandleCell* cell, int32_t width, int32_t height, const cColorF& colour)
{
    // Sizes of 0 or less are raised to 1 here, before the executor's clamp to the level.
    return queue.Enqueue(kFillTexture, cell, std::max(width, 1), std::max(height, 1), colour);
}
