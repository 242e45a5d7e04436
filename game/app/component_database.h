#pragma once
// ComponentDatabase: the game system that maps a component-data type id to its store. So far it
// holds no stores: the component-data stores fill it.

#include "game/app/game_system_base.h"

class ComponentDatabase : public SingleGameSystem<ComponentDatabase> {
public:
    static constexpr const char* kName = "ComponentDatabase";
};
