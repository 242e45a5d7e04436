#pragma once
// RaceRulesTask: the base of the race modes' rules tasks in the race runner's list. Every tick
// the race record's finish countdown runs once the race finished; while the race still runs, the
// progress system and then the mode's rules run. The standard, elimination and time-trial tasks
// set the game's race-running flag (the sound listener follows the race cameras while it is set);
// destroying such a task clears it. The task always goes on. Main thread only.

#include "game/ui/state/task.h"

class GameState;

class RaceRulesTask : public Task {
public:
    // `setsRaceRunning`: false for the hot-spot task, which leaves the flag alone.
    RaceRulesTask(GameState& state, bool setsRaceRunning);
    ~RaceRulesTask() override;

    uint32_t Execute() override;

protected:
    // The mode's rules for this tick, after the progress system's update.
    virtual void RunRules(float dt) = 0;

    GameState& m_state;

private:
    bool m_setsRaceRunning;
};
