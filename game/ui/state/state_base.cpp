#include "game/ui/state/state_base.h"

#include "engine/platform/string_hash.h"

StateBase::StateBase(std::string name) : m_name(std::move(name)), m_id(StringHash(m_name)) {}

void StateBase::Update()
{
    m_taskList->Run();
}

void StateBase::PushTaskList(uint32_t runnerId)
{
    m_runners.push_back({runnerId, std::move(m_taskList)});
    m_taskList = std::make_shared<TaskList>();
}

void StateBase::PopTaskList()
{
    if (m_runners.empty())
        return;
    m_taskList = std::move(m_runners.back().savedList);
    m_runners.pop_back();
}
