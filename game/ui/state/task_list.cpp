#include "game/ui/state/task_list.h"

#include <cassert>

namespace {

// Far more restarts than any list needs in one run: beyond it a task restarts on every call.
[[maybe_unused]] constexpr uint32_t kMaxRestartsPerRun = 10000;

}  // namespace

uint32_t TaskList::Run()
{
    SetStatus(1);
    uint32_t result = kTaskGoOn;
    [[maybe_unused]] uint32_t restarts = 0;
    for (size_t i = 0; i < m_tasks.size();) {
        // Held while it runs: a task may change the list it runs in.
        const std::shared_ptr<Task> task = m_tasks[i];
        const uint32_t taskResult = task->Execute();
        if (taskResult == kTaskRestart) {
            assert(++restarts < kMaxRestartsPerRun && "a task restarts its list on every call; to wait, return kTaskGoOn");
            i = 0;
        } else if (taskResult == kTaskStop) {
            result = kTaskStop;
            break;
        } else {
            ++i;
        }
    }
    SetStatus(result);
    return result;
}

TaskListRunner::TaskListRunner(const TaskList& current) : m_savedList(std::make_shared<TaskList>(current)) {}
