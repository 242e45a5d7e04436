#pragma once
// The game camera as the engine game object sets it up: the projection and the letter-box bar
// that pads a picture narrower than 16:9.

#include "engine/core/math/mat4x4.h"

#include <optional>

// The letter-box bar height for a window's width / height: 0.148 below 4:3, 0.1248 below 1.6,
// 0.051 below 16:9; none from 16:9 on.
std::optional<float> LetterBoxBarHeight(float aspect);

// The vertical scale of a 45-degree vertical field of view; the horizontal scale is fixed for a
// 16:9 picture.
float GameCameraYScale();
inline float GameCameraXScale() { return GameCameraYScale() * 0.5625f; }

// Left-handed, depth mapped to 0..1, rows as the camera takes them: (xScale, 0, 0, 0),
// (0, yScale, 0, 0), (0, 0, f / (f - n), -n f / (f - n)), (0, 0, 1, 0).
mat4x4 GameCameraProjection(float xScale, float yScale, float nearPlane, float farPlane);
