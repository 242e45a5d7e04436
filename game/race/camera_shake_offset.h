#pragma once
// The race camera's shake: the held shake level moves the drawn view across its line of sight by
// a small offset. The offset's direction turns by the golden angle from one drawn frame to the
// next, so the picture jolts in a pattern that the frame count alone decides; its length grows
// with the level up to kCameraShakeFullLevel and is nothing at level 0.

#include "engine/core/math/vector.h"
#include "game/race/camera_state.h"

#include <cstdint>

inline constexpr float kCameraShakeDistance = 0.2f;    // metres, at the full level
inline constexpr float kCameraShakeFullLevel = 1.0f;   // levels above it shake no more

// The offset of the view from eye to target in the frame, along the camera's side and up; zero
// unless the level is above 0. Eye and target both move by it, so the view keeps its direction.
float3 CameraShakeOffset(const CameraState& state, float level, uint32_t frame);
