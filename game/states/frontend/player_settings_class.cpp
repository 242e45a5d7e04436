/*
 * Binds the Lua class with one argument-free method, which sets up the local players through
 * InitialiseLocalPlayers when a PlayerSettingsSystem exists.
 */
#include "game/states/frontend/player_settings_class.h"

#include "game/frontend/player_settings_system.h"
#include "game/session/game/player_slots.h"

bool PlayerSettingsClass::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod(
        "initialise",
        [](ScriptValueList&, ScriptValueList&) {
            if (PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance())
                InitialiseLocalPlayers(*settings);
        },
        {}, {});
    EndRegistration();
    return bound;
}
