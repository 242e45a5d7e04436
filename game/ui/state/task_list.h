#pragma once
// Task lists and their runners. A task list runs its tasks in order every time it is run and is
// itself a task, so lists nest. A runner is an entry of a state's stack of task lists: it keeps
// a copy of the list that was current when it was pushed and supplies its own list until it is
// popped (StateBase::PushTaskList). The sub-states of the game derive from TaskListRunner and
// fill its own list.

#include "game/ui/state/task.h"

#include <cstdint>
#include <memory>
#include <vector>

class TaskList : public Task {
public:
    TaskList() = default;
    // The same status and the same task objects.
    TaskList(const TaskList&) = default;
    TaskList& operator=(const TaskList&) = delete;

    uint32_t Execute() override { return Run(); }

    // Runs the tasks from the first: a kTaskRestart starts again from the first task at once, a
    // kTaskStop ends the run; any other result goes on. Returns kTaskStop when a task stopped the
    // list, else kTaskGoOn. The status is 1 while it runs, then the result. Debug builds assert
    // that a run does not restart without end.
    uint32_t Run();

    void Add(std::shared_ptr<Task> task) { m_tasks.push_back(std::move(task)); }
    const std::vector<std::shared_ptr<Task>>& Tasks() const { return m_tasks; }

private:
    std::vector<std::shared_ptr<Task>> m_tasks;
};

class TaskListRunner {
public:
    // Saves a copy of the current list (same status, same tasks); its own list starts empty.
    explicit TaskListRunner(const TaskList& current);
    virtual ~TaskListRunner() = default;
    TaskListRunner(const TaskListRunner&) = delete;
    TaskListRunner& operator=(const TaskListRunner&) = delete;

    const std::shared_ptr<TaskList>& SavedList() const { return m_savedList; }
    const std::shared_ptr<TaskList>& OwnList() const { return m_ownList; }

private:
    std::shared_ptr<TaskList> m_savedList;
    std::shared_ptr<TaskList> m_ownList = std::make_shared<TaskList>();
};
