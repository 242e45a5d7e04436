#include "game/states/start_state.h"

#include "game/states/state_pages.h"

void StartState::Enter(uint32_t)
{
    m_entered = true;
    PopTaskList();
    // The previous start page goes first: its Lua state is closed and "uistart" unloaded before
    // the new page loads and makes them again.
    m_startRunner.reset();
    StatePages* pages = GetStatePages();
    if (pages == nullptr) {
        PushTaskList();
        return;
    }
    std::shared_ptr<TaskListRunner> runner = pages->MakeStartPageRunner(*this);
    PushRunner(runner);
    m_errorMenu = pages->MakeErrorMenu();
    m_startRunner = std::move(runner);
}

void StartState::Exit(uint32_t)
{
    ClearTaskLists();
    m_errorMenu.reset();
    m_startRunner.reset();
    if (StatePages* pages = GetStatePages())
        pages->ResetControllers();
}
