#pragma once
// The base of the game states. A state is registered with the state machine under the string id
// of its name; while it is on the machine's stack it is active, and it is updated every tick
// unless paused. Its work is its current task list; PushTaskList puts the list aside for a new,
// empty one (a sub-state such as a pause or a loading sequence), PopTaskList brings it back.

#include "game/ui/state/task_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StateBase {
public:
    explicit StateBase(std::string name);
    virtual ~StateBase() = default;

    // Runs the current task list.
    virtual void Update();
    virtual void Enter() {}
    virtual void Exit() {}
    virtual void Pause() { m_paused = true; }
    virtual void Resume() { m_paused = false; }

    // Saves the current list in a runner of that id pushed on the stack; a new, empty list
    // becomes current.
    void PushTaskList(uint32_t runnerId);
    // The list saved by the top runner becomes current again and the runner is popped; nothing
    // when the stack is empty.
    void PopTaskList();

    const std::string& Name() const { return m_name; }
    uint32_t Id() const { return m_id; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool IsPaused() const { return m_paused; }
    TaskList& CurrentTaskList() { return *m_taskList; }
    const std::vector<TaskListRunner>& SavedTaskLists() const { return m_runners; }

private:
    std::string m_name;
    uint32_t m_id;
    bool m_active = false;
    bool m_paused = false;
    std::shared_ptr<TaskList> m_taskList = std::make_shared<TaskList>();
    std::vector<TaskListRunner> m_runners;
};
