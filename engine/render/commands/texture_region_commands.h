#pragma once
// Render commands on rectangles of a texture twin's mip levels: write one from the caller's
// pixels (keeping the bits outside a channel mask), and read one back (synchronously).
//
// Rectangles: none means the whole mip level (never below 1 x 1); a given one is clamped to the
// level, and one with nothing left inside it (empty, negative size, outside the level, a level
// the texture lacks) is refused. Block-compressed formats (16 to 20) count rows of 4 x 4 blocks.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

struct cRITextureRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where the rows of an update lie in the caller's bytes: row i starts at offset + i * pitch and
// rowLength bytes of it are written (at most the rectangle's row).
struct cRISourceLayout {
    uint32_t pitch = 0;
    uint32_t offset = 0;
    uint32_t rowLength = 0;
    uint32_t rowCount = 0;
};

// Channel mask: bit i keeps byte i of each 1-, 2- or 4-byte pixel from the source; the others
// keep the texture's bits. All bits of the pixel set (255) copies rows whole.
inline constexpr uint32_t kTextureChannelsAll = 255;

// The part of `rect` (the whole level when null) inside mip level `level` of a texture of
// `width` x `height` and `levels` levels; false when nothing is left.
bool ClampToMipLevel(int32_t width, int32_t height, int32_t levels, int32_t level, const cRITextureRect* rect,
                     cRITextureRect* clamped);

// The pixels (`size` bytes) are copied into the command. Refused when the layout reaches past
// them. Nothing is written when the lock fails.
bool EnqueueUpdateTextureRegion(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const cRITextureRect* rect,
                                const void* pixels, uint32_t size, const cRISourceLayout& layout, uint32_t channels);
// Synchronous: on return the rectangle's rows, min(locked pitch, row bytes) each, lie packed in
// `destination` as far as `capacity` holds whole rows; `written` (may be null) tells the bytes.
bool EnqueueReadTextureRegion(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const cRITextureRect* rect,
                              void* destination, uint32_t capacity, uint32_t* written);
