#pragma once
// RaceSessionWatchStep: a step of the running race's list that runs the session's per-tick car
// update (this machine's car samples out, the other machines' cars corrected) and watches the
// session: a session change that says the session was lost or ended (codes 3 and 4) leaves the race for
// FrontendState and stops the list for the tick; other changes are dropped. Main thread only.

#include "game/ui/state/task.h"

class RaceSessionWatchStep : public Task {
public:
    uint32_t Execute() override;
};
