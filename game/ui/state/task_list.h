#pragma once
// Task lists: what a game state runs. A task is one step of a state's work (load the track,
// run the race tick, show a page); a task list runs its tasks in order every time it runs.
// A task-list runner keeps a list that a state has put aside (see StateBase::PushTaskList).

#include <cstdint>
#include <memory>
#include <vector>

class Task {
public:
    virtual ~Task() = default;
    virtual void Run() = 0;
};

class TaskList {
public:
    enum class Status : int32_t { Idle, Running };

    void Add(std::shared_ptr<Task> task) { m_tasks.push_back(std::move(task)); }
    // Marks the list running and runs its tasks in order.
    void Run();

    Status GetStatus() const { return m_status; }
    const std::vector<std::shared_ptr<Task>>& Tasks() const { return m_tasks; }

private:
    Status m_status = Status::Idle;
    std::vector<std::shared_ptr<Task>> m_tasks;
};

// The stack entry of a state's saved task lists: its id and the list it saved.
struct TaskListRunner {
    uint32_t id = 0;
    std::shared_ptr<TaskList> savedList;
};
