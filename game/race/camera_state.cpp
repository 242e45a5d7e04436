/*
 * Aims a camera state at a point by rebuilding its forward, side and up vectors from the eye.
 */
#include "game/race/camera_state.h"

namespace {

constexpr float kMinLength = 1e-6f;

float3 NormalizedOrZero(const float3& v)
{
    const float length = Length(v);
    return length > kMinLength ? v * (1.0f / length) : float3{};
}

}   // namespace

void LookAtCar(CameraState& state, const float3* point)
{
    state.target = point != nullptr ? *point : float3{};
    const float3 forward = NormalizedOrZero(state.target - state.eye);
    // Side stays horizontal: a forward of (0, 0, 1) gives (-1, 0, 0), and looking straight up or
    // down leaves both side and up zero.
    const float3 side = NormalizedOrZero(float3{-forward.z, 0.0f, forward.x});
    state.up = NormalizedOrZero(Cross(side, forward));
    state.forward = forward;
    state.side = side;
}
