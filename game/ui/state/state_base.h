#pragma once
// The base of the top-level game states. The state machine enters a state when it comes on its
// stack (active from then until it exits), pauses it while another state lies over it and
// resumes it when that one leaves; each tick it updates the active states that are not paused.
// A state's work is its current task list, run by Update. PushTaskList or PushRunner put the list
// aside in a runner on the state's stack and run the runner's own list instead; PopTaskList
// brings the saved list back. Main thread only.

#include "game/ui/state/task_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StateBase {
public:
    explicit StateBase(std::string name);
    // Releases the runners, the top first, then the current list.
    virtual ~StateBase();
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    // Runs the current task list, holding it, so that a task may replace it while it runs.
    virtual void Update();
    // The state comes on the stack; the id of the state that was on top, or kNullStateId.
    virtual void Enter(uint32_t /*previousStateId*/) {}
    // The state leaves the stack: by a change, the id of the state that replaces it (called while
    // it is still on top); by a pop, its own id (called once it is off the stack).
    virtual void Exit(uint32_t /*stateId*/) {}
    // A state is pushed over it; its id.
    virtual void Pause(uint32_t /*pushedStateId*/) {}
    // The state over it was popped; its id.
    virtual void Resume(uint32_t /*poppedStateId*/) {}

    // Pushes a runner whose own list holds one NullTask: the state idles until PopTaskList.
    void PushTaskList();
    // Pushes the runner and makes its own list current.
    void PushRunner(std::shared_ptr<TaskListRunner> runner);
    // The top runner's saved list becomes current and the runner leaves the stack; nothing when
    // the stack is empty.
    void PopTaskList();
    // Pops every runner, then pushes an idle one: how a state that leaves drops its work.
    void ClearTaskLists();

    const std::string& Name() const { return m_name; }
    bool IsActive() const { return m_active; }
    bool IsPaused() const { return m_paused; }
    const std::shared_ptr<TaskList>& CurrentTaskList() const { return m_taskList; }
    void SetCurrentTaskList(std::shared_ptr<TaskList> list) { m_taskList = std::move(list); }
    // Last = top.
    const std::vector<std::shared_ptr<TaskListRunner>>& Runners() const { return m_runners; }

private:
    friend class StateMachine;  // sets the flags

    std::string m_name;
    bool m_active = false;
    bool m_paused = false;
    std::shared_ptr<TaskList> m_taskList = std::make_shared<TaskList>();
    std::vector<std::shared_ptr<TaskListRunner>> m_runners;
};
