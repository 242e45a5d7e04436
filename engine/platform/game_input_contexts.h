#pragma once
// The input contexts the game states build, each bound for the three pad and keyboard kinds.
// Every call makes a new context with new controls, so each slot gets its own.

#include "engine/platform/input_context.h"

#include <memory>

// "CAR_CONTROL": the car's ACCELERATE, BOOST, BRAKE and STEERING with their alternatives, the
// race's buttons, and the outputs RUMBLE_LOW and RUMBLE_HIGH.
std::shared_ptr<InputContext> MakeCarControlContext();
// "FLY_BY_CONTROL": FLY_BY_EXIT and PAUSE.
std::shared_ptr<InputContext> MakeFlyByControlContext();
// "NAVIGATION_CONTROL" of the race-end pages: the movement actions and the page buttons.
std::shared_ptr<InputContext> MakeNavigationControlContext();
// "DEBUG_CONTROLS_KEYS" and "DEBUG_CONTROLS_PAD": the developer's keys and pad buttons (camera
// data reload, editor controller, state exit, vehicle data reload, car removal); the race reads
// none of them.
std::shared_ptr<InputContext> MakeDebugKeysContext();
std::shared_ptr<InputContext> MakeDebugPadContext();
