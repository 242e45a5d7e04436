#pragma once
// Render commands that keep a texture twin in step with its game-side texture after creation:
// its name, its image file, rebuilds from a new description and taking over another twin.
// Rectangles of its levels are written and read by the texture region commands.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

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
