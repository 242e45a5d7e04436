/*
 * Quietens the engine sound of each active car body when the race ends.
 */
#include "game/states/race_rules/race_over_sounds.h"

#include "engine/world/sound/engine_sound.h"
#include "game/app/entity_database.h"
#include "game/race/car_body.h"

void QuietenCarSounds()
{
    for (CarBody& car : EntityDatabase::Get().ActiveBodies<CarBody>())
        QuietenEngineSounds(car.EngineEntity());
}
