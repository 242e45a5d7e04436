#pragma once
// A task: one step of a game state's work (load a package, run a page's update, start the race).
// Task lists run their tasks in order each tick; what a task returns tells the list how to go on.
// Tasks are made on the heap and shared by every copy of the lists that hold them.

#include <cstdint>

// What a task's Execute returns to the list that runs it.
enum TaskResult : uint32_t {
    kTaskGoOn = 0,      // the step ran; on with the next task
    kTaskRestart = 1,   // run the list again from its first task, at once (never to wait: that is kTaskGoOn)
    kTaskDone = 2,      // the step is done for good; on with the next task
    kTaskStop = 3,      // stop the list here for this run
};

class Task {
public:
    virtual ~Task() = default;
    virtual uint32_t Execute() = 0;

    // 1 when made; a task done for good sets kTaskDone and from then on returns it at once.
    uint32_t GetStatus() const { return m_status; }

protected:
    void SetStatus(uint32_t status) { m_status = status; }

private:
    uint32_t m_status = 1;
};

// The task that does nothing and goes on.
class NullTask : public Task {
public:
    uint32_t Execute() override { return kTaskGoOn; }
};
