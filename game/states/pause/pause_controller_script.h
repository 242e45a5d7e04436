#pragma once
// The pause pages' Lua class "PauseController", bound in the "PauseMenu" Lua state over the race's
// GameState:
//
//     PauseController.backToGame()          -- back to the race, unless an error popup shows
//     PauseController.quitDialog()          -- error popup 12, the quit confirmation
//     PauseController.quit()                -- to the menus (QuitRaceToFrontend)
//     PauseController.restartGameDialog()   -- error popup 11, the restart confirmation
//     PauseController.restartGame()         -- the race again (RequestNextRace)
//
// Main thread only.

#include "game/ui/script_object.h"

class GameState;

class PauseControllerScript : public ScriptObject {
public:
    static constexpr const char* kName = "PauseController";
    static constexpr const char* kFunctions[] = {"backToGame", "quitDialog", "quit", "restartGameDialog",
                                                 "restartGame"};

    explicit PauseControllerScript(GameState& state) : m_state(state) {}

    bool Bind(lua_State* L);

private:
    GameState& m_state;
};
