#include "game/app/entity_database.h"

EntityDatabase& EntityDatabase::Get()
{
    static EntityDatabase database;
    return database;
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
