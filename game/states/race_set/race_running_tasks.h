#pragma once
// The tasks of a running race's task list, each run once per game tick, in the order
// AddRaceRunningTasks appends them: the physics step (the physics system's update, its post-step
// pass over the cars and wheels, then the spatial system's update), the race AI, the race tick
// (the local players' car controls, then the race systems' updates of UpdateRaceTickSystems) and
// the race progress. A system that is not filed is skipped. Main thread only.

#include "game/ui/state/task_list.h"

#include <cstdint>

// The physics step of the tick and the spatial system after it.
class RacePhysicsTask : public Task {
public:
    uint32_t Execute() override;
};

// The update of the race system filed under the name.
class RaceSystemTask : public Task {
public:
    explicit RaceSystemTask(const char* name);
    uint32_t Execute() override;

private:
    uint32_t m_id;
};

// The local players' car controls into their cars, then the race tick's system updates.
class RaceTickTask : public Task {
public:
    uint32_t Execute() override;
};

void AddRaceRunningTasks(TaskList& list);
