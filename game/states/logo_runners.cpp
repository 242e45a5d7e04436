/*
 * Builds the logo state's runners from its services. The screen runner lists the logo screen step,
 * the controller and save-data steps when their factories are set, and the next-screen step, in
 * that order. The exit runner runs the optional save-data step before the step that requests the
 * start state. SetScreen stores a logo entry and looks up its image.
 */
#include "game/states/logo_runners.h"

#include "game/states/logo_steps.h"

LogoScreenSubState::LogoScreenSubState(const TaskList& current, LogoState& state)
    : TaskListRunner(current), m_state(state)
{
    OwnList()->Add(std::make_shared<LogoScreenStep>(state, *this));
    // Each optional step is added only when its factory is set; otherwise the list goes straight
    // on to the next step.
    if (state.Services().makeControllerStep)
        OwnList()->Add(state.Services().makeControllerStep());
    if (state.Services().makeSaveDataStep)
        OwnList()->Add(state.Services().makeSaveDataStep());
    OwnList()->Add(std::make_shared<NextLogoScreenStep>(state, *this));
}

void LogoScreenSubState::SetScreen(const LogoScreenEntry& entry)
{
    m_screen = entry;
    const auto& find = m_state.Services().findScreenImage;
    // Without a lookup service, or when the lookup finds nothing, the image is null.
    m_image = find ? find(entry.texturePath) : nullptr;
    // finished is cleared only when an image is found; otherwise it keeps its earlier value.
    if (m_image != nullptr)
        finished = false;
}

std::shared_ptr<TaskListRunner> BuildLogoExitSubState(const TaskList& current, LogoState& state)
{
    auto runner = std::make_shared<TaskListRunner>(current);
    if (state.Services().makeSaveDataStep)
        runner->OwnList()->Add(state.Services().makeSaveDataStep());
    runner->OwnList()->Add(std::make_shared<RequestStartStateStep>(state.Requests()));
    return runner;
}
