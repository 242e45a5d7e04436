#include "game/ui/state/task_list.h"

void TaskList::Run()
{
    m_status = Status::Running;
    for (const std::shared_ptr<Task>& task : m_tasks)
        task->Run();
}
