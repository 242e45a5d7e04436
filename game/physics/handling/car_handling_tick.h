#pragma once
// One car's handling work in one tick: the records it reads and writes, what the wheel scan
// found, and the force posting. Steps in order: StabiliseCar, then, with a wheel on the
// ground, SteerCar and DriveCar.

#include "engine/core/math/vector.h"
#include "game/physics/handling/car_handler_component_system.h"

class cZNTCarGlobalParameters;
struct VehicleComponentData;

struct CarHandlingTick {
    CarBody& car;
    VehicleComponentData& vehicle;
    CarHandlingState& state;
    const CarHandlingTuning& tuning;
    const cZNTCarGlobalParameters& globals;
    float dt;    // the game tick's length, s
    float now;   // the game time, s

    int grounded = 0;     // wheels whose contact is above 0.02
    int wallWheels = 0;   // wheels touching a wall

    // A force and its point in the car frame.
    void PostLocal(const float3& point, const float3& force) const;
    // A force in world axes at a point in the car frame.
    void PostWorld(const float3& point, const float3& force) const;
    // A local couple of force along x at two points.
    void PostLocalCouple(float force, const float3& point, const float3& otherPoint) const;
};

// What steering hands on to the drive stage: the blended surface values of the four wheels and
// the measures of the car's contact and slip.
struct CarSurfaceBlend {
    float contact = 0.0f;           // average wheel contact, limited
    float traction = 0.0f;          // averages of the surface rows' columns
    float slide = 0.0f;
    float slideAngle = 0.0f;
    float drive = 0.0f;
    float brake = 0.0f;
    float materialBraking = 0.0f;   // average braking factor of the surface materials
    float load = 0.0f;              // the wheels' load factor
    float slipAngle = 0.0f;         // radians between the velocity and the car's forward axis
};

// Wheel scan, stuck hop, grip, roll and reverse yaw damping, attitude.
void StabiliseCar(CarHandlingTick& tick);
// Yaw damping, steering angle, surfaces, per-wheel steering forces, sliding and traction.
CarSurfaceBlend SteerCar(CarHandlingTick& tick);
// Side force, rolling resistance, brake, reverse, nitro, drive and the body forces.
void DriveCar(CarHandlingTick& tick, const CarSurfaceBlend& blend);

// The surface table row a wheel's surface kind reads at `now`, or -1 for none: oil and water
// keep their row for `cleaningTime` after the wheel last met them, other surfaces for 0.1 s,
// after which the wheel counts as tarmac (row 0); walls, sakura, rumble strips and unknown
// kinds have no row.
int SurfaceRowOf(int32_t surfaceKind, float surfaceTime, float now, float cleaningTime);

// Advances the car's nitro by dt; true while it boosts.
bool UpdateNitro(CarBody& car, const VehicleComponentData& vehicle, const cZNTCarGlobalParameters& globals, float dt);
