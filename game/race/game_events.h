#pragma once
// Game events: the race happenings that sounds, effects, animators and scripts react to. They
// are the entity message codes 0 to 32 of the class cPREntity, raised on one entity (nearly
// always a car's engine entity) with the key {class index of cPREntity, code} through the
// entity's template (its handlers, then the message server's subscribers). Events with a state
// (brake, boost, elimination threat, damage level) are raised only when the state flips.

#include "engine/core/reflection/message_type.h"

#include <cstdint>

class cEntity;
class cString;

enum class GameEvent : int32_t {
    kDamaged = 0,
    kRepaired = 1,
    kNoDamage = 2,   // then 3 light, 4 medium, 5 heavy: kNoDamage + damage level
    kLightDamage = 3,
    kMediumDamage = 4,
    kHeavyDamage = 5,
    kBrakeOff = 6,   // kBrakeOn = kBrakeOff + 1
    kBrakeOn = 7,
    kBoostOff = 8,   // kBoostOn = kBoostOff + 1
    kBoostOn = 9,
    kHitCollision = 10,
    kVehicleToTerrainCollision = 11,   // raised only by data and scripts
    kVehicleToConeCollision = 12,
    kVehicleToTyreCollision = 13,
    kVehicleToWallCollision = 14,
    kSkidStart = 15,   // argument: one float, the skid strength
    kSkidStop = 16,
    kStartRaceAccelerate = 17,
    kStopRaceAccelerate = 18,
    kStartEngine = 19,
    kEliminationThreatOn = 20,   // kEliminationThreatOff = kEliminationThreatOn + 1
    kEliminationThreatOff = 21,
    kFireworksTrigger = 22,
    kOilBarrelHit = 23,
    kWaterBarrelHit = 24,
    kMultiPlayer1 = 25,   // kMultiPlayer1 + local slot 0 to 3
    kMultiPlayer2 = 26,
    kMultiPlayer3 = 27,
    kMultiPlayer4 = 28,
    kHighSpeedBrakeOn = 29,
    kAnimTrackStarted = 30,   // arguments of the three: cString track name, int track index
    kAnimTrackStopped = 31,
    kAnimTrackFinished = 32,
};

inline constexpr int32_t kGameEventCount = 33;

// The event's display name ("Damaged" ... "AnimTrack Finished"); null outside 0 to 32.
const char16_t* GameEventName(GameEvent event);

// The message key of the event: {class index of cPREntity, code}.
cMessageType GameEventKey(GameEvent event);

// Sends the event from the entity to itself; nothing without an entity or its template. With an
// argument, the message's payload is a variant stack holding that one float.
void SendGameEvent(cEntity* entity, GameEvent event);
void SendGameEvent(cEntity* entity, GameEvent event, float argument);
// With the two arguments of the animation-track events: the track's name and index.
void SendGameEvent(cEntity* entity, GameEvent event, const cString& name, int32_t index);
