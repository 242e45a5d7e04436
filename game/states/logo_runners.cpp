#include "game/states/logo_runners.h"

#include "game/states/logo_steps.h"

LogoScreenRunner::LogoScreenRunner(const TaskList& current, LogoState& state) : TaskListRunner(current)
{
    OwnList()->Add(std::make_shared<LogoScreenStep>(state, *this));
    if (state.Services().makeControllerStep)
        OwnList()->Add(state.Services().makeControllerStep());
    OwnList()->Add(std::make_shared<NextLogoScreenStep>(state, *this));
}

LogoEndRunner::LogoEndRunner(const TaskList& current, LogoState& state) : TaskListRunner(current)
{
    OwnList()->Add(std::make_shared<RequestStartStateStep>(state.Requests()));
}
