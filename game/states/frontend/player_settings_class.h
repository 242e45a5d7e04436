#pragma once
// PlayerSettingsClass: the Lua class "PlayerSettings" through which the menus set the local
// players' cars, on the PlayerSettingsSystem game system. So far the least that a single race
// needs:
//     initialise ()                   InitialiseLocalPlayers
// Without a PlayerSettingsSystem the functions change nothing. Main thread only.

#include "game/ui/script_object.h"

class PlayerSettingsSystem;

// Every local player slot i gets the first car of the current playlist race's car class (the
// content's first car when none has that class, nothing without content) and skin i.
void InitialiseLocalPlayers(PlayerSettingsSystem& settings);

class PlayerSettingsClass : public ScriptObject {
public:
    static constexpr const char* kName = "PlayerSettings";

    bool Bind(lua_State* L);
};
