// The first stage of a car's handling: which wheels touch the ground or a wall, the hop that
// frees a stuck car, the grip lost in a violent impact, damping of roll and of yaw when
// reversing, and the forces that keep the car down or turn it back onto its wheels.

#include "engine/platform/string_hash.h"
#include "game/app/car_global_parameters.h"
#include "game/physics/handling/car_handling_tick.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGroundedContact = 0.02f;
constexpr float kLostSteerGrip = 0.05f;
constexpr uint32_t kWallSurface = StringHash("collision_wall");

void ScanWheels(CarHandlingTick& tick)
{
    VehicleComponentData& vehicle = tick.vehicle;
    for (int i = 0; i < 4; ++i) {
        if (vehicle.wheelContact[i] > kGroundedContact)
            ++tick.grounded;
        else
            vehicle.steerGrip = kLostSteerGrip;
        if (vehicle.wheelSurface[i] == kWallSurface) {
            ++tick.wallWheels;
            vehicle.steerGrip = kLostSteerGrip;
            const float3& p = vehicle.wheelPosition[i];
            tick.PostLocal(p, {-100.0f * p.x, -100.0f * p.y, -10.0f * p.z});
        }
    }
}

// A car nearly still with a pedal pressed and a wheel in the air hops once per second.
void HopWhenStuck(CarHandlingTick& tick)
{
    const CarBody& car = tick.car;
    if (tick.grounded >= 4 || !(car.control.brake > 0.1f || car.control.accelerate > 0.1f))
        return;
    float& stuckTime = tick.state.stuckTime;
    stuckTime = Length(tick.vehicle.linearVelocity) < 1.0f ? stuckTime + tick.dt : 0.0f;
    if (stuckTime > 1.0f) {
        tick.PostLocal({}, {0.0f, 20000.0f, 0.0f});
        stuckTime = 0.0f;
    }
}

void RecoverGrip(CarHandlingTick& tick)
{
    VehicleComponentData& vehicle = tick.vehicle;
    float grip = vehicle.gripFactor + (1.0f - vehicle.gripFactor) * tick.dt * 5.5f;
    if (Length(vehicle.linearAcceleration) > 100.0f || Length(vehicle.angularAcceleration) > 100.0f)
        grip = 0.3f;
    vehicle.gripFactor = grip;
}

void DampRollAndReverseYaw(CarHandlingTick& tick)
{
    const VehicleComponentData& vehicle = tick.vehicle;
    const float roll = vehicle.angularVelocity.z * std::fabs(vehicle.angularVelocity.z);
    tick.PostLocalCouple(10.0f * roll, {0.0f, 0.5f, 0.0f}, {0.0f, -0.5f, 0.0f});
    if (vehicle.linearVelocity.z < -0.2f) {
        const float yaw = vehicle.angularVelocity.y * std::fabs(vehicle.angularVelocity.y);
        tick.PostLocalCouple(-100.0f * yaw, {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -0.5f});
    }
}

// Below this height of its up axis a car lies on its side or its roof: overturned.
constexpr float kOverturnedUp = 0.3f;

// Holds an upright car down, and rights one that has lain overturned for more than 4 s: a couple
// along its up axis at its sides rolls it about its forward axis, whichever way brings its up
// axis to the sky (on its roof, world down at its right side and up at its left).
void KeepAttitude(CarHandlingTick& tick)
{
    const VehicleComponentData& vehicle = tick.vehicle;
    const float up = vehicle.upAxis.y;
    const float3 centre = {};
    const float3 down = {0.0f, -2000.0f * (1.0f - 0.5f * up), 0.0f};
    if (up > -0.9f && tick.grounded > 2)
        tick.PostWorld(centre, down);
    float& overturnTime = tick.state.overturnTime;
    if (up > 0.0f) {
        if (tick.grounded < 4)
            tick.PostWorld(centre, down);
        if (4 - tick.grounded > 2 || tick.wallWheels > 0)
            tick.vehicle.steerGrip = kLostSteerGrip;
        if (tick.grounded < 4 || tick.wallWheels > 0)
            tick.PostWorld(centre, {0.0f, 30.0f, 0.0f});
    }
    if (up > kOverturnedUp) {
        overturnTime -= overturnTime * tick.dt;
        return;
    }
    overturnTime += tick.dt;
    if (overturnTime > 4.0f) {
        // The right side's height decides the way: raised, the car rolls back to its left.
        const float3& u = vehicle.upAxis;
        const float3& f = vehicle.forwardAxis;
        const float rightHeight = u.z * f.x - u.x * f.z;
        const float push = (rightHeight > 0.0f ? -30.0f : 30.0f) * overturnTime;
        tick.PostWorld({1.0f, 0.0f, 0.0f}, u * push);
        tick.PostWorld({-1.0f, 0.0f, 0.0f}, u * -push);
    }
}

}  // namespace

void StabiliseCar(CarHandlingTick& tick)
{
    CarBody& car = tick.car;
    if (car.control.boost > 0.0f && car.control.accelerate < 1.0f)
        car.control.accelerate = 1.0f;
    car.wallSteerTime = std::max(0.0f, car.wallSteerTime - (1.0f / 60.0f) / tick.globals.WallContactSteeringMultiplierTime);
    ScanWheels(tick);
    HopWhenStuck(tick);
    RecoverGrip(tick);
    DampRollAndReverseYaw(tick);
    KeepAttitude(tick);
}
