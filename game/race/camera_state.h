#pragma once
// CameraState: what a race camera controller writes once per frame and the graphic component
// system turns into a 3D camera. Game space: metres, y up, z as the race sees it.

#include "engine/core/math/vector.h"

#include <cstdint>

struct CameraState {
    uint8_t empty = 1;   // set while the state holds no camera yet; a controller's write clears it
    float3 eye = {0.0f, 100.0f, 0.0f};
    float3 unused = {};
    float3 up = {0.0f, 1.0f, 0.0f};
    float3 forward = {0.0f, 0.0f, 1.0f};
    float3 side = {1.0f, 0.0f, 0.0f};
    float3 target = {};   // the point looked at
    float fov = 45.0f;    // horizontal field of view, degrees
    float focusDistance = 1.0f;
    float3 subject = {};   // the followed car's position
};

// Points the state from its eye at the point (the origin when none): target, forward F, side
// F × (0, 1, 0) and up S × F, each normalised, each zero when shorter than 1e-6.
void LookAtCar(CameraState& state, const float3* point);
