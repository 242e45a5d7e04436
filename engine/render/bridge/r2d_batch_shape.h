#pragma once
// The shape of one 2D batch, the same at each layer it passes through: the 2D renderer's draw
// item, the queued batch record and the bridge's batch each begin with it (as their base), so
// one layer hands it to the next in one assignment. What differs between the layers (how
// context, viewport, buffers and textures are named) stays in each.

#include "engine/render/bridge/r2d_state_words.h"

#include <cstdint>

struct cR2DBatchShape {
    cR2DRect scissor;
    int32_t firstVertex = 0, vertexCount = 0;
    int32_t firstIndex = 0, indexCount = 0;
    int32_t primitiveCount = 0;
    uint32_t stateA = kR2DDefaultStateA;
    uint32_t stateB = kR2DDefaultStateB;
    uint32_t stateC = 0;
    uint32_t stateD = 0;
    float colors[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};   // colour 0 is also a clear's colour
};
