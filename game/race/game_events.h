#pragma once
// The game events that race code sends to a car's engine entity, as entity message codes of the
// game-event message class, through the entity's template (its handlers, then the message
// server's subscribers).

#include "engine/core/reflection/message_type.h"

#include <cstdint>

class cEntity;

enum class GameEvent : int32_t {
    kHitCollision = 10,
    kVehicleToConeCollision = 12,
    kVehicleToTyreCollision = 13,
    kVehicleToWallCollision = 14,
    kSkidStart = 15,
    kSkidStop = 16,
    kOilBarrelHit = 23,
    kWaterBarrelHit = 24,
};

// Class index of the game-event message class in message keys.
inline constexpr int32_t kGameEventMessageClass = 0x47455654;

inline cMessageType GameEventKey(GameEvent event) { return {kGameEventMessageClass, static_cast<int32_t>(event)}; }

// Sends the event from the entity to itself; nothing without an entity or its template. With an
// argument, the message's payload is a variant stack holding that one float.
void SendGameEvent(cEntity* entity, GameEvent event);
void SendGameEvent(cEntity* entity, GameEvent event, float argument);
