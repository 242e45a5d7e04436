#pragma once
// The error runner, "ErrorSubState": pushed on the state on top while an error popup shows, in
// place of the state's own list (menus, start page or race), which it saves. Its list: the
// controllers' update, PageNavigationSuspendStep, the state's error menu (when the state has
// one, its popup prepared), ErrorDrawStep, and the hold step that the popup's buttons mark. ErrorDrawStep draws one frame
// of the state's pages with the popup over them. InstallErrorPopupHost makes the
// ErrorPopupManager show and hide its popups this way. Main thread only.

#include "game/ui/state/task.h"
#include "game/ui/state/task_list.h"

#include <cstdint>
#include <memory>

class ErrorMenuControlManager;
class HoldStep;
class StateBase;

class ErrorSubState : public TaskListRunner {
public:
    // `errorMenu` may be null: the list then draws and updates the controllers only.
    ErrorSubState(const TaskList& current, const std::shared_ptr<ErrorMenuControlManager>& errorMenu);

    const std::shared_ptr<HoldStep>& Hold() const { return m_hold; }

private:
    std::shared_ptr<HoldStep> m_hold;
};

// Suspends the menu navigation of every controller's menu and pause contexts for the tick, so
// that a direction held or pressed while the popup shows, or in the tick a button closes it,
// does not move the page beneath once its list runs again.
class PageNavigationSuspendStep : public Task {
public:
    uint32_t Execute() override;
};

// Draws the pages of the state on top: StartState's start page or FrontendState's menus, then
// the popup of its error menu (GameState's alone); other states draw an empty frame.
class ErrorDrawStep : public Task {
public:
    uint32_t Execute() override;
};

// The error menu of StartState, FrontendState or GameState; null for any other state.
std::shared_ptr<ErrorMenuControlManager> ErrorMenuOf(StateBase& state);
// Pops the error runner of the state on top; false (nothing popped) when its top runner is
// none.
bool PopErrorSubState();
// The ErrorPopupManager's host from now on. The popups it shows and closes unanswered are
// written to the run report: "error popup <number> <text key> shown", "... closed".
void InstallErrorPopupHost();
// The run report's line for a popup's answer: "error popup <number> <text key> answered: button
// <1 or 2> <label>".
void ReportErrorPopupAnswer(int32_t error, bool button1, int32_t buttonKind);
