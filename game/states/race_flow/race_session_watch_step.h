#pragma once
// RaceSessionWatchStep: a step of every runner of a race from the fly-by on (fly-by, countdown,
// race, and the pause menu over any of them) that watches the session: a session change that says
// the session was lost or ended (codes 3 and 4) leaves the race for FrontendState and stops the
// list for the tick (LeaveRaceWithoutSession). An online race that is complete on this machine
// (finished, with every player's result in) is not left: its player is told as a racer whose race is over,
// and its result pages outlive the session, going on by themselves to the menus (result_boards.h).
// Other changes, and later ones, are dropped. The running race's watch
// first runs the session's per-tick car update (this machine's car samples out, the other
// machines' cars corrected); the others skip it: before the start the cars stand on the grid, and
// the pause menu's frozen race would pile up the corrections until it resumes. Main thread only.

#include "game/states/game_session_change.h"
#include "game/ui/state/task.h"

struct RaceData;

// A race left because its session is gone (lost, or ended: `code`), found by the session's watch
// or by any step of the race's entry, loading or start that needs the session. An online race
// tells its player: "race left: session lost" in the run report; one still under way (not
// finished with every player's result in; `race` null: not started yet) says "during the race"
// and raises the network-lost error popup, which the menus show (session_lost_popup.h). Then the
// change to FrontendState.
void LeaveRaceWithoutSession(const RaceData* race, int32_t code = GameSessionChangeMessage::kLost);

class RaceSessionWatchStep : public Task {
public:
    enum class eCarUpdate { kRun, kSkip };

    // `race`: the race's data, which says whether its results are in; null counts as under way.
    explicit RaceSessionWatchStep(const RaceData* race = nullptr, eCarUpdate cars = eCarUpdate::kRun)
        : m_race(race), m_cars(cars)
    {
    }

    uint32_t Execute() override;

private:
    const RaceData* m_race;
    eCarUpdate m_cars;
    bool m_sessionGone = false;
};
