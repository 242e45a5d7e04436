#pragma once
// StartState: the top-level game state of the start page. Entering it replaces its runner with
// the start page's runner and makes its error menu; leaving it drops both and every controller
// input context, since the next state's runners add their own. The runner and the error menu
// come from the installed page builders (state_pages.h); without them the state idles.
// Main thread only.

#include "game/ui/state/state_base.h"

#include <memory>

class ErrorMenuControlManager;

class StartState : public StateBase {
public:
    static constexpr const char* kName = "StartState";

    StartState() : StateBase(kName) {}

    void Enter(uint32_t previousStateId) override;
    void Exit(uint32_t stateId) override;

    // True once the state has been entered.
    bool WasEntered() const { return m_entered; }
    // Empty while the state is not entered.
    const std::shared_ptr<ErrorMenuControlManager>& ErrorMenu() const { return m_errorMenu; }
    const std::shared_ptr<TaskListRunner>& StartRunner() const { return m_startRunner; }

private:
    bool m_entered = false;
    std::shared_ptr<ErrorMenuControlManager> m_errorMenu;
    std::shared_ptr<TaskListRunner> m_startRunner;
};
