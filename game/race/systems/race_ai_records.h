#pragma once
// The car-pack records the race AI works on, read and written where they lie (little-endian, at
// their byte offsets): RaceAiComponentData (196 bytes), which holds the AI's working state, and
// AiSettingsData (132 bytes), the car's driving settings, read only. Bytes not named here are
// not touched.

#include "engine/core/math/vector.h"

#include <cstddef>
#include <cstdint>

struct RaceAiRecord {
    static constexpr std::size_t kSize = 196;
    enum State : int32_t { kStart = 0, kDrive = 1, kRecover = 3 };
    // Offsets of the fields other systems read or write in place.
    static constexpr std::size_t kNodeOffset = 144;
    static constexpr std::size_t kControllerSlotOffset = 172;
    static constexpr std::size_t kProgressIndexOffset = 184;

    int32_t state = kStart;
    float3 position = {};
    float3 heading = {};   // unit, in the ground plane
    float forwardSpeed = 0.0f;   // m/s along the heading
    float3 lookAhead = {};
    float trafficCheckDelay = 0.0f;   // s
    float laneOffset = 0.0f;   // ℓ, in units of 1.5 m
    float laneTimer = 0.0f;   // s
    uint8_t turnedBack = 0;
    float3 lineTarget = {};
    int32_t node = 0;
    int32_t lookAheadNode = 0;
    float stuckTime = 0.0f;
    float recoverTime = 0.0f;
    int32_t controllerSlot = 0;
    float startDelay = 0.0f;

    static RaceAiRecord Load(const uint8_t* bytes);
    // Writes every field but the controller slot, which the race set-up owns.
    void Store(uint8_t* bytes) const;
};

struct AiSettings {
    static constexpr std::size_t kSize = 132;

    float lookAheadDistance = 0.0f;   // metres
    float steeringGain = 0.0f;
    float mediumTurnSteer = 0.0f;
    float mediumTurnSpeed = 0.0f;
    float mediumTurnThrottle = 0.0f;
    float mediumTurnBrake = 0.0f;
    float sharpTurnSteer = 0.0f;
    float sharpTurnSpeed = 0.0f;
    float sharpTurnThrottle = 0.0f;
    float sharpTurnBrake = 0.0f;
    float trafficSlowSpeed = 0.0f;
    float minLaneOffset = 0.0f;
    float maxLaneOffset = 0.0f;
    float laneStep = 0.0f;
    float recoverCheckDelay = 0.0f;

    static AiSettings Load(const uint8_t* bytes);
};
