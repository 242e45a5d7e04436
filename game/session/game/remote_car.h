#pragma once
// The remote-car correction: once per race tick a car driven from another machine is compared
// with its player's latest sample and either placed there (NETWORK_PHYSICS_MESSAGE, when it is
// more than 2 m away or its orientation disagrees) or pushed towards it with accelerations
// clamped to 100 (NETWORK_PHYSICS_ACCELERATION_MESSAGE); the physics applies both before its next
// step. The sample's controls go to the car's CAR_CONTROL context, clamped to their ranges.
// Main thread only.

#include "game/session/game/car_sample.h"
#include "game/ui/base/game_math.h"

#include <cstdint>

class InputContext;

// What the correction reads of a car: its world pose, and its velocities in its own frame as the
// car handling keeps them.
struct RemoteCarState {
    uint32_t carId = 0;
    float3 position = {};
    Rotation3 rotation = kRotation3Identity;
    float3 localLinearVelocity = {};
    float3 localAngularVelocity = {};
};

inline constexpr float kSnapDistanceSquared = 4.0f;
inline constexpr float kSnapAgreement = 0.99f;
inline constexpr float kMaxCorrection = 100.0f;

// Corrects `car` towards the sample when given (posting one physics message), then writes the
// controls into `controls` when given.
void ApplyCarSample(const CarSample& sample, const RemoteCarState* car, InputContext* controls);
