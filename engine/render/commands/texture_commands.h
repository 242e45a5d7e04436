#pragma once
// Render commands that keep a texture twin in step with its game-side texture after creation:
// its name, its image file, rebuilds from a new description, taking over another twin, and
// rectangles of level bytes written into or read from it. Level bytes travel as a block inside
// a counted holder, which each payload keeps alive until its executor has run.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// Level bytes held by `holder`: `size` bytes at `data`.
struct cRITextureBytes {
    cObject* holder;
    uint8_t* data;
    uint32_t size;
};

// Where a rectangle lies in the level bytes: the first pixel's offset, the bytes of one row of
// the rectangle and of one row of the bytes.
struct cRITextureRectLayout {
    uint32_t offset;
    uint32_t rowBytes;
    uint32_t pitch;
};

// The twin takes the name (a new twin over the same device texture).
bool EnqueueSetTextureName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
// The twin loads the image file, skipping `mipSkip` top levels; the block (pool memory) is
// freed afterwards.
bool EnqueueUpdateTexture(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t size, void* fileData, uint32_t mipSkip);
// The twin is rebuilt from the description: it keeps its device texture when the format is
// unchanged, else gets a new one.
bool EnqueueRebuildTexture(cRC3DToRI& queue, cRIHandleCell* cell, const cRITextureDesc& desc);
// The cell's twin becomes the other cell's twin.
bool EnqueueAssignTexture(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* other);
// Copies the rectangle of the level bytes into the twin's level, row by row (block rows for
// block-compressed formats). Rows that would fall outside the bytes are not copied.
bool EnqueueUploadTextureRect(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const RECT& rect,
                              const cRITextureBytes& bytes, const cRITextureRectLayout& layout);
// Copies the rectangle of the twin's level into the level bytes at their start.
bool EnqueueReadTextureRect(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const RECT& rect,
                            const cRITextureBytes& bytes);
