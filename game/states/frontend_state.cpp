/*
 * Enter, Update, SwitchToUpdateSubState and Exit of the menus' state delegate the building of
 * runners and the error menu to the installed StatePages.
 */
#include "game/states/frontend_state.h"

#include "game/states/state_pages.h"

void FrontendState::Enter(uint32_t)
{
    PopTaskList();
    StatePages* pages = GetStatePages();
    // Without page builders a task list is still pushed, so the state has one to run.
    if (pages == nullptr)
        PushTaskList();
    else
        PushRunner(pages->MakeFrontendLoadingRunner(*this));
    if (s_enterHook != nullptr)
        s_enterHook();
}

void FrontendState::Update()
{
    StateBase::Update();
    StatePages* pages = GetStatePages();
    // The error menu is built once, on the first update that finds the builders; later updates
    // keep it.
    if (m_errorMenu == nullptr && pages != nullptr) {
        m_errorMenu = pages->MakeErrorMenu();
        pages->PrepareErrorMenu(*m_errorMenu);
    }
}

void FrontendState::SwitchToUpdateSubState()
{
    StatePages* pages = GetStatePages();
    if (pages == nullptr)
        return;
    PopTaskList();
    // The runner is kept so MenuRunner can return it after loading.
    m_menuRunner = pages->MakeFrontendUpdateRunner(*this);
    PushRunner(m_menuRunner);
}

void FrontendState::Exit(uint32_t)
{
    // The task lists are cleared before the runners are dropped, and the controller contexts are
    // reset last.
    ClearTaskLists();
    m_errorMenu.reset();
    m_menuRunner.reset();
    if (StatePages* pages = GetStatePages())
        pages->ResetControllers();
}
