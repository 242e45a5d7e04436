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
