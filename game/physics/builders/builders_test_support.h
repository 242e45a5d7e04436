#pragma once
// Test helpers of the actor builders: a placement and a four-wheeled car's vehicle data.

#include "engine/core/math/mat4x4.h"
#include "game/race/vehicle_component_data.h"

// The identity with its translation at (x, y, z).
inline mat4x4 At(float x, float y, float z)
{
    mat4x4 m = kMat4x4Identity;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// A car of density 100 with wheels at (±halfTrack, height, ±1.3), front first: suspension 1,
// spring 20, the given damper, the rear pair driven; with steersAndBrakes the front pair also
// steers and every wheel brakes.
inline VehicleComponentData TestVehicle(float halfTrack, float height, float damper, bool steersAndBrakes)
{
    VehicleComponentData vehicle;
    vehicle.density = 100.0f;
    const float3 corners[4] = {
        {-halfTrack, height, 1.3f}, {halfTrack, height, 1.3f}, {-halfTrack, height, -1.3f}, {halfTrack, height, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        vehicle.suspensionValue[i] = 1.0f;
        vehicle.springValue[i] = 20.0f;
        vehicle.damperValue[i] = damper;
        vehicle.drivenWheelValue[i] = i >= 2;
        vehicle.wheelPosition[i] = corners[i];
        if (steersAndBrakes) {
            vehicle.wheelSteerWeight[i] = i < 2;
            vehicle.brakedWheelValue[i] = 1.0f;
        }
    }
    return vehicle;
}

// TestVehicle(0.75, 0.3, 40, true) with handling tuning that drives it on tarmac: every surface
// row of ones, a top speed of 25 m/s, and grip, steering and traction values near 1.
inline VehicleComponentData DrivingTestVehicle()
{
    VehicleComponentData vehicle = TestVehicle(0.75f, 0.3f, 8.0f, true);
    vehicle.density = 20.0f;
    for (float& spring : vehicle.springValue)
        spring = 5.0f;
    for (auto& row : vehicle.surfaceTable)
        for (float& value : row)
            value = 1.0f;
    vehicle.maxContact = 0.1f;
    vehicle.airSteerDecay = 0.05f;
    vehicle.steerForceFactor = 1.0f;
    vehicle.steerSpeedFactor = 1.0f;
    vehicle.steerBrakeMultiplier = vehicle.steerBothPedalsMultiplier = vehicle.steerCoastMultiplier = 1.0f;
    vehicle.forceHeight = -0.3f;
    vehicle.slideThreshold = 0.3f;
    vehicle.slideTractionBase = 0.1f;
    vehicle.tractionRate = 2.0f;
    vehicle.optimalSlipAngle = 5.0f;
    vehicle.slipAngleWidth = 3.0f;
    vehicle.lateralGripPeak = 0.02f;
    vehicle.rollingResistance = 10.0f;
    vehicle.brakeFactorIdle = vehicle.brakeFactorAccelerating = 1.0f;
    vehicle.drivePower = 1.0f;
    vehicle.topSpeedSquared = 625.0f;
    vehicle.boostDriveMultiplier = vehicle.boostTopSpeedMultiplier = 1.3f;
    vehicle.nitroUseRate = 20.0f;
    vehicle.nitroReloadRate = 5.0f;
    vehicle.bothPedalsSideFactor = 0.5f;
    vehicle.sideForceFactor = 10.0f;
    vehicle.downforceFactor = 1.0f;
    vehicle.yawCorrection = 1.0f;
    vehicle.sideDragFactor = 0.5f;
    vehicle.yawDamping = 200.0f;
    return vehicle;
}
