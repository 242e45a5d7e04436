#pragma once
// FrontendState: the top-level game state of the menus. Entering it pushes the loading runner,
// which reloads the menus' packages and then asks the state to switch to the menu runner; its
// update runs the current list and makes its error menu, with the popup built, when it has none;
// leaving it drops the runners, the error menu and every controller input context. The runners
// and the error menu come from the installed page builders (state_pages.h); without them the
// state idles. Main thread only.

#include "game/ui/state/state_base.h"

#include <memory>

class ErrorMenuControlManager;

class FrontendState : public StateBase {
public:
    static constexpr const char* kName = "FrontendState";

    // What entering the menus asks of the game application above the states: every profile's
    // presence set to the menus and the current profile's settings applied.
    using EnterHook = void (*)();

    FrontendState() : StateBase(kName) {}

    // The hook Enter runs after pushing the loading runner; null removes it.
    static void SetEnterHook(EnterHook hook) { s_enterHook = hook; }

    void Enter(uint32_t previousStateId) override;
    void Update() override;
    void Exit(uint32_t stateId) override;

    // The loading is done: the loading runner gives way to the menu runner.
    void SwitchToUpdateSubState();

    // Empty until the first update after entering.
    const std::shared_ptr<ErrorMenuControlManager>& ErrorMenu() const { return m_errorMenu; }
    // Empty until the loading is done.
    const std::shared_ptr<TaskListRunner>& MenuRunner() const { return m_menuRunner; }

private:
    static inline EnterHook s_enterHook = nullptr;

    std::shared_ptr<ErrorMenuControlManager> m_errorMenu;
    std::shared_ptr<TaskListRunner> m_menuRunner;
};
