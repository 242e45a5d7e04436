#include "game/race/game_events.h"

#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"

void SendGameEvent(cEntity* entity, GameEvent event)
{
    if (entity == nullptr)
        return;
    if (cEntityBase* base = entity->GetEntityBase())
        base->DispatchMessage(entity, entity, GameEventKey(event), nullptr);
}
