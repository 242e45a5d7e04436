#pragma once
// Rotation quaternion (x, y, z, w), w the scalar part. Plain aggregate of four floats.
// Conversions to and from matrices live with mat4x3.

struct quaternion {
    float x, y, z, w;
};

static_assert(sizeof(quaternion) == 16);
