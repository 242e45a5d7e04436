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

// Rows of the surface table (traction target, slide, slide angle, -, drive, brake, -) for
// tarmac, dirt, sand, snow, ice, oil, loose sand, pit and water: loose and slippery surfaces hold
// the car sideways less, slide sooner and drive and brake less.
inline constexpr float kTestSurfaceRows[9][7] = {
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},  {0.8f, 1.0f, 0.9f, 1.0f, 0.9f, 0.8f, 1.0f},
    {0.7f, 1.0f, 0.8f, 1.0f, 0.8f, 0.7f, 1.0f},  {0.5f, 1.0f, 0.7f, 1.0f, 0.7f, 0.5f, 1.0f},
    {0.3f, 1.0f, 0.6f, 1.0f, 0.5f, 0.3f, 1.0f},  {0.25f, 1.0f, 0.5f, 1.0f, 0.5f, 0.2f, 1.0f},
    {0.6f, 1.0f, 0.8f, 1.0f, 0.7f, 0.7f, 1.0f},  {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {0.6f, 1.0f, 0.8f, 1.0f, 0.9f, 0.8f, 1.0f},
};

// A car with game-like values: about 1200 kg (density 125) on wheels at (±0.75, 0.3, ±1.3),
// front pair steered, rear pair driven; springs of 45000 N/m and dampers of 3600 N·s/m that
// hold it at about half the suspension travel and settle it without bouncing; handling tuning
// that corners at about 0.55 rad/s at full lock, holds it sideways at up to about 1.2 g, and
// reaches about 25 m/s in 8 s towards a top speed of 30 m/s.
inline VehicleComponentData DrivingTestVehicle()
{
    VehicleComponentData vehicle = TestVehicle(0.75f, 0.3f, 60.0f, true);
    vehicle.density = 125.0f;
    for (float& spring : vehicle.springValue)
        spring = 30.0f;
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 7; ++column)
            vehicle.surfaceTable[row][column] = kTestSurfaceRows[row][column];
    vehicle.maxContact = 0.1f;
    vehicle.airSteerDecay = 0.05f;
    vehicle.steerForceFactor = 0.5f;
    vehicle.steerSpeedFactor = 0.46f;
    vehicle.steerBrakeMultiplier = vehicle.steerBothPedalsMultiplier = vehicle.steerCoastMultiplier = 1.0f;
    vehicle.forceHeight = -0.3f;
    vehicle.slideThreshold = 0.5f;
    vehicle.slideTractionBase = 0.15f;
    vehicle.tractionRate = 2.0f;
    vehicle.optimalSlipAngle = 8.0f;
    vehicle.slipAngleWidth = 5.0f;
    vehicle.lateralGripPeak = 0.15f;
    vehicle.rollingResistance = 10.0f;
    vehicle.brakeFactorIdle = vehicle.brakeFactorAccelerating = 2.0f;
    vehicle.drivePower = 2.0f;
    vehicle.topSpeedSquared = 900.0f;
    vehicle.boostDriveMultiplier = vehicle.boostTopSpeedMultiplier = 1.3f;
    vehicle.nitroUseRate = 20.0f;
    vehicle.nitroReloadRate = 5.0f;
    vehicle.bothPedalsSideFactor = 0.5f;
    vehicle.sideForceFactor = 200.0f;
    vehicle.downforceFactor = 1.0f;
    vehicle.yawCorrection = 20.0f;
    vehicle.sideDragFactor = 0.5f;
    vehicle.yawDamping = 1000.0f;
    return vehicle;
}
