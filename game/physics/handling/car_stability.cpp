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

// Holds an upright car down, and rights one that has lain on its roof for more than 4 s.
void KeepAttitude(CarHandlingTick& tick)
{
    const float up = tick.vehicle.upAxis.y;
    const float3 centre = {};
    const float3 down = {0.0f, -2000.0f * (1.0f - 0.5f * up), 0.0f};
    if (up > -0.9f && tick.grounded > 2)
        tick.PostWorld(centre, down);
    float& overturnTime = tick.state.overturnTime;
    if (up > 0.0f) {
        overturnTime -= overturnTime * tick.dt;
        if (tick.grounded < 4)
            tick.PostWorld(centre, down);
        if (4 - tick.grounded > 2 || tick.wallWheels > 0)
            tick.vehicle.steerGrip = kLostSteerGrip;
        if (tick.grounded < 4 || tick.wallWheels > 0)
            tick.PostWorld(centre, {0.0f, 30.0f, 0.0f});
        return;
    }
    overturnTime += tick.dt;
    if (overturnTime > 4.0f) {
        tick.PostWorld({1.0f, 0.0f, 0.0f}, {0.0f, -30.0f * overturnTime, 0.0f});
        tick.PostWorld({-1.0f, 0.0f, 0.0f}, {0.0f, 30.0f * overturnTime, 0.0f});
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
