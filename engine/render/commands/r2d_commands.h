#pragma once
// Render commands of 2D and debug drawing: one 2D batch drawn by the 2D bridge, the release of
// the bridge's programs at shutdown, and the debug renderer's buffers.

#include "engine/render/bridge/r2d_batch_shape.h"
#include "engine/render/bridge/r2d_shader_params.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/draw/draw_2d.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// One 2D batch as the 2D renderer sends it: the twins it draws with by their handle cells (null
// for none), and the shader-parameter object, counted, whose values the bridge reads when the
// batch draws.
struct alignas(16) cR2DBatchRecord : cR2DBatchShape {
    static constexpr int32_t kMaxTextures = 16;

    cRIHandleCell* context = nullptr;
    cRIHandleCell* viewport = nullptr;
    cRIHandleCell* indexBuffer = nullptr;
    cRIHandleCell* vertexBuffer = nullptr;
    cRIHandleCell* declaration = nullptr;
    cRICounted<cR2DShaderParams> shaderParams;
    int32_t textureCount = 0;                     // 0 to kMaxTextures
    cRIHandleCell* textures[kMaxTextures] = {};
    float texelSize[8] = {1, 0, 0, 0, 0, 1, 0, 0};
};

// The bridge draws the batch; afterwards the record lets go of its shader parameters.
bool EnqueueDraw2DBatch(cRC3DToRI& queue, const cR2DBatchRecord& record);
// Synchronous: the bridge drops every program (at shutdown, before the bridge itself).
bool EnqueueReleaseBridgeObjects(cRC3DToRI& queue);
// The render-side debug renderer takes the twins of the two debug vertex formats' buffers and
// declarations: format A (position, colour) and format B (position, normal, colour).
bool EnqueueSetDebugBuffers(cRC3DToRI& queue, cRIHandleCell* vertexA, cRIHandleCell* indexA,
                            cRIHandleCell* declarationA, cRIHandleCell* vertexB, cRIHandleCell* indexB,
                            cRIHandleCell* declarationB);
