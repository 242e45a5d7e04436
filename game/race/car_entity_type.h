#pragma once
// The race record of a car entity: its controls, nitro and pit state, the wall-steering time and
// wheel surfaces the handling reads, its wheels, its engine entity, its vehicle component and
// the collision-slot request of the race rules. So far the fields the physics and the handling
// use. It is the body of the car's game entity in the EntityDatabase.

#include "engine/platform/string_hash.h"
#include "game/app/game_entity_body.h"

#include <cstdint>
#include <vector>

class cEntity;
struct VehicleComponentData;

struct CarEntityType : GameEntityBody {
    static constexpr uint32_t kTypeId = StringHash("CarEntityType");

    uint32_t carId = 0;

    // Controls, written each tick by the player's control code or the race AI.
    float steering = 0.0f;     // -1..1
    float brake = 0.0f;        // 0..1
    float accelerate = 0.0f;   // 0..1
    float boost = 0.0f;

    float nitroAmount = 0.0f;
    bool nitroExhausted = false;
    bool boosting = false;
    float boostRearmTime = 0.0f;
    float nitroReloadDelay = 0.0f;
    bool inPit = false;
    float aiSpeedMultiplier = 0.0f;
    float aiSteerMultiplier = 0.0f;

    float wallSteerTime = 0.0f;   // s of steering help left after touching a wall
    int32_t wheelSurfaceKind[4] = {};
    float wheelSurfaceTime[4] = {};   // game time s when the kind was last seen

    std::vector<uint32_t> wheelIds;   // the wheel entities' ids
    cEntity* engineEntity = nullptr;
    VehicleComponentData* vehicle = nullptr;
    bool hasRaceAi = false;           // the car has a race-AI component

    uint8_t groupsMaskRequest = 0;
    uint8_t groupsMaskApplied = 0;
};

inline bool AnyRaceAiComponents(const CarEntityType& car) { return car.hasRaceAi; }
