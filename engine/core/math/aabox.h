#pragma once
// Axis-aligned box: the bounds of models, triggers and zones. Minimum corner, then maximum
// corner: 6 floats, the layout of its stored form.

#include "engine/core/math/vector.h"

struct aabox {
    float3 min;
    float3 max;
};

static_assert(sizeof(aabox) == 24);
