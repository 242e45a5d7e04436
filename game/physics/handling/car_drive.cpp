// The last stage of a car's handling, for a car with a wheel on the ground: the side force with
// its bell-shaped grip over the slip angle, rolling resistance, brake, reverse, nitro and drive,
// and the three body forces of the tick (yaw correction, side and longitudinal force,
// downforce).

#include "game/app/car_global_parameters.h"
#include "game/physics/handling/car_handling_tick.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.3248f;   // 180 / 3.14

// Classes 1, 2 and 3 scale both the top speed and the drive by 0.9, 0.8 and 0.7; any other value,
// 0 included, leaves them unscaled.
float ClassFactor(int32_t carClass)
{
    switch (carClass) {
    case 1: return 0.9f;
    case 2: return 0.8f;
    case 3: return 0.7f;
    default: return 1.0f;
    }
}

// Peak lateral grip at the vehicle's optimal slip angle, falling off on both sides.
float LateralGrip(const CarHandlingTick& tick, float slipAngle, float speed)
{
    const VehicleComponentData& vehicle = tick.vehicle;
    // The slip angle is converted from radians to degrees: an optimal angle of 8 against a slip of
    // 0.1 rad (5.73 degrees) leaves an offset of 2.27 plus the tuning offset.
    const float offset = vehicle.optimalSlipAngle - slipAngle * kDegreesPerRadian + tick.tuning.SlipAngleOffset;
    const float width = tick.tuning.SlipAngleWidthScale * vehicle.slipAngleWidth;
    // Where the offset equals the width, grip falls to e^-1, about 0.37 of the peak; the atan term
    // fades grip to zero at standstill and reaches about 1.47 at 1 m/s.
    return std::exp(-(offset * offset) / (width * width)) * vehicle.lateralGripPeak * tick.tuning.LateralGripScale * 10000.0f *
           std::atan(10.0f * speed);
}

// Forward force: brake, drive and rolling resistance, or the reverse force after the brake has
// been held while the car is slow.
float LongitudinalForce(CarHandlingTick& tick, const CarSurfaceBlend& blend, float groundGrip, float drive, float rolling)
{
    const CarBody& car = tick.car;
    VehicleComponentData& vehicle = tick.vehicle;
    const float vz = vehicle.linearVelocity.z;
    const float brakeFactor = car.control.accelerate > 0.0f ? vehicle.brakeFactorAccelerating : vehicle.brakeFactorIdle;
    // atan(-5 vz) makes the brake oppose forward motion: it is zero when stationary and saturates
    // in size as speed grows.
    float brake = tick.tuning.BrakeScale * car.control.brake * brakeFactor * groundGrip * blend.brake * std::atan(-5.0f * vz) * 3000.0f;
    // While reversing faster than 0.5 m/s with the brake held, the brake force is dropped so the
    // pedal can drive the car backwards.
    if (vz < -0.5f && car.control.brake > 0.1f)
        brake = 0.0f;
    // Rolling resistance reaches its full size at 20 m/s; at vz of 10 it is 0.5 times 40 times
    // rolling.
    const float resistance = rolling * std::clamp(vz * 0.05f, -1.0f, 1.0f) * 40.0f;

    float lon;
    if (car.control.accelerate < 0.1f && vz < 1.0f) {
        float& hold = tick.state.reverseHoldTime;
        // Off the throttle and below 1 m/s, a brake held above 0.8 for more than half a second
        // engages reverse, and the brake pedal then sets the reverse drive; no brake force applies
        // in this branch.
        if (car.control.brake > 0.8f)
            hold += tick.dt;
        if (hold > 0.5f)
            vehicle.reverseEngaged = true;
        if (vehicle.reverseEngaged && car.control.brake > 0.0f)
            drive = vehicle.steerGrip * vehicle.drivePower * car.control.brake * groundGrip * tick.tuning.DriveScale * blend.drive * -250.0f;
        lon = drive - resistance;
    } else {
        // Hold time and reverse are cleared only off the throttle at 1 m/s or faster; pressing the
        // throttle keeps both.
        if (car.control.accelerate < 0.1f) {
            tick.state.reverseHoldTime = 0.0f;
            vehicle.reverseEngaged = false;
        }
        lon = brake - resistance + drive;
    }
    // materialBraking adds a drag proportional to vz.
    return lon - vz * blend.materialBraking;
}

}  // namespace

bool UpdateNitro(CarBody& car, const VehicleComponentData& vehicle, const cZNTCarGlobalParameters& globals, float dt)
{
    const float reload = vehicle.nitroReloadRate * (car.inPit ? globals.NitroReloadPitstopMultiplier : 1.0f) * dt;
    const float use = vehicle.nitroUseRate * dt;
    // Both timers count down on every call, boosting or not.
    car.boostValue -= dt;
    car.nitroReloadDelay -= dt;
    if (car.control.boost > 0.0f) {
        // A new boost needs at least NitroStartUseThreshold in the tank; an engaged boost
        // continues until the tank is empty, and exhaustion blocks any new boost until the button
        // is released.
        if (!car.nitroExhausted && (car.nitroAmount >= globals.NitroStartUseThreshold || car.boostEngaged)) {
            if (car.nitroAmount <= 0.0f) {
                car.nitroExhausted = true;
                car.boostEngaged = false;
            } else if (!car.boostEngaged) {
                // A boost engages only once boostValue has counted down to zero, so at most once
                // per 0.5 s, and engaging restarts the reload delay.
                car.boostEngaged = !(car.boostValue > 0.0f);
                if (car.boostEngaged) {
                    car.boostValue = 0.5f;
                    car.nitroReloadDelay = globals.NitroReloadDelay;
                }
            }
        } else {
            car.boostEngaged = false;
        }
    } else {
        car.boostEngaged = false;
        car.nitroExhausted = false;
    }
    // Boosting drains nitro down to zero; otherwise it refills up to capacity, in the pit at once
    // or elsewhere once the reload delay has run out.
    if (car.boostEngaged)
        car.nitroAmount = std::max(0.0f, car.nitroAmount - use);
    else if (car.inPit || car.nitroReloadDelay <= 0.0f)
        car.nitroAmount = std::min(globals.NitroCapacity, car.nitroAmount + reload);
    car.boostFlag = car.boostEngaged;
    return car.boostEngaged != 0;
}

void DriveCar(CarHandlingTick& tick, const CarSurfaceBlend& blend)
{
    CarBody& car = tick.car;
    VehicleComponentData& vehicle = tick.vehicle;
    const float3& v = vehicle.linearVelocity;
    const float speed = Length(v);
    const float3 forcePoint = {0.0f, vehicle.forceHeight + tick.tuning.ForceHeightOffset, -0.01f};

    // The sign follows v.x and the size saturates: v.x of 2 gives atan(0.52), about 0.48.
    const float slipResponse = std::atan(0.13f * v.x * std::fabs(v.x));
    const float bell = LateralGrip(tick, blend.slipAngle, speed);
    const float groundGrip = std::atan(40.0f * blend.contact);
    // Rolling resistance applies only while the throttle is under 0.2 in size.
    const float rolling = std::fabs(car.control.accelerate) < 0.2f ? (vehicle.rollingResistance + tick.tuning.RollingResistanceOffset) * groundGrip : 0.0f;
    const float classFactor = ClassFactor(vehicle.carClass);
    const float boosting = UpdateNitro(car, vehicle, tick.globals, tick.dt) ? 1.0f : 0.0f;

    const float speedMultiplier = (AnyRaceAiComponents(car) ? car.catchUpSpeedMultiplier : 1.0f) *
                                  ((vehicle.boostTopSpeedMultiplier - 1.0f) * boosting + 1.0f);
    // The limit falls linearly with v.z squared and is clamped at zero: with topSpeedSquared 1000,
    // multipliers of 1 and v.z squared of 500, it is half of drivePower.
    const float speedLimit = std::max(0.0f, (speedMultiplier * classFactor * vehicle.topSpeedSquared - v.z * v.z) /
                                                vehicle.topSpeedSquared * vehicle.drivePower);
    // steerGrip relaxes toward 1, closing the fraction dt of its gap each tick.
    vehicle.steerGrip += (1.0f - vehicle.steerGrip) * tick.dt;
    float drive = ((vehicle.boostDriveMultiplier - 1.0f) * boosting + 1.0f) * vehicle.steerGrip * vehicle.drivePower * car.control.accelerate *
                  speedLimit * classFactor * groundGrip * tick.tuning.DriveScale * blend.drive * vehicle.gripFactor * 800.0f;
    // Reversing faster than 1 m/s under a negative throttle, the drive is replaced by a fixed
    // forward 100.
    if (v.z < -1.0f && drive < 0.0f)
        drive = 100.0f;
    // The drive is cut unless all four wheels are on the ground.
    if (tick.grounded < 4)
        drive = 0.0f;
    const float lon = LongitudinalForce(tick, blend, groundGrip, drive, rolling);

    const float pedals = car.control.accelerate > 0.0f && car.control.brake > 0.0f ? vehicle.bothPedalsSideFactor : 1.0f;
    const float side = (-(vehicle.traction * vehicle.sideForceFactor * tick.tuning.SideForceScale * pedals) - bell) * slipResponse * blend.load * 0.015f;
    // Downforce grows with |v.z| and with the share of grounded wheels: two of four give half.
    const float down = tick.tuning.DownforceScale * std::fabs(v.z) * vehicle.downforceFactor * float(tick.grounded) / 4.0f;

    // Yaw correction runs only while moving forward; the slip's sign follows v.x, and the yaw rate
    // term damps the correction.
    if (v.z > 0.0f) {
        const float slip = v.x < 0.0f ? -blend.slipAngle : blend.slipAngle;
        const float correction = (vehicle.yawCorrection + tick.tuning.YawCorrectionOffset) * (slip - 0.3f * vehicle.angularVelocity.y) * -3.0f;
        const float yaw = std::clamp(v.z * 0.25f, -1.0f, 1.0f) * vehicle.gripFactor * correction;
        // The couple acts between points half a metre ahead of and behind the body centre.
        tick.PostLocalCouple(yaw, {0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, 0.5f});
    }
    // The side force's size adds a drag along the car, scaled up to its full amount at 4 m/s.
    const float along = vehicle.sideDragFactor * std::fabs(side) * -0.2f * std::clamp(v.z * 0.25f, -1.0f, 1.0f) + lon;
    tick.PostLocal(forcePoint, {side, 0.0f, along});
    tick.PostLocal({}, {0.0f, down, 0.0f});
}
