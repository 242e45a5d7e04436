#pragma once
// HealthComponentSystem: the race system of car damage and pit repair. Once per race tick it
// drains "HEALTH_CHANGE_MESSAGE" and then repairs the cars in the pit:
// - kinds 1 and 3 (impacts) take damage factor x |strength x 7.3134146e-07 x 100| (truncated)
//   off the car's health, kind 2 (a loose tyre) one point;
// - kind 4 (a wheel on the pit surface) starts a repair of a car not yet in the pit; a car that
//   needs health or nitro gets "Repaired" and its repair requested, and a player's car needing
//   health the "PlayerRepaired" sound;
// - kind 5 (no wheel on it any more) ends the pit stop, counts it in the player's statistics and
//   starts the second of indicator reports.
// A repair adds 2 health per tick until the car is full; every repairing tick reports the car's
// pit-stop indicator (phase 0, the ratio before the step), and for 1 s after the repair or the
// pit stop ended phase 1. Cars out of the race are skipped; messages for unknown cars are
// dropped; without a car list the messages wait. It keeps no state of its own. The run report
// shows a player's pit stop in a damaged car: "race pit stop: <driver> in at <health> of <max> health", then
// "repaired to" when it is full or "out at" when it leaves the pit before.

#include "game/app/component_system_base.h"

#include <cstdint>

class cUISounds;
struct CarBody;

class HealthComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "HealthComponentSystem";
    static constexpr float kImpactScale = 7.3134146e-07f;
    static constexpr uint32_t kRepairStep = 2;
    static constexpr float kRepairInterval = 0.0001f;   // s between repair steps at least
    static constexpr float kIndicatorLinger = 1.0f;     // s of phase-1 reports
    static constexpr float kNoRepair = -1.0f;            // the vehicle record's repair time then
    static constexpr float kNoRepairEnd = -1.0f;         // the car body's repair end time then

    // The sounds the repair plays; the game application's when none is given.
    explicit HealthComponentSystem(cUISounds* sounds = nullptr) : m_sounds(sounds) {}

    void Update() override;
    void Reset() override {}

private:
    void HandleMessage(CarBody& car, int32_t kind, float value, float now) const;
    void EnterPit(CarBody& car, float now) const;
    static void LeavePit(CarBody& car, float now);
    static void Repair(CarBody& car, float now);
    cUISounds* Sounds() const;

    cUISounds* m_sounds;
};
