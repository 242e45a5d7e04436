#pragma once
// RaceFlowSetUp: what entering and leaving GameState do in the game: a loading-screen frame, the
// race system set files the race's systems (and takes them down on leaving), the race's HUD and
// pause menu are made (and dropped on leaving), then the race entry runner starts the race's
// set-up. An offline race entered without a session gets one hosted on this machine for the
// local players first, and the leaderboard browsing moves to the race's board. The game installs
// it on GameState, as it would the race system set alone. Main thread only.

#include "game/states/game_state.h"
#include "game/states/race_set/race_system_set.h"

class RaceFlowSetUp : public RaceSetUp {
public:
    void Enter(GameState& state) override;
    void Exit(GameState& state) override;

private:
    RaceSystemSet m_systems;
};

// Gives the registered GameState, and every GameState made later, a RaceFlowSetUp, and GameState
// its pause menu.
void InstallRaceFlow();
