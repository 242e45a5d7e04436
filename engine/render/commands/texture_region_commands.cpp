/*
 * Writes and reads rectangles of a texture twin's mip levels through the render queue. An update
 * checks that the caller's layout fits within `size` bytes, copies the pixels into a pool block
 * owned by the record, and queues it. Its executor clamps the rectangle with RegionOf
 * (ClampToMipLevel, then RowsOf), locks that region, and copies each row through the channel mask
 * before unlocking. A read enqueues and waits. Its executor copies packed whole rows into the
 * caller's buffer up to `capacity` and reports the byte count. Rows of block formats count 4 x 4
 * blocks.
 */
#include "engine/render/commands/texture_region_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/texture_formats.h"

#include <algorithm>
#include <cstring>

namespace {

// Formats 16 to 20 are the block-compressed ones.
constexpr int32_t kFirstBlockFormat = 16;
constexpr int32_t kLastBlockFormat = 20;
constexpr int32_t kFormatA16B16G16R16 = 13;

// A pool copy of caller bytes, owned by a record.
struct cPayloadBytes {
    void* data = nullptr;
    uint32_t size = 0;

    static cPayloadBytes CopyOf(const void* source, uint32_t size)
    {
        // The block is at least one byte, so a zero size still gets a non-null block and is not
        // mistaken for a failed allocation.
        cPayloadBytes bytes{AllocFromPool(5, std::max<uint32_t>(size, 1)), size};
        if (bytes.data != nullptr)
            std::memcpy(bytes.data, source, size);
        return bytes;
    }
};

struct alignas(16) cUpdateRegionRecord {
    cRIHandleCell* cell;
    int32_t level;
    bool whole;
    cRITextureRect rect;
    cPayloadBytes pixels;
    cRISourceLayout layout;
    uint32_t channels;

    // The pixel copy is freed when the record is destroyed.
    ~cUpdateRegionRecord() { FreeToPool(pixels.data); }
};

struct alignas(16) cReadRegionRecord {
    cRIHandleCell* cell;
    int32_t level;
    bool whole;
    cRITextureRect rect;
    uint8_t* destination;
    uint32_t capacity;
    // May be null; when set, it receives the number of bytes copied.
    uint32_t* written;
};

// The rows of a rectangle in one format: bytes per row and rows (of blocks for compressed ones).
struct cRegionRows {
    uint32_t pixelBytes;   // 0 for blocks
    uint32_t rowBytes;
    int32_t rows;
};

bool IsBlockFormat(int32_t format)
{
    return format >= kFirstBlockFormat && format <= kLastBlockFormat;
}

// Block rows hold ceil(width/4) blocks of 16 pixels × bits / 8 = 2 × bits bytes each. For example,
// width 10 at 4 bits gives 3 × 8 = 24 bytes. Other formats need whole bytes per pixel: width 3 at
// 32 bits gives 12 bytes.
bool RowsOf(int32_t format, const cRITextureRect& rect, cRegionRows* rows)
{
    const uint32_t bits = uint32_t(BitsPerPixelOf(format));
    // A format without a known pixel size has no rows.
    if (bits == 0)
        return false;
    if (IsBlockFormat(format)) {
        *rows = {0, uint32_t((rect.width + 3) / 4) * bits * 2, StoredRowsOf(format, rect.height)};
        return true;
    }
    if (bits % 8 != 0)
        return false;
    *rows = {bits / 8, uint32_t(rect.width) * (bits / 8), rect.height};
    return true;
}

// The twin's rectangle for a record (clamped to the level, or the whole level) and its rows;
// false without a twin, for a rectangle off the level, or a format without whole-byte rows.
bool RegionOf(const cRITexture* texture, int32_t level, bool whole, const cRITextureRect& rect,
              cRITextureRect* clamped, cRegionRows* rows)
{
    if (texture == nullptr)
        return false;
    const cRITextureDesc& desc = texture->Desc();
    // A whole-level record passes no rectangle, so the clamp returns the full level.
    return ClampToMipLevel(desc.width, desc.height, desc.levelCount, level, whole ? nullptr : &rect, clamped) &&
           RowsOf(desc.format, *clamped, rows);
}

// Locks the region of a level; the locked data is null when the lock fails.
cRILockedRect LockRegion(cRITexture& texture, int32_t level, const cRITextureRect& region, uint32_t access)
{
    // RECT holds left, top, exclusive right and bottom, so {2, 1, 3, 2} locks {2, 1, 5, 3}.
    const RECT lockRect{region.x, region.y, region.x + region.width, region.y + region.height};
    return texture.LockRect(level, &lockRect, access);
}

// Bits of `channels` beyond the pixel's bytes are ignored. For example, 4-byte pixels with
// channels 0x5 give 0x00FF00FF.
uint32_t PixelMask(uint32_t pixelBytes, uint32_t channels)
{
    uint32_t mask = 0;
    for (uint32_t i = 0; i < pixelBytes; ++i) {
        if ((channels & (1u << i)) != 0)
            mask |= 0xFFu << (8 * i);
    }
    return mask;
}

// memcpy reads and writes each pixel without needing it to be aligned. For example, from
// 0xAABBCCDD into 0x10111213 under mask 0x00FF00FF gives 0x10BB12DD.
template <typename Pixel>
void MergePixels(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t mask)
{
    for (uint32_t i = 0; i < count; ++i) {
        Pixel to;
        Pixel from;
        std::memcpy(&to, destination + i * sizeof(Pixel), sizeof(Pixel));
        std::memcpy(&from, source + i * sizeof(Pixel), sizeof(Pixel));
        to = Pixel((from & mask) | (to & ~mask));
        std::memcpy(destination + i * sizeof(Pixel), &to, sizeof(Pixel));
    }
}

// Writes `bytes` of one row, merging through the channel mask where it is partial.
void WriteRow(uint8_t* destination, const uint8_t* source, uint32_t bytes, uint32_t pixelBytes, uint32_t mask)
{
    // Block rows, pixels wider than 4 bytes (the mask is 32 bits) and masks covering every byte of
    // the pixel are all copied whole.
    const bool whole = pixelBytes == 0 || pixelBytes > 4 || mask == PixelMask(pixelBytes, kTextureChannelsAll);
    if (whole)
        std::memcpy(destination, source, bytes);
    else if (pixelBytes == 1)
        MergePixels<uint8_t>(destination, source, bytes, mask);
    else if (pixelBytes == 2)
        MergePixels<uint16_t>(destination, source, bytes / 2, mask);
    else if (pixelBytes == 4)
        MergePixels<uint32_t>(destination, source, bytes / 4, mask);
    else
        std::memcpy(destination, source, bytes);
}

void ExecUpdateTextureRegion(cUpdateRegionRecord& record)
{
    cRITexture* texture = TwinOf<cRITexture>(record.cell);
    cRITextureRect region;
    cRegionRows rows;
    if (!RegionOf(texture, record.level, record.whole, record.rect, &region, &rows))
        return;
    // Of the 8-byte formats, only A16B16G16R16 is written; others are skipped.
    if (rows.pixelBytes == 8 && texture->Desc().format != kFormatA16B16G16R16)
        return;
    const cRILockedRect locked = LockRegion(*texture, record.level, region, record.channels);
    if (locked.data == nullptr)
        return;
    // Rows are bounded by both the rectangle and the caller's layout. A 16-byte source row into a
    // 32-byte rectangle row writes 16 bytes and keeps the rest.
    const uint32_t rowBytes = std::min(rows.rowBytes, record.layout.rowLength);
    const uint32_t rowCount = std::min(uint32_t(rows.rows), record.layout.rowCount);
    const uint32_t mask = PixelMask(rows.pixelBytes, record.channels);
    const auto* source = static_cast<const uint8_t*>(record.pixels.data) + record.layout.offset;
    auto* destination = static_cast<uint8_t*>(locked.data);
    for (uint32_t row = 0; row < rowCount; ++row)
        WriteRow(destination + std::size_t(row) * uint32_t(locked.pitch), source + std::size_t(row) * record.layout.pitch,
                 rowBytes, rows.pixelBytes, mask);
    texture->Unlock(record.level);
}

void ExecReadTextureRegion(cReadRegionRecord& record)
{
    cRITexture* texture = TwinOf<cRITexture>(record.cell);
    cRITextureRect region;
    cRegionRows rows;
    if (!RegionOf(texture, record.level, record.whole, record.rect, &region, &rows))
        return;
    const cRILockedRect locked = LockRegion(*texture, record.level, region, 1);
    if (locked.data == nullptr)
        return;
    // A negative pitch counts as 0, which yields no rows.
    const uint32_t rowBytes = std::min(uint32_t(std::max(locked.pitch, 0)), rows.rowBytes);
    // Only whole rows that fit are copied: capacity 70 with 32-byte rows gives 2 rows, 64 bytes.
    // The zero test avoids dividing by 0.
    const uint32_t rowCount = rowBytes == 0 ? 0 : std::min(uint32_t(rows.rows), record.capacity / rowBytes);
    for (uint32_t row = 0; row < rowCount; ++row)
        std::memcpy(record.destination + std::size_t(row) * rowBytes,
                    static_cast<const uint8_t*>(locked.data) + std::size_t(row) * uint32_t(locked.pitch), rowBytes);
    texture->Unlock(record.level);
    // Because the read enqueue waits, this count is in place when it returns.
    if (record.written != nullptr)
        *record.written = rowCount * rowBytes;
}

constexpr auto kUpdateTextureRegion =
    MakeRICommand<cUpdateRegionRecord, ExecUpdateTextureRegion>("cRC3DToRI::ExecUpdateTextureRegion");
constexpr auto kReadTextureRegion =
    MakeRICommand<cReadRegionRecord, ExecReadTextureRegion>("cRC3DToRI::ExecReadTextureRegion");

// Whether the layout's rows lie inside `size` bytes.
bool LayoutFits(const cRISourceLayout& layout, uint32_t size)
{
    // With no rows, no bytes are read, so any size fits.
    if (layout.rowCount == 0)
        return true;
    // The sum is done in 64 bits so large values cannot wrap. For example, pitch 16 with 2 rows of
    // 16 ends at 32, which does not fit in 16 bytes.
    const uint64_t end =
        uint64_t(layout.offset) + uint64_t(layout.pitch) * (layout.rowCount - 1) + uint64_t(layout.rowLength);
    return end <= size;
}

}  // namespace

int32_t StoredRowsOf(int32_t format, int32_t height)
{
    // A block format of height 10 stores 3 rows.
    return IsBlockFormat(format) ? (height + 3) / 4 : height;
}

bool ClampToMipLevel(int32_t width, int32_t height, int32_t levels, int32_t level, const cRITextureRect* rect,
                     cRITextureRect* clamped)
{
    // Fewer than one level still allows level 0. Levels of 32 or more are refused before shifting
    // a 32-bit width by them.
    if (level < 0 || level >= std::max(levels, 1) || level >= 32)
        return false;
    // Each side halves per level but never drops below 1: height 4 at level 3 gives 1.
    const int64_t levelWidth = std::max(1, width >> level);
    const int64_t levelHeight = std::max(1, height >> level);
    if (rect == nullptr) {
        *clamped = {0, 0, int32_t(levelWidth), int32_t(levelHeight)};
        return true;
    }
    if (rect->width <= 0 || rect->height <= 0)
        return false;
    // 64-bit edges keep x + width from overflowing. For {INT_MAX - 1, 0, INT_MAX, 1}, left is
    // INT_MAX - 1 and right is 8, so it is refused. For {-3, -2, 5, 4}, the result is {0, 0, 2,
    // 2}.
    const int64_t left = std::max<int64_t>(rect->x, 0);
    const int64_t top = std::max<int64_t>(rect->y, 0);
    const int64_t right = std::min<int64_t>(int64_t(rect->x) + rect->width, levelWidth);
    const int64_t bottom = std::min<int64_t>(int64_t(rect->y) + rect->height, levelHeight);
    if (left >= right || top >= bottom)
        return false;
    *clamped = {int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
    return true;
}

bool EnqueueUpdateTextureRegion(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const cRITextureRect* rect,
                                const void* pixels, uint32_t size, const cRISourceLayout& layout, uint32_t channels)
{
    // These checks run before the copy, so a refused call allocates nothing.
    if (pixels == nullptr || !LayoutFits(layout, size) || level < 0 ||
        (rect != nullptr && (rect->width <= 0 || rect->height <= 0)))
        return false;
    // After the copy, the caller's buffer is no longer needed once this returns.
    cPayloadBytes copy = cPayloadBytes::CopyOf(pixels, size);
    if (copy.data == nullptr)
        return false;
    // A null rectangle becomes the whole flag with an empty placeholder rectangle.
    if (!queue.Enqueue(kUpdateTextureRegion, cell, level, rect == nullptr, rect != nullptr ? *rect : cRITextureRect{},
                       copy, layout, channels)) {
        FreeToPool(copy.data);
        return false;
    }
    return true;
}

bool EnqueueReadTextureRegion(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const cRITextureRect* rect,
                              void* destination, uint32_t capacity, uint32_t* written)
{
    // Zeroed first, so every refusal or skipped read reports 0 bytes.
    if (written != nullptr)
        *written = 0;
    if (destination == nullptr || level < 0 || (rect != nullptr && (rect->width <= 0 || rect->height <= 0)))
        return false;
    // The call waits, so `destination` is filled, and `written` set, when it returns.
    return queue.EnqueueAndWait(kReadTextureRegion, cell, level, rect == nullptr,
                                rect != nullptr ? *rect : cRITextureRect{}, static_cast<uint8_t*>(destination),
                                capacity, written);
}
