#pragma once
// Run-time state of one wheel shape, the user data of the shape.

#include "engine/core/math/mat4x4.h"
#include "game/physics/core/physx_names.h"
#include "host/physx/nx_wheel_shape.h"

#include <cstdint>

struct PhysXWheelRecord {
    enum DriveFlag : uint32_t { kSteered = 1, kDriven = 2, kBraked = 4 };

    float rollingAngle = 0.0f;          // radians, within [-2pi, 2pi]
    uint32_t driveFlags = 0;
    NxWheelContactData contact;         // as left by the last UpdateWheelPose
    bool hasContactData = false;
    uint16_t previousSurface = 0;       // material index at the previous car update
    mat4x4 suspensionOffset = kMat4x4Identity;
    mat4x4 steeredTransform = kMat4x4Identity;
    uint16_t surface = 0;               // material index under the wheel; 999: none
    PhysXNameId wheelId = kNoPhysXName;
    float slip = 0.0f;                  // lateral slip^2 + longitudinal slip^2
    uint8_t surfaceChanged = 0;
    NxShape* contactShape = nullptr;
    uint8_t inContact = 0;
};
