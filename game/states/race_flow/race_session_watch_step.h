#pragma once
// RaceSessionWatchStep: a step of every runner of a race from the fly-by on (fly-by, countdown,
// race, and the pause menu over any of them) that watches the session: a session change that says
// the session was lost or ended (codes 3 and 4) leaves the race for FrontendState and stops the
// list for the tick; an online race still under way (not finished with every player's result in)
// ends with the network-lost error popup, which the menus show (session_lost_popup.h). Other
// changes are dropped. The running race's watch first runs the session's per-tick car update
// (this machine's car samples out, the other machines' cars corrected); the others skip it: before
// the start the cars stand on the grid, and the pause menu's frozen race would pile up the
// corrections until it resumes. Main thread only.

#include "game/ui/state/task.h"

class GameSessionChangeMessage;
struct RaceData;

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
    void ReportLostOnlineRace(const GameSessionChangeMessage& change) const;

    const RaceData* m_race;
    eCarUpdate m_cars;
};
