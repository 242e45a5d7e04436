/*
 * Keeps a state's current task list and the stack of runners that saved earlier lists. Pushes and
 * pops change the runner stack and the current list together.
 */
#include "game/ui/state/state_base.h"

StateBase::StateBase(std::string name) : m_name(std::move(name)) {}

StateBase::~StateBase()
{
    while (!m_runners.empty())
        m_runners.pop_back();
    m_taskList.reset();
}

void StateBase::Update()
{
    const std::shared_ptr<TaskList> list = m_taskList;
    list->Run();
}

void StateBase::PushTaskList()
{
    auto runner = std::make_shared<TaskListRunner>(*m_taskList);
    // The NullTask is added after the runner has taken the current list as its saved list, so it
    // lands in the runner's own list.
    runner->OwnList()->Add(std::make_shared<NullTask>());
    PushRunner(std::move(runner));
}

void StateBase::PushRunner(std::shared_ptr<TaskListRunner> runner)
{
    m_taskList = runner->OwnList();
    m_runners.push_back(std::move(runner));
}

void StateBase::PopTaskList()
{
    if (m_runners.empty())
        return;
    // The saved list is taken before the pop, while the runner that holds it is still on the
    // stack.
    m_taskList = m_runners.back()->SavedList();
    m_runners.pop_back();
}

void StateBase::ClearTaskLists()
{
    while (!m_runners.empty())
        PopTaskList();
    PushTaskList();
}
