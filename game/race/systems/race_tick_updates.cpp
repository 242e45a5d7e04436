#include "game/race/systems/race_tick_updates.h"

#include "engine/platform/string_hash.h"
#include "game/app/component_system_base.h"
#include "game/ui/game_system.h"

void UpdateRaceTickSystems()
{
    for (const char* name : kRaceTickSystems)
        if (const auto system = GetGameSystem(StringHash(name)))
            system->Update();
}
