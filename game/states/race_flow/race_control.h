#pragma once
// The race's control actions, read once per in-race tick from the CAR_CONTROL context of the
// lead controller: PAUSE pushes the pause runner; TIME_TRIAL_FINISH ends a time-trial run once
// its leader has completed a lap. A tick with both pressed only pauses. Main thread only.

#include "game/ui/base/game_input_names.h"

#include <cstdint>

class GameState;
class InputContext;

enum class RaceControlAction { kNone, kPause, kFinishTimeTrial };

// The lead controller: the first local player's controller slot; 0 without one.
int32_t LeadControllerSlot();

// A fresh press of PAUSE, else one of TIME_TRIAL_FINISH in a time trial (mode 2) whose leading
// car has completed a lap; kNone without a context.
RaceControlAction ReadRaceControlAction(const InputContext* carControl, uint32_t raceMode, bool leaderCompletedLap);

// Reads the action of the lead controller (the first local player's controller slot) and carries
// it out: the pause runner, or no race time left.
void HandleRaceControlActions(GameState& state);
