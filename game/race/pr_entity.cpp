#include "game/race/pr_entity.h"

#include "game/race/game_events.h"

BRISOLT_REGISTER_CLASS(cPREntity);

void cPREntity::DeclareProperties(cClassRecord& record)
{
    for (int32_t code = 0; code < kGameEventCount; ++code)
        record.Properties().AddMessageTypeName(code, GameEventName(static_cast<GameEvent>(code)));
}
