/*
 * Constructs the clock task with its StandardRace bound to the game state's race data.
 */
#include "game/states/race_rules/standard_race_clock_task.h"

StandardRaceClockTask::StandardRaceClockTask(GameState& state) : RaceRulesTask(state, true), m_race(*state.GetRaceData())
{
}
