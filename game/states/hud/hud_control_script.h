#pragma once
// The race HUD's Lua class "HudControlManager", bound in the "Frontend" Lua state of the HUD's
// page scripts:
//
//     HudControlManager.changeToState("FrontendState")   -- queues a change to the named state
//     HudControlManager.nextRace()                        -- HudNextRace
//
// The name is not checked: a request for a state that does not exist changes nothing when it
// falls due. Main thread only.

#include "game/ui/script_object.h"

class HudControlManagerScript : public ScriptObject {
public:
    static constexpr const char* kName = "HudControlManager";

    bool Bind(lua_State* L);
};

// Leaves the race for the next race of the playlist: pad outputs off; after the playlist's last
// race the camera blur goes, the session is left and the playlist is marked done with its players
// and carried-over names emptied (no state request: the scripts choose what follows); otherwise
// the next race becomes current, the results' names (last row first) are carried over to its
// grid and GameState is entered again. An online race whose session is gone has no next race:
// its playlist ends as after the last race and the race goes back to the menus.
void HudNextRace();
// Asks for GameState to be entered again, which runs the playlist's current race; nothing without
// a GameState.
void HudRequestNextRace();
