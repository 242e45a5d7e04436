#pragma once
// Where the fields of a car pack's 744-byte vehicle record lie (little-endian; byte offsets):
// the race systems' fields, and the handling values of VehicleComponentData under its member
// names. Per-wheel fields hold four values (front left, front right, rear left, rear right),
// wheel positions four x, y, z triples, and the surface table its nine rows of seven floats.
// The car-pack writer writes records by this table; the car loading reads them by it.

#include <cstdint>

struct VehicleRecordField {
    const char* name;
    uint32_t offset;
    uint32_t count;    // 32-bit values
    bool integer;      // int32 or uint32 values, else float32
};

inline constexpr uint32_t kVehicleRecordSize = 744;

inline constexpr VehicleRecordField kVehicleRecordFields[] = {
    {"maxHealth", 4, 1, true},
    {"health", 8, 1, true},
    {"repairTime", 12, 1, false},             // -1 while no repair runs
    {"damageLevel", 16, 1, true},
    {"carClass", 20, 1, true},
    {"density", 24, 1, false},
    {"suspensionValue", 28, 4, false},
    {"springValue", 44, 4, false},
    {"damperValue", 60, 4, false},
    {"wheelSteerWeight", 76, 4, false},
    {"brakedWheelValue", 92, 4, false},
    {"drivenWheelValue", 108, 4, false},
    {"wheelPosition", 124, 12, false},
    {"damageFactor", 184, 1, false},
    {"airSteerDecay", 188, 1, false},
    {"maxContact", 192, 1, false},
    {"steerForceFactor", 196, 1, false},
    {"steerSpeedFactor", 200, 1, false},
    {"steerMarker", 204, 1, false},
    {"steerBrakeMultiplier", 208, 1, false},
    {"steerBothPedalsMultiplier", 212, 1, false},
    {"steerCoastMultiplier", 216, 1, false},
    {"forceHeight", 220, 1, false},
    {"slideThreshold", 224, 1, false},
    {"slideTractionBase", 228, 1, false},
    {"tractionRate", 232, 1, false},
    {"optimalSlipAngle", 236, 1, false},
    {"slipAngleWidth", 240, 1, false},
    {"lateralGripPeak", 244, 1, false},
    {"rollingResistance", 248, 1, false},
    {"brakeFactorIdle", 252, 1, false},
    {"brakeFactorAccelerating", 256, 1, false},
    {"drivePower", 260, 1, false},
    {"topSpeedSquared", 264, 1, false},
    {"boostDriveMultiplier", 268, 1, false},
    {"boostTopSpeedMultiplier", 272, 1, false},
    {"nitroUseRate", 276, 1, false},
    {"nitroReloadRate", 280, 1, false},
    {"highSpeedBrakeSpeedSquared", 284, 1, false},
    {"bothPedalsSideFactor", 288, 1, false},
    {"sideForceFactor", 292, 1, false},
    {"downforceFactor", 296, 1, false},
    {"yawCorrection", 300, 1, false},
    {"sideDragFactor", 304, 1, false},
    {"yawDamping", 308, 1, false},
    {"secondSpeedFactor", 324, 1, false},
    {"surfaceTable", 336, 63, false},
    {"surfaceOverride", 588, 1, true},        // 999: none
    {"velocity", 636, 3, false},
    {"direction", 652, 3, false},
    {"steering", 704, 1, false},
};
