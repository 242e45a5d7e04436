#pragma once
// PlayerSettingsClass: the Lua class "PlayerSettings" through which the menus set the local
// players' cars and skins and join players:
//     clear ()                              slots initialised, then only the lead player's
//     initialise (), reset ()               slots initialised
//     setPlayerSkin (controller, skin)      the controller's slot (slot 0 when it has none)
//     setPlayerCar (controller, car name)   takes the skin or car, which is published
//     multiplayerJoinPlayer (controller)    slots initialised, then the controller's slot added
// Without a PlayerSettingsSystem the functions do nothing. Main thread only.

#include "game/ui/script_object.h"

class PlayerSettingsClass : public ScriptObject {
public:
    static constexpr const char* kName = "PlayerSettings";

    bool Bind(lua_State* L);
};
