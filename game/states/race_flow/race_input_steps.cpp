/*
 * Adds the race's input contexts to the game's controller manager through two task steps that each
 * run once. A step marks itself done even when no game system exists, in which case it adds
 * nothing.
 */
#include "game/states/race_flow/race_input_steps.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_names.h"
#include "game/ui/game_system.h"

namespace {

// Null when there is no GameSystem instance; otherwise the system's controller manager.
ControllerManager* Controllers()
{
    GameSystem* system = GameSystem::Instance();
    return system != nullptr ? system->Controllers().get() : nullptr;
}

}  // namespace

void AddRaceInputContexts(ControllerManager& controllers)
{
    for (uint32_t controller : input_name::kControllers) {
        controllers.AddContext(MakeCarControlContext(), controller);
        controllers.AddContext(MakeFlyByControlContext(), controller);
    }
}

void AddDebugInputContexts(ControllerManager& controllers)
{
    // Both debug contexts go only on the first controller in the list.
    controllers.AddContext(MakeDebugKeysContext(), input_name::kControllers[0]);
    controllers.AddContext(MakeDebugPadContext(), input_name::kControllers[0]);
}

uint32_t RaceInputContextsStep::Execute()
{
    // A done step returns at once, so repeated Execute calls never add the contexts a second time.
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    if (ControllerManager* controllers = Controllers())
        AddRaceInputContexts(*controllers);
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t DebugInputContextsStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    if (ControllerManager* controllers = Controllers())
        AddDebugInputContexts(*controllers);
    SetStatus(kTaskDone);
    return kTaskDone;
}
