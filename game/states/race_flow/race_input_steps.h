#pragma once
// The race's input contexts, built once while the race loads: CAR_CONTROL and FLY_BY_CONTROL on
// each of the eight controller slots, and the two debug contexts on CONTROLLER_1. They stay in
// the controller manager until the race is left.

#include "game/ui/state/task.h"

class ControllerManager;

// CAR_CONTROL, then FLY_BY_CONTROL, for CONTROLLER_1 to CONTROLLER_8 in turn.
void AddRaceInputContexts(ControllerManager& controllers);
// DEBUG_CONTROLS_KEYS and DEBUG_CONTROLS_PAD on CONTROLLER_1.
void AddDebugInputContexts(ControllerManager& controllers);

// Once: AddRaceInputContexts on the game's controllers.
class RaceInputContextsStep : public Task {
public:
    uint32_t Execute() override;
};

// Once: AddDebugInputContexts on the game's controllers.
class DebugInputContextsStep : public Task {
public:
    uint32_t Execute() override;
};
