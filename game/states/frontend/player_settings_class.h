#pragma once
// PlayerSettingsClass: the Lua class "PlayerSettings" through which the menus set the local
// players' cars, on the PlayerSettingsSystem game system. So far the least that a single race
// needs:
//     initialise ()                   InitialiseLocalPlayers (game/session/game/player_slots.h)
// Without a PlayerSettingsSystem the functions change nothing. Main thread only.

#include "game/ui/script_object.h"

class PlayerSettingsClass : public ScriptObject {
public:
    static constexpr const char* kName = "PlayerSettings";

    bool Bind(lua_State* L);
};
