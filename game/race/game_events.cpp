#include "game/race/game_events.h"

#include "engine/world/entity/entity.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/world/entity/entity_base.h"

namespace {

void Dispatch(cEntity* entity, GameEvent event, cObject* payload)
{
    if (entity == nullptr)
        return;
    if (cEntityBase* base = entity->GetEntityBase())
        base->DispatchMessage(entity, entity, GameEventKey(event), payload);
}

} // namespace

void SendGameEvent(cEntity* entity, GameEvent event) { Dispatch(entity, event, nullptr); }

void SendGameEvent(cEntity* entity, GameEvent event, float argument)
{
    cVariantStack payload;
    payload.Push(ValueType(eValueType::Float), &argument);
    Dispatch(entity, event, &payload);
}
