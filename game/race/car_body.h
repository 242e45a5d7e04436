#pragma once
// CarBody: the body of a car's game entity (type "CarEntityType", entity id = the car's key,
// which is also the key of its player). It holds what the race knows about one car: its session
// player, the ids of the car and its four wheels, its mount points, its damage state, the
// working fields that the race systems read and write per car, and the car's spatial, vehicle
// and race-AI records. Its component stores (placement, vehicle, race AI, AI settings, graphic
// models) are the game entity's; car loading assembles it and puts it on the grid
// (game/race/entities).

#include "engine/core/math/mat4x4.h"
#include "engine/platform/string_hash.h"
#include "game/app/component_store.h"
#include "game/app/game_entity.h"
#include "game/app/game_entity_body.h"
#include "game/ui/base/string_ids.h"

#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Player;
class cRaceSegment;
struct VehicleComponentData;

// A light or engine position of the car: its offset from the car (the identity with the
// position as translation), its shared transform and whether the offset changed.
struct MountPoint {
    mat4x4 offset = kMat4x4Identity;
    std::shared_ptr<mat4x4> transform;
    bool changed = false;
};

// The car's control values: the handling reads the first four, the race AI writes the last four.
struct CarControlBlock {
    float steering = 0.0f;     // -1..1
    float brake = 0.0f;        // 0..1; above 0 while braking
    float accelerate = 0.0f;   // 0..1
    float boost = 0.0f;
    float aiSteering = 0.0f;
    float aiBrake = 0.0f;
    float aiThrottle = 0.0f;
    float aiBoost = 0.0f;
};

struct CarBody : GameEntityBody {
    static constexpr uint32_t kTypeId = StringHash("CarEntityType");
    static constexpr int kWheelCount = 4;
    static constexpr int32_t kNoWheelSurface = 12;

    int32_t damageMeshLevel = 0;   // the damage level clamped to 2
    std::shared_ptr<Player> player;
    std::vector<uint32_t> memberIds;   // the car's id, then its four wheels' ids
    std::map<int32_t, MountPoint> mountPoints;   // 0..5 the lights, 6 the engine
    int32_t destroyedWords[2] = {};
    float repairEndTime = -1.0f;   // scheduler time of the last pit repair's end; -1 = none
    float spareFloats[8] = {};
    int32_t spareWords[8] = {};
    float spareNegativeFloats[2] = {-1.0f, -1.0f};
    int32_t moreDestroyedWords[2] = {};
    uint8_t previousOutOfRace = 0;
    uint8_t outOfRace = 0;
    uint8_t heavyDamageLatch = 0;   // set once, when the health first drops to 70 or less
    uint8_t repairRequested = 0;
    float nitroAmount = 0.0f;   // car loading starts it at NitroCapacity
    uint8_t boostEngaged = 0;
    uint8_t boostFlag = 0;   // set while the nitro boost is on
    float boostTime = 0.0f;   // above 0 while a boost lasts
    float boostValue = 0.0f;   // the handling's boost re-arm time
    uint8_t inPit = 0;
    CarControlBlock control;
    float catchUpSpeedMultiplier = 1.0f;
    float catchUpSteeringMultiplier = 1.0f;
    cRaceSegment* routeSegment = nullptr;
    int32_t routePointIndex = 0;
    uint8_t hasRouteTarget = 0;
    float routeTarget[3] = {};
    float routeSpeed = 0.0f;
    uint8_t routeSkip = 0;
    uint8_t pitsAllowed = 1;
    float stuckPosition[3] = {};
    float lastRecoveryTime = -FLT_MAX;
    float catchUpCountdown = 0.0f;
    uint8_t* spatialRecord = nullptr;   // 48 bytes: position, then the rotation by rows
    VehicleComponentData* vehicleRecord = nullptr;
    uint8_t* raceAiRecord = nullptr;   // 196 bytes
    uint8_t aiControlled = 0;   // a player's car handed to the race AI at the end of its race
    uint8_t inputOff = 0;       // the car's controller no longer drives it (an eliminated car)
    float handlingValue = 0.0f;
    int32_t racePosition = 0;   // counted from 0
    int32_t catchUpGroup = 0;   // 0 front, 1 middle, 2 behind
    float lastExplosionTime = -FLT_MAX;   // game time of the last blast message; never: -FLT_MAX
    float finishTime = -1.0f;
    uint8_t raceFlowFlag = 0;
    int32_t recoveryCount = 0;
    float highSpeedBrakeSpeed = 0.0f;
    float secondSpeed = 0.0f;
    int32_t wheelSurfaceStates[kWheelCount] = {kNoWheelSurface, kNoWheelSurface, kNoWheelSurface, kNoWheelSurface};
    float wheelValues[kWheelCount] = {-1.0f, -1.0f, -1.0f, -1.0f};   // game time of the wheel's last surface

    // The handling's own working values.
    uint8_t nitroExhausted = 0;
    float nitroReloadDelay = 0.0f;
    float wallSteerTime = 0.0f;   // s of steering help left after touching a wall
    // The collision-group mask the race rules ask for and the one the physics applied.
    uint8_t groupsMaskRequest = 0;
    uint8_t groupsMaskApplied = 0;

    // The engine entity of the car's chassis; null before car loading sets it.
    cEntity* EngineEntity() const { return Entity().EngineEntity(); }
    // The id of wheel 0..3; the last wheel's for a larger index, 0 without wheels.
    uint32_t WheelId(int wheel) const
    {
        if (memberIds.size() < 2)
            return 0;
        return memberIds[std::min<size_t>(size_t(wheel) + 1, memberIds.size() - 1)];
    }
};

// True when the car's own RaceAiComponentData store has a bound component: a car without one is
// driven by a player.
inline bool AnyRaceAiComponents(const CarBody& car)
{
    const ComponentStore* store = car.Entity().GetComponent(kRaceAiComponentDataId);
    return store != nullptr && !store->Bound().empty();
}
