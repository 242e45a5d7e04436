/*
 * Implements the two concrete camera interpolators on shared helpers: a linear step that moves
 * each float by a factor k of the remaining difference, a reduction of angles to one turn, and the
 * spherical rotation blend InterpolateRotation. cFixedCamInt derives k from the time step.
 * cBasicPCCamInt uses its reflected Proportion and ignores the step. Only the latter's angle
 * operation wraps around the circle.
 */
#include "engine/world/camera/camera_interpolators.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(cFixedCamInt);
BRISOLT_REGISTER_CLASS(cBasicPCCamInt);

namespace {

constexpr float kFullTurn = 6.2831855f;
// Below this distance from 1 of the rotations' dot product, sin θ is too small to divide by.
constexpr float kLinearBlendLimit = 0.00001f;
// k = 3 x step. At 1/60 s, k is 0.05. At 1/3 s, k is 1 and the value lands on the target. Above
// that it overshoots.
constexpr float kFixedRatePerSecond = 3.0f;

void MoveTowards(float& value, float target, float k)
{
    // k is not clamped: k = 0 leaves the value, k = 1 reaches the target, and k = 1.5 goes half
    // the difference past it.
    value += (target - value) * k;
}

void MoveTowards(float3& point, const float3& target, float k)
{
    MoveTowards(point.x, target.x, k);
    MoveTowards(point.y, target.y, k);
    MoveTowards(point.z, target.z, k);
}

// Shifts an angle by whole turns into [0, 2π]. Exactly 2π stays as it is because the first loop
// tests with >.
float ReducedToOneTurn(float angle)
{
    while (angle > kFullTurn) {
        angle -= kFullTurn;
    }
    while (angle < 0.0f) {
        angle += kFullTurn;
    }
    return angle;
}

}  // namespace

void InterpolateRotation(quaternion& rotation, const quaternion& target, float k)
{
    float cosine = rotation.x * target.x + rotation.y * target.y + rotation.z * target.z + rotation.w * target.w;
    float sign = 1.0f;
    // A negative dot puts the target in the opposite hemisphere. Since q and -q are the same
    // rotation, flipping the cosine here and the target's weight below takes the shorter way.
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }
    float fromWeight = 1.0f - k;
    float toWeight = k;
    // Near cosine 1, sin θ approaches 0, so the linear weights 1-k and k are kept. Otherwise the
    // weights are sin((1-k)θ)/sin θ and sin(kθ)/sin θ. Example: identity to (0,0,1,0) gives θ =
    // π/2, and k = 0.5 makes both weights sin(π/4) ≈ 0.707.
    if (1.0f - cosine >= kLinearBlendLimit) {
        const float theta = std::acos(cosine);
        const float sine = std::sin(theta);
        fromWeight = std::sin(theta - k * theta) / sine;
        toWeight = std::sin(k * theta) / sine;
    }
    toWeight *= sign;
    rotation.x = rotation.x * fromWeight + target.x * toWeight;
    rotation.y = rotation.y * fromWeight + target.y * toWeight;
    rotation.z = rotation.z * fromWeight + target.z * toWeight;
    rotation.w = rotation.w * fromWeight + target.w * toWeight;
}

void cFixedCamInt::InterpolateOrientation(quaternion& rotation, const quaternion& target, float timeStep)
{
    InterpolateRotation(rotation, target, kFixedRatePerSecond * timeStep);
}

void cFixedCamInt::InterpolatePoint(float3& point, const float3& target, float timeStep)
{
    MoveTowards(point, target, kFixedRatePerSecond * timeStep);
}

void cFixedCamInt::InterpolateAngle(float& angle, float target, float timeStep)
{
    MoveTowards(angle, target, kFixedRatePerSecond * timeStep);
}

void cFixedCamInt::InterpolateValue(float& value, float target, float timeStep)
{
    MoveTowards(value, target, kFixedRatePerSecond * timeStep);
}

void cBasicPCCamInt::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Proportion", &cBasicPCCamInt::Proportion);
}

void cBasicPCCamInt::InterpolateOrientation(quaternion& rotation, const quaternion& target, float)
{
    InterpolateRotation(rotation, target, Proportion);
}

void cBasicPCCamInt::InterpolatePoint(float3& point, const float3& target, float)
{
    MoveTowards(point, target, Proportion);
}

// The distances both ways round are measured between the angles reduced to one turn; the
// stored angle moves from where it is and is brought back by one turn when it leaves [0, 2π].
void cBasicPCCamInt::InterpolateAngle(float& angle, float target, float)
{
    const float from = ReducedToOneTurn(angle);
    const float to = ReducedToOneTurn(target);
    // Example: from 6.2 to 0.2 gives upward 2π - 6.2 + 0.2 ≈ 0.283 and downward 6.0, so the angle
    // steps upward across 2π.
    const float upward = from > to ? kFullTurn - from + to : to - from;
    const float downward = from > to ? from - to : kFullTurn - to + from;
    // On a tie, such as half a turn, the downward branch is taken.
    if (downward > upward) {
        angle += Proportion * upward;
        if (angle > kFullTurn) {
            angle -= kFullTurn;
        }
    } else {
        angle -= Proportion * downward;
        if (angle < 0.0f) {
            angle += kFullTurn;
        }
    }
}

void cBasicPCCamInt::InterpolateValue(float& value, float target, float)
{
    MoveTowards(value, target, Proportion);
}
