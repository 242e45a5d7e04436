#pragma once
// RaceSystemSet: what entering and leaving GameState do with a race. Entering files the race
// systems in GameSystem's system map, each made only when its name has no entry, and gives the
// state an idle task-list runner, and lets the track's level nodes spawn their props and collision
// meshes into the race; leaving ends that, unloads the track and cars, resets the race systems,
// clears the controllers' contexts and rumble, takes every race system out of the map but the four
// barrel and joker systems (which stay for the next race), empties the entity and component
// databases and the race data's lists, and goes back to one game camera. It stands above every race
// system, so the game installs it on GameState. Main thread only.

#include "game/app/race_level_nodes.h"
#include "game/states/game_state.h"

#include <cstdint>
#include <memory>

class RaceSystemSet : public RaceSetUp {
public:
    static constexpr int32_t kCreatedCount = 19;

    void Enter(GameState& state) override;
    void Exit(GameState& state) override;

private:
    void InstallLevelNodes();

    // The track's level nodes spawn through it while the race runs.
    std::unique_ptr<RaceLevelNodes> m_levelNodes;
};

// Gives the registered GameState, and every GameState made later, a RaceSystemSet.
void InstallRaceSystemSet();

// Asks the state machine to change to GameState again, which leaves the race and enters the next.
void RequestNextRace();
