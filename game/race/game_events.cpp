/*
 * Maps game events to their display names and message keys, and sends them as messages from an
 * entity to itself; optional arguments are packed into a cVariantStack that lives only for the
 * duration of the dispatch.
 */
#include "game/race/game_events.h"

#include "engine/core/reflection/variant_stack.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "game/race/pr_entity.h"

namespace {

// Indexed by event code, so the order must match the GameEvent values 0 to 32.
constexpr const char16_t* kNames[kGameEventCount] = {
    u"Damaged", u"Repaired", u"NoDamage", u"LightDamage", u"MediumDamage", u"HeavyDamage", u"BrakeOff", u"BrakeOn",
    u"BoostOff", u"BoostOn", u"Hit Collision", u"Vehicle To Terrain Collision", u"Vehicle To Cone Collision",
    u"Vehicle To Tyre Collision", u"Vehicle To Wall Collision", u"Skid Start", u"Skid Stop",
    u"Start Race Accelerate", u"Stop Race Accelerate", u"Start Engine", u"Elimination Threat On",
    u"Elimination Threat Off", u"Fireworks Trigger", u"Oil Barrel Hit", u"Water Barrel Hit", u"MultiPlayer1",
    u"MultiPlayer2", u"MultiPlayer3", u"MultiPlayer4", u"HighSpeedBrakeOn", u"AnimTrack Started",
    u"AnimTrack Stopped", u"AnimTrack Finished",
};

void Dispatch(cEntity* entity, GameEvent event, cObject* payload)
{
    // A null entity or an entity without a base sends nothing.
    if (entity == nullptr)
        return;
    if (cEntityBase* base = entity->GetEntityBase())
        base->DispatchMessage(entity, entity, GameEventKey(event), payload);
}

} // namespace

const char16_t* GameEventName(GameEvent event)
{
    const auto code = static_cast<int32_t>(event);
    // Codes outside 0 to kGameEventCount - 1 give null rather than reading past the table.
    return code >= 0 && code < kGameEventCount ? kNames[code] : nullptr;
}

cMessageType GameEventKey(GameEvent event)
{
    return {cPREntity::Class()->Index(), static_cast<int32_t>(event)};
}

void SendGameEvent(cEntity* entity, GameEvent event) { Dispatch(entity, event, nullptr); }

void SendGameEvent(cEntity* entity, GameEvent event, float argument)
{
    // The payload lives on this stack frame, so handlers can use it only during the dispatch call.
    cVariantStack payload;
    payload.Push(ValueType(eValueType::Float), &argument);
    Dispatch(entity, event, &payload);
}

void SendGameEvent(cEntity* entity, GameEvent event, const cString& name, int32_t index)
{
    cVariantStack payload;
    // The name goes first and the index second.
    payload.Push(ValueType(eValueType::String), &name);
    payload.Push(ValueType(eValueType::Int), &index);
    Dispatch(entity, event, &payload);
}
