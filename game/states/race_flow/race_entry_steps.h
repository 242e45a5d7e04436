#pragma once
// The steps of the race entry runner: the host fills the race's session with computer drivers,
// and every machine passes the three preload stages together (sync points): after stage 1 the
// grid and the cars are agreed, after stage 2 the host gathers every car, after stage 3 the race
// loading runner takes over. A step that waits for a stage stops the list for this tick
// (kTaskStop) and tries again on the next, so a wait never spins within a tick and the steps
// after it wait too. Without a session the race is left for FrontendState, an online
// race telling its player why (LeaveRaceWithoutSession). Main thread only.

#include "game/states/race_flow/race_grid.h"
#include "game/ui/state/task.h"

#include <cstdint>

class GameState;
class PeerSession;

inline constexpr const char* kSyncPreloadStage1 = "SYNC_PRELOAD_STAGE1";
inline constexpr const char* kSyncPreloadStage2 = "SYNC_PRELOAD_STAGE2";
inline constexpr const char* kSyncPreloadStage3 = "SYNC_PRELOAD_STAGE3";

// On the host: the computer drivers of an earlier race leave, and unless the game is ONLINE the
// race is filled up to the racer count with new ones, named from the drawn bot names.
void FillSessionWithAiPlayers(PeerSession& session);

// Passes the stage once every player of the session waits there: the host signals it. True when
// nobody waits there (any more).
bool PassSyncPoint(PeerSession& session, const char* name);

// Once: fills the session and waits at stage 1, the loading screen kept moving meanwhile; the
// race messages handled from the stage's signal on are kept for the race's start
// (race_messages_before_start.h).
class FillSessionStep : public Task {
public:
    uint32_t Execute() override;
};

// Takes and drops a reference to the session; goes on.
class SessionUpdateStep : public Task {
public:
    uint32_t Execute() override;
};

// Once stage 1 is passed: the session's players become the race's (the race data's racers, whom
// its results wait for), then grid slots, computer drivers' cars, the grid order and the local
// cars to the host; waits at stage 2.
class GridSetupStep : public Task {
public:
    explicit GridSetupStep(GameState& state) : m_state(state) {}
    uint32_t Execute() override;
    const GridAssignment& Assignment() const { return m_assignment; }

private:
    GameState& m_state;
    GridAssignment m_assignment;
};

// Once stage 2 is passed: the host gathers every car; waits at stage 3.
class CarDetailsSyncStep : public Task {
public:
    uint32_t Execute() override;
};

// Once stage 3 is passed: the race loading runner replaces the race entry runner. Stops the list.
class LoadingStartStep : public Task {
public:
    explicit LoadingStartStep(GameState& state) : m_state(state) {}
    uint32_t Execute() override;

private:
    GameState& m_state;
};
