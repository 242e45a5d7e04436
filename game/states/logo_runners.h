#pragma once
// The runners of LogoState: one screen runner per start-up screen (fade in, load, hold, fade
// out, then the next screen) and the end runner, which requests StartState.

#include "game/states/logo_state.h"
#include "game/ui/state/task_list.h"

#include <memory>

class LogoScreenRunner : public TaskListRunner {
public:
    // Its list: LogoScreenStep, the state's controller step when it has one, NextLogoScreenStep.
    LogoScreenRunner(const TaskList& current, LogoState& state);

    // Takes the screen's texture, kind, package and time.
    void SetUpLogoScreen(const StartupScreen& screen) { m_screen = screen; }
    const StartupScreen& Screen() const { return m_screen; }

    bool done = false;   // the screen has faded out

private:
    StartupScreen m_screen;
};

class LogoEndRunner : public TaskListRunner {
public:
    // Its list: RequestStartStateStep.
    LogoEndRunner(const TaskList& current, LogoState& state);
};
