/*
 * Picks the game camera's letter-box bar height from an aspect ratio and builds its perspective
 * projection from two scales and the near and far planes.
 */
#include "engine/world/game/game_camera.h"

#include <cmath>
#include <numbers>

std::optional<float> LetterBoxBarHeight(float aspect)
{
    if (aspect >= 1.7777778f)
        return std::nullopt;
    if (aspect < 1.3333334f)
        return 0.148f;
    if (aspect < 1.6f)
        return 0.1248f;
    return 0.051f;
}

float GameCameraYScale()
{
    // pi / 8 is half of the 45-degree field of view, so the scale comes to about 2.414.
    return 1.0f / std::tan(std::numbers::pi_v<float> / 8.0f);
}

mat4x4 GameCameraProjection(float xScale, float yScale, float nearPlane, float farPlane)
{
    // With the default planes of 5 and 500, depth is 500 / 495, about 1.0101, and the fourth entry
    // of that row is about -5.05.
    const float depth = farPlane / (farPlane - nearPlane);
    return {{{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, -nearPlane * depth}, {0, 0, 1, 0}}};
}
