#pragma once
// MaterialManager: the game system that keeps the materials' component data. So far it holds
// no stores: the component-data stores fill it.

#include "game/app/game_system_base.h"

class MaterialManager : public SingleGameSystem<MaterialManager> {
public:
    static constexpr const char* kName = "MaterialManager";
};
