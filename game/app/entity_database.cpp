#include "game/app/entity_database.h"

#include "engine/platform/string_hash.h"

EntityDatabase& EntityDatabase::Get()
{
    return *Create(StringHash(kName));
}

void EntityDatabase::Clear()
{
    cars.Clear();
    oilBarrels.Clear();
    waterBarrels.Clear();
    explodingBarrels.Clear();
    tyres.Clear();
    cones.Clear();
}
