#pragma once
// Render commands that keep a texture twin in step with its game-side texture after creation:
// its name, its image file, showing another texture, turning a strip into a volume and filling
// it with a colour. Each changes the twin in place, so that every material and sub-mesh that
// holds it sees the change. Rectangles of its levels are written and read by the texture region
// commands; a rebuild from a new description is EnqueueCreateTexture.

#include "engine/core/math/color.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// The twin takes the name.
bool EnqueueSetTextureName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
// The twin loads the image file, skipping `mipSkip` top levels; the block (pool memory) is
// freed afterwards.
bool EnqueueUpdateTexture(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t size, void* fileData, uint32_t mipSkip);
// The twin takes the source twin's device texture and description, keeping its name.
bool EnqueueSetTextureSource(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* source);
// The twin, a 2D strip of N slices of N x N, becomes a volume texture N deep.
bool EnqueueRefreshTexture(cRC3DToRI& queue, cRIHandleCell* cell);
// Level 0 of the twin, `width` x `height` from the origin (at least 1 x 1, at most the level),
// is filled with the colour: 8-bit channels for "A8R8G8B8" and "X8R8G8B8", zeros for the other
// formats of 16 bits or more; formats of fewer bits are left alone.
bool EnqueueFillTexture(cRC3DToRI& queue, cRIHandleCell* cell, int32_t width, int32_t height, const cColorF& colour);
