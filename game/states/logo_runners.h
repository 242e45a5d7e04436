#pragma once
// The runners of LogoState: one LogoScreenSubState per start-up screen (fade in, load, hold,
// fade out, then the next screen) and the exit runner, which requests StartState.

#include "game/states/logo_state.h"
#include "game/ui/state/task_list.h"

#include <memory>

class LogoScreenSubState : public TaskListRunner {
public:
    // Its list: LogoScreenStep, the state's controller and save-data steps when it has them,
    // NextLogoScreenStep.
    // Finished until SetScreen finds the screen's image.
    LogoScreenSubState(const TaskList& current, LogoState& state);

    // Takes the entry and looks its image up; without the image the screen stays finished, so
    // the list's first run moves on to the next screen without a fade.
    void SetScreen(const LogoScreenEntry& entry);
    const LogoScreenEntry& Screen() const { return m_screen; }
    // Null while no image was found.
    const LogoScreenImage* Image() const { return m_image.get(); }

    bool finished = true;   // the screen has faded out, or has no image

private:
    const LogoState& m_state;
    LogoScreenEntry m_screen;
    std::shared_ptr<LogoScreenImage> m_image;
};

// The runner after the last screen; its list: the state's save-data step when it has one,
// RequestStartStateStep.
std::shared_ptr<TaskListRunner> BuildLogoExitSubState(const TaskList& current, LogoState& state);
