#pragma once
// The input contexts the game states build, each bound for the three pad and keyboard kinds.
// Every call makes a new context with new controls, so each slot gets its own.

#include "engine/platform/input_context.h"

#include <cstdint>
#include <memory>
#include <span>

// One action's inputs per device kind; 0 where the kind has no binding.
struct cActionBindings {
    uint32_t action;
    uint32_t x360Pad;
    uint32_t ps3Pad;
    uint32_t keyboard;
};

// A context of that name with one control per row, fed by the row's bindings: the input actions
// in row order, then the output actions.
std::shared_ptr<InputContext> MakeInputContext(uint32_t nameId, std::span<const cActionBindings> inputs,
                                               std::span<const cActionBindings> outputs = {});
// RUMBLE_LOW and RUMBLE_HIGH bound to both pad kinds' LOW_RUMBLE and HIGH_RUMBLE.
std::span<const cActionBindings> RumbleOutputBindings();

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
