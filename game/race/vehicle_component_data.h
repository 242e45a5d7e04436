#pragma once
// The vehicle component of a car: its build values per wheel, the inputs the race logic writes,
// the motion the physics measures each tick, and the handling's tuning, surface table and
// running values.

#include "engine/core/math/vector.h"

#include <cstdint>

struct VehicleComponentData {
    static constexpr uint16_t kNoSurfaceOverride = 999;

    // The run-time health block: changed only through the car's SetHealth.
    uint32_t maxHealth = 0;
    uint32_t health = 0;
    float repairTime = -1.0f;   // scheduler time of the last repair step; -1 while none runs
    int32_t damageLevel = 0;    // 0..3
    float damageFactor = 0.0f;  // scales impact damage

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

    // Handling tuning (fixed per car).
    // Surface rows: tarmac, dirt, sand, snow, ice, oil, loose sand, pit, water.
    enum SurfaceColumn { kTractionTarget = 0, kSlideFactor = 1, kSlideAngleFactor = 2, kDriveFactor = 4, kBrakeFactor = 5 };
    static constexpr int kSurfaceRows = 9;
    static constexpr int kSurfaceColumns = 7;
    float surfaceTable[kSurfaceRows][kSurfaceColumns] = {};
    float airSteerDecay = 0.0f;
    float maxContact = 0.0f;
    float steerForceFactor = 0.0f;
    float steerSpeedFactor = 0.0f;
    float steerMarker = 0.0f;   // below 0: the direction factor is 0.5
    float steerBrakeMultiplier = 0.0f;
    float steerBothPedalsMultiplier = 0.0f;
    float steerCoastMultiplier = 0.0f;
    float forceHeight = 0.0f;
    float slideThreshold = 0.0f;
    float slideTractionBase = 0.0f;
    float tractionRate = 0.0f;
    float optimalSlipAngle = 0.0f;   // degrees
    float slipAngleWidth = 0.0f;
    float lateralGripPeak = 0.0f;
    float rollingResistance = 0.0f;
    float brakeFactorIdle = 0.0f;
    float brakeFactorAccelerating = 0.0f;
    float drivePower = 0.0f;
    float topSpeedSquared = 0.0f;
    float boostDriveMultiplier = 0.0f;
    float boostTopSpeedMultiplier = 0.0f;
    float nitroUseRate = 0.0f;      // per second while boosting
    float nitroReloadRate = 0.0f;   // per second
    float highSpeedBrakeSpeedSquared = 0.0f;   // braking above this squared speed is high-speed braking
    float secondSpeedFactor = 0.0f;
    float bothPedalsSideFactor = 0.0f;
    float sideForceFactor = 0.0f;
    float downforceFactor = 0.0f;
    float yawCorrection = 0.0f;
    float sideDragFactor = 0.0f;

    // Written by the handling each tick.
    float yawDamping = 0.0f;
    float steerGrip = 0.0f;    // 0.05 while a wheel is off the ground or on a wall, recovering to 1
    float gripFactor = 0.0f;   // 0.3 after a violent impact, recovering to 1
    float steerAngle = 0.0f;   // -1..1 while a wheel has contact
    float traction = 0.0f;
    bool sliding = false;
    bool reverseEngaged = false;
};
