// The second stage of a car's handling, for a car with a wheel on the ground: yaw damping, the
// steering angle, the surfaces under the wheels, a sideways steering force at every wheel, and
// whether the car slides, which moves its traction.

#include "game/app/car_global_parameters.h"
#include "game/app/physx_materials.h"
#include "game/physics/handling/car_handling_tick.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"

#include <algorithm>
#include <cmath>

namespace {

// These are surface kind values, not surface table rows: SurfaceRowOf maps pit to row 7 and water
// to row 8.
constexpr int kOil = 5, kWall = 7, kPit = 8, kWater = 9;
// Kinds 1 to 4, 6 and pit keep their row this long after the wheel last touched them.
constexpr float kSurfaceHoldTime = 0.1f;

float AverageContact(const VehicleComponentData& vehicle)
{
    // A negative contact counts as 0, and the sum is a quarter of all four wheels, e.g. contacts
    // 1, 1, -0.2, 0 give 0.5.
    float sum = 0.0f;
    for (float contact : vehicle.wheelContact)
        sum += std::max(contact, 0.0f);
    return sum * 0.25f;
}

// Moves the steering angle towards the yaw rate asked for; held at 0 for small steering input.
// In the air it only decays.
void UpdateSteerAngle(const CarHandlingTick& tick, float avgContact)
{
    VehicleComponentData& vehicle = tick.vehicle;
    float& angle = vehicle.steerAngle;
    if (avgContact <= 0.01f) {
        // In the air the decay is a fixed fraction per tick, not scaled by dt, and the small-input
        // zeroing below is skipped.
        angle -= angle * vehicle.airSteerDecay * tick.tuning.AirSteerDecayScale;
        return;
    }
    // Full right steering (+1) asks for a yaw rate of -3.5 rad/s. The error is then squared with
    // its sign: from yaw 0 the goal is 0.8·(-3.5)·3.5 = -9.8, and one tick moves the angle 0.18 of
    // the way there, to -1.76, which the clamp holds at -1.
    const float error = -3.5f * tick.car.control.steering - vehicle.angularVelocity.y;
    angle += (0.8f * error * std::fabs(error) - angle) * tick.dt * 10.8f;
    angle -= angle * tick.dt * 0.04f;
    angle = std::clamp(angle, -1.0f, 1.0f);
    if (std::fabs(tick.car.control.steering) < 0.25f)
        angle = 0.0f;
}

// Adds a quarter of the wheel's surface row (or, off the table, of the grip factor and ones).
void BlendSurface(const CarHandlingTick& tick, int wheel, CarSurfaceBlend& blend)
{
    const int32_t kind = tick.car.wheelSurfaceStates[wheel];
    const int row = SurfaceRowOf(kind, tick.car.wheelValues[wheel], tick.now, tick.globals.WheelCleaningTime);
    if (row < 0) {
        // A wall or unknown surface gives the car's grip factor as traction, ones for the other
        // factors, and nothing to material braking.
        blend.traction += 0.25f * tick.vehicle.gripFactor;
        blend.slide += 0.25f;
        blend.slideAngle += 0.25f;
        blend.drive += 0.25f;
        blend.brake += 0.25f;
        return;
    }
    using V = VehicleComponentData;
    const float* values = tick.vehicle.surfaceTable[row];
    blend.traction += 0.25f * values[V::kTractionTarget];
    blend.slide += 0.25f * values[V::kSlideFactor];
    blend.slideAngle += 0.25f * values[V::kSlideAngleFactor];
    blend.drive += 0.25f * values[V::kDriveFactor];
    blend.brake += 0.25f * values[V::kBrakeFactor];
    // Tarmac rows read material 0, and other rows read the surface kind rather than the row, so
    // pit reads material 8 from row 7.
    blend.materialBraking += 0.25f * cZNTPhysxMaterials::Get().BrakingForceOf(row == 0 ? 0 : kind);
}

// The sideways steering force at a wheel; `direction` is the factor of how far the car moves
// away from its forward axis.
void PushWheelSideways(const CarHandlingTick& tick, int wheel, float direction, float avgContact)
{
    const CarBody& car = tick.car;
    const VehicleComponentData& vehicle = tick.vehicle;
    // The speed term is clamped to ±1 and changes sign when reversing, so the push points the
    // other way when the car goes backwards.
    float value = vehicle.steerAngle * vehicle.steerForceFactor * tick.globals.GlobalSteeringMultiplier * direction *
                  std::clamp(vehicle.linearVelocity.z * vehicle.steerSpeedFactor * tick.tuning.SteerSpeedScale * 0.25f, -1.0f, 1.0f) *
                  vehicle.wheelSteerWeight[wheel];
    // Accelerating alone leaves the value unchanged, and the negated test also counts a NaN
    // throttle as coasting.
    if (car.control.brake > 0.0f && car.control.accelerate > 0.0f)
        value *= vehicle.steerBothPedalsMultiplier;
    else if (car.control.brake > 0.0f)
        value *= vehicle.steerBrakeMultiplier;
    else if (!(car.control.accelerate > 0.0f))
        value *= vehicle.steerCoastMultiplier;
    if (AnyRaceAiComponents(car))
        value *= car.catchUpSteeringMultiplier;
    if (car.wallSteerTime > 0.0f)
        value *= (tick.globals.WallContactSteeringMultiplier - 1.0f) * car.wallSteerTime + 1.0f;
    const float force = vehicle.steerGrip * tick.tuning.WheelSteerForceScale * value * avgContact * 10000.0f * vehicle.gripFactor;
    const float3& position = vehicle.wheelPosition[wheel];
    tick.PostLocal({position.x, vehicle.forceHeight + tick.tuning.ForceHeightOffset, position.z * 1.2f}, {force, 0.0f, 0.0f});
}

// Sliding starts past the surface's slide angle and lowers the traction target.
void UpdateTraction(const CarHandlingTick& tick, const CarSurfaceBlend& blend)
{
    VehicleComponentData& vehicle = tick.vehicle;
    // Moving onto a lower-traction surface, e.g. oil, drops traction to the blend at once instead
    // of easing it down.
    if (vehicle.traction > blend.traction * 1.1f)
        vehicle.traction = blend.traction;
    float target = blend.traction;
    const float speed = Length(vehicle.linearVelocity);
    // Above 2 m/s while reversing and not already sliding, the sliding flag keeps its old value.
    if (speed > 2.0f && (vehicle.linearVelocity.z > 0.0f || vehicle.sliding)) {
        vehicle.sliding = blend.slipAngle > vehicle.slideThreshold * tick.tuning.SlideThresholdScale * blend.slideAngle;
        if (vehicle.sliding)
            target = vehicle.slideTractionBase * tick.tuning.SlideTractionScale * blend.slide;
    } else if (speed <= 2.0f) {
        vehicle.sliding = false;
    }
    // Traction eases towards the target at a rate scaled by the blended slide factor.
    vehicle.traction += (target - vehicle.traction) * vehicle.tractionRate * tick.tuning.TractionRateScale * blend.slide * tick.dt;
}

}  // namespace

int SurfaceRowOf(int32_t surfaceKind, float surfaceTime, float now, float cleaningTime)
{
    switch (surfaceKind) {
    case 0:
        return 0;
    case 1: case 2: case 3: case 4: case 6:
        return surfaceTime + kSurfaceHoldTime > now ? surfaceKind : 0;
    case kOil:
        // For example, oil last met at 10.0 s with a cleaning time of 3 s reads row 5 until 13.0
        // s, then tarmac.
        return surfaceTime + cleaningTime > now ? kOil : 0;
    case kPit:
        return surfaceTime + kSurfaceHoldTime > now ? 7 : 0;
    case kWater:
        return surfaceTime + cleaningTime > now ? 8 : 0;
    case kWall:
    default:
        return -1;
    }
}

CarSurfaceBlend SteerCar(CarHandlingTick& tick)
{
    VehicleComponentData& vehicle = tick.vehicle;
    CarSurfaceBlend blend;
    blend.contact = AverageContact(vehicle);
    // A couple along x at the front and back opposes the yaw rate.
    tick.PostLocalCouple(-(vehicle.yawDamping * vehicle.angularVelocity.y), {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -0.5f});
    // The steering angle sees the contact before it is limited.
    UpdateSteerAngle(tick, blend.contact);
    // Past the scaled limit the contact becomes maxContact itself, not the limit.
    if (blend.contact > tick.tuning.ContactClampScale * vehicle.maxContact)
        blend.contact = vehicle.maxContact;

    const float speed = Length(vehicle.linearVelocity);
    // A car at rest gets a zero heading, so its slip angle is acos(0), a quarter turn.
    const float3 heading = speed > 0.000001f ? vehicle.linearVelocity * (1.0f / speed) : float3{};
    const float slipAngle = std::acos(std::clamp(heading.z, -1.0f, 1.0f));
    // Slip 0 gives 1 and slip 0.4 rad gives 0.76. From 4/3 rad up, including reversing, it stays
    // at 0.2.
    const float direction = vehicle.steerMarker < 0.0f ? 0.5f : 1.0f - 0.8f * std::min(slipAngle * 0.75f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        BlendSurface(tick, i, blend);
        blend.load = blend.load * 0.001f + vehicle.wheelContact[i] * 100000.0f;
        PushWheelSideways(tick, i, direction, blend.contact);
    }
    blend.load *= 0.001f;
    blend.slipAngle = slipAngle;
    // Traction waits for the loop, because the blend must hold all four wheels first.
    UpdateTraction(tick, blend);
    return blend;
}
