#pragma once
// The Lua class "UiControlManager" of the menus, on the UiControlManager instance (each method
// does nothing, or answers 0 or false, without one):
//     setControllerActive (controller, bool)    getControllerActive (controller) -> bool
//                      the controller may navigate; an index past the end addresses the last
//     changeToState (state name)                the state machine changes to that state
//     setToHost ()                              to "GameState" with a session, else hosts one
//                      (a refusal named and shown)
//     getNumActivePlayers () -> unsigned        getPlayerActive (controller) -> bool
//     setPlayerActive (controller, bool)        joins (join kind 0) or removes its player
//     resetActivePlayers ()                     only the lead player stays
//     setPlayerOnlineBusyStatus ("BUSY" or "READY")   the local player's lobby status
//     firstPageCarSelect (), nextPageCarSelect ()     car selection's first and next player
//     setPlayerSkin (skin), setPlayerCar (car)  the choosing player's, published
//     tutorialSeen ()                           the tutorial marks set, the game session hosted
// Main thread only.

#include "game/ui/script_object.h"

#include <array>
#include <cstdint>

class UiControlManagerScript : public ScriptObject {
public:
    static constexpr const char* kName = "UiControlManager";

    bool Bind(lua_State* L);

private:
    bool BindPlayerMethods();
    bool BindCarSelectMethods();

    // The scripts' copy of the first four controllers' flags, the first one active.
    std::array<uint8_t, 4> m_activeMirror = {1, 0, 0, 0};
};
