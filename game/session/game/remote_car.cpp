/*
 * Pulls a car driven from another machine towards its player's latest sample by posting exactly
 * one physics message per corrected call. If the car is too far from the sample or its orientation
 * disagrees too much, it posts a placement carrying the sample's pose and velocities. Otherwise it
 * posts linear and angular accelerations that close the remaining error, each clamped to
 * ±kMaxCorrection. ApplyCarSample corrects only when given a car, and then writes the sample's
 * four control values, clamped, into the given input context.
 */
#include "game/session/game/remote_car.h"

#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One step at 60 per second; used to predict how far the current velocity carries the car before
// the error is measured.
constexpr float kTick = 1.0f / 60.0f;
constexpr float kCorrectionTime = 0.016805556f;
constexpr float kErrorWeight = 0.7f;
constexpr float kVelocityWeight = 0.6f;

float3 Rotate(const Rotation3& r, float3 v)
{
    return {r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z, r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
            r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

// Samples store w first; this reorders them into the x, y, z, w order that the brace
// initialisations in this file use.
quaternion ToQuaternion(const float wxyz[4]) { return {wxyz[1], wxyz[2], wxyz[3], wxyz[0]}; }

float Length(const quaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// The rotation vector (axis x wrapped angle) of a quaternion, normalised first; zero for one of
// no length.
float3 RotationVector(quaternion q)
{
    NormalizeQuaternion(q);
    // Keeps w inside [-1, 1], the range of a unit quaternion, in case normalisation rounds it
    // slightly outside.
    q.w = std::clamp(q.w, -1.0f, 1.0f);
    float3 axis = {1.0f, 0.0f, 0.0f};
    float angle = 0.0f;
    QuaternionToAxisAngle(q, axis, angle);
    return axis * WrapAngle(angle);
}

void Copy3(float3 v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

float ClampCorrection(float value) { return std::clamp(value, -kMaxCorrection, kMaxCorrection); }

float3 Correction(float3 error, float3 velocityError)
{
    // Example: with no position error and a velocity error of 4.2, 0.6 × 4.2 / 0.016805556 ≈ 150,
    // which is then clamped to 100.
    const float3 a = (error * kErrorWeight + velocityError * kVelocityWeight) * (1.0f / kCorrectionTime);
    return {ClampCorrection(a.x), ClampCorrection(a.y), ClampCorrection(a.z)};
}

void CorrectCar(const CarSample& s, const RemoteCarState& car)
{
    const quaternion target = ToQuaternion(s.orientation);
    const float n = Length(target);
    Rotation3 m = car.rotation;
    // A sample quaternion of near-zero length gives no usable rotation, so the car keeps its own
    // rotation for the placement.
    if (n > 0.000001f)
        m = RotationFromQuaternion({target.x / n, target.y / n, target.z / n, target.w / n});
    OrthonormalizeRotation(m);

    const float3 e = s.position - car.position;
    const float e2 = e.x * e.x + e.y * e.y + e.z * e.z;
    const quaternion qc = QuaternionFromRotation(car.rotation);
    // |dot| treats q and -q as the same rotation. For unit quaternions it is cos(half the angle
    // between them): 20° gives about 0.985 (below 0.99, so the car is placed), while 5° gives
    // about 0.999 (so it is pushed).
    const float k = std::fabs(qc.w * target.w + qc.x * target.x + qc.y * target.y + qc.z * target.z);

    // Compares squared distances, so 2.5 m gives 6.25 > 4 and is placed, while 1.9 m gives 3.61
    // and is pushed.
    if (e2 > kSnapDistanceSquared || k < kSnapAgreement) {
        auto place = std::make_shared<NetworkPhysicsMessage>();
        place->carId = car.carId;
        Copy3(s.position, place->position);
        // Copies the rotation row-major, so rotation[3*i+j] holds m[i][j].
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                place->rotation[3 * i + j] = m.m[i][j];
        Copy3(s.linearVelocity, place->linearVelocity);
        Copy3(s.angularVelocity, place->angularVelocity);
        PostMessage(GetNetworkPhysicsMessageQueue(), std::move(place));
        return;
    }

    // Velocities are kept in the car's frame; rotating them gives world vectors comparable with
    // the sample's.
    const float3 v = Rotate(car.rotation, car.localLinearVelocity);
    const float3 w = Rotate(car.rotation, car.localAngularVelocity);
    // Example: a car at 6 m/s along z and a sample 0.1 m ahead at the same speed give 0.1 − 6/60 =
    // 0, so the push is zero.
    const float3 linear = Correction(e - v * kTick, s.linearVelocity - v);
    const float3 turn = RotationVector(target) - RotationVector(qc) - w * kTick;
    const float3 angular = Correction({WrapAngle(turn.x), WrapAngle(turn.y), WrapAngle(turn.z)}, s.angularVelocity - w);

    auto push = std::make_shared<NetworkPhysicsAccelerationMessage>();
    push->carId = car.carId;
    Copy3(linear, push->linearAcceleration);
    Copy3(angular, push->angularAcceleration);
    PostMessage(GetNetworkPhysicsAccelerationMessageQueue(), std::move(push));
}

}  // namespace

// Order of the control slots: 0 accelerate, 1 boost, 2 brake, each in [0, 1]; 3 steering in [-1,
// 1].
void ApplyCarSample(const CarSample& sample, const RemoteCarState* car, InputContext* controls)
{
    if (car != nullptr)
        CorrectCar(sample, *car);
    if (controls == nullptr)
        return;
    controls->SetInputValue(input_name::kAccelerate, std::clamp(sample.controls[0], 0.0f, 1.0f));
    controls->SetInputValue(input_name::kBoost, std::clamp(sample.controls[1], 0.0f, 1.0f));
    controls->SetInputValue(input_name::kBrake, std::clamp(sample.controls[2], 0.0f, 1.0f));
    controls->SetInputValue(input_name::kSteering, std::clamp(sample.controls[3], -1.0f, 1.0f));
}
