#include "game/race/camera_shake_offset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kShakeTurn = 2.0 * std::numbers::pi * (2.0 - std::numbers::phi);   // the golden angle

// The camera's side and up. Looking straight up or down, world x and the axis across it and the
// line of sight; with eye and target at one point, world x and y.
void ShakeAxes(const CameraState& state, float3& side, float3& up)
{
    CameraState view = state;
    LookAtCar(view, &state.target);
    side = view.side;
    up = view.up;
    if (LengthSq(side) > 0.0f)
        return;
    side = {1.0f, 0.0f, 0.0f};
    up = LengthSq(view.forward) > 0.0f ? Normalize(Cross(side, view.forward)) : float3{0.0f, 1.0f, 0.0f};
}

}   // namespace

float3 CameraShakeOffset(const CameraState& state, float level, uint32_t frame)
{
    if (!(level > 0.0f))
        return {};
    float3 side;
    float3 up;
    ShakeAxes(state, side, up);
    const double angle = std::fmod(static_cast<double>(frame) * kShakeTurn, 2.0 * std::numbers::pi);
    const float length = kCameraShakeDistance * std::min(level, kCameraShakeFullLevel) / kCameraShakeFullLevel;
    return (side * static_cast<float>(std::cos(angle)) + up * static_cast<float>(std::sin(angle))) * length;
}
