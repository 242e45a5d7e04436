#pragma once
// "PAUSE_CONTROL": the input context of the pause pages, one per controller slot while the pause
// menu's input exists. Fourteen actions, each bound for the X360 and PS3 pads and, where it has
// a key, the keyboard; every binding is primary.

#include "engine/platform/input_context.h"

#include <cstdint>
#include <memory>

// A new context with new controls.
std::shared_ptr<InputContext> MakePauseControlContext();
// Adds a new context to the slot of the controller name ("CONTROLLER_1" to "CONTROLLER_8").
void AddPauseControlContext(uint32_t controllerId);
