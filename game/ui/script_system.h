#pragma once
// ScriptSystem: the game system of the named Lua states of the menus and the HUD. So far it
// holds none: the user interface's scripts add them.

#include "game/app/game_system_base.h"

class ScriptSystem : public SingleGameSystem<ScriptSystem> {
public:
    static constexpr const char* kName = "ScriptSystem";
};
