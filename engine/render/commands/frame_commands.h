#pragma once
// Render commands of the frame: the device's thread, scene begin and end, gamma, frame
// statistics, the "Time" constant, the shader precompilation, the colour write mask, the
// split-screen layout, global shader constants, and the no-op commands that end a batch. The
// clear is in engine/render/context.

#include "engine/core/math/mat4x4.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// The visualization thread becomes the device's user; queued once, right after the queue exists.
bool EnqueueAdoptDeviceThread(cRC3DToRI& queue);
bool EnqueueBeginScene(cRC3DToRI& queue);
bool EnqueueEndScene(cRC3DToRI& queue);
bool EnqueueSetGamma(cRC3DToRI& queue, float gamma);
bool EnqueueUpdateFrameStats(cRC3DToRI& queue);
bool EnqueueUpdateTime(cRC3DToRI& queue);
// Synchronous: returns once the platform has built the shader variations of the loaded materials.
bool EnqueuePrecompileShaders(cRC3DToRI& queue);
// Render state 168 (colour write enable) through the state mirror: no call when it holds it.
bool EnqueueSetColorWriteEnable(cRC3DToRI& queue, uint32_t value);
// The number of views (1 to 4) and the size factors of each view's constant block.
bool EnqueueSetSplitScreenLayout(cRC3DToRI& queue, int32_t views, const float factor[4]);
// The values into the global block from the constant's first register on; a constant outside
// the global block is left alone.
bool EnqueueSetGlobalConstant(cRC3DToRI& queue, int32_t constant, const float* values, uint32_t count);
// The constant of that name (two words, added when missing) takes the texture binding.
bool EnqueueSetGlobalTexture(cRC3DToRI& queue, const cString& name, uint32_t first, uint32_t second);
// The constant of that name (sixteen words, added when missing) takes the matrix, row by row.
bool EnqueueSetGlobalMatrix(cRC3DToRI& queue, const cString& name, const mat4x4& matrix);
// Do nothing but end the batch, so that the drain returns after them.
bool EnqueueTargetNoOp(cRC3DToRI& queue, cRIHandleCell* target);
bool EnqueuePairNoOp(cRC3DToRI& queue, uint32_t first, uint32_t second);
