#pragma once
// The vehicle component of a car: its build values per wheel, the inputs the race logic writes
// and the motion the physics measures each tick. So far only the fields the physics reads and
// writes; the handling's tuning and surface table join them with the car handling.

#include "engine/core/math/vector.h"

#include <cstdint>

struct VehicleComponentData {
    static constexpr uint16_t kNoSurfaceOverride = 999;

    int32_t carClass = 0;
    float density = 0.0f;   // the car actor's density

    // Per wheel: front left, front right, rear left, rear right.
    float suspensionValue[4] = {};
    float springValue[4] = {};
    float damperValue[4] = {};
    float wheelSteerWeight[4] = {};   // above 0.99 the wheel is steered
    float brakedWheelValue[4] = {};   // above 0.99 the wheel brakes
    float drivenWheelValue[4] = {};   // above 0.99 the wheel is driven
    float3 wheelPosition[4] = {};     // car frame, metres

    uint16_t surfaceOverride = kNoSurfaceOverride;   // material index under all wheels

    // Written by the race logic.
    float wheelSteerInput = 0.0f;
    float wheelMotorInput = 0.0f;
    float wheelBrakeInput = 0.0f;
    float steerInput = 0.0f;

    // Written by the physics each tick; velocities in the car frame (x side, y up, z forward),
    // axes in the world.
    float3 linearVelocity = {};
    float3 angularVelocity = {};
    float3 linearAcceleration = {};
    float3 angularAcceleration = {};
    float3 forwardAxis = {};
    float3 upAxis = {};
    uint8_t movingBackwards = 0;
    float wheelContact[4] = {};     // smoothed suspension compression, metres
    uint32_t wheelSurface[4] = {};  // name ids of the surfaces' materials
};
