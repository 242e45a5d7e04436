#pragma once
// RaceSessionWatchStep: a step of the running race's list that runs the session's per-tick car
// update (this machine's car samples out, the other machines' cars corrected) and watches the
// session: a session change that says the session was lost or ended (codes 3 and 4) leaves the
// race for FrontendState and stops the list for the tick; an online race still under way (not
// finished with every player's result in) ends with the network-lost error popup, which the menus
// show (session_lost_popup.h). Other changes are dropped. Main thread only.

#include "game/ui/state/task.h"

class GameSessionChangeMessage;
struct RaceData;

class RaceSessionWatchStep : public Task {
public:
    // `race`: the race's data, which says whether its results are in; null counts as under way.
    explicit RaceSessionWatchStep(const RaceData* race = nullptr) : m_race(race) {}

    uint32_t Execute() override;

private:
    void ReportLostOnlineRace(const GameSessionChangeMessage& change) const;

    const RaceData* m_race;
};
