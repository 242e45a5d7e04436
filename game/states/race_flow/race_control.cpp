/*
 * Turns the lead controller's car-control input into a pause or an early time-trial finish.
 * HandleRaceControlActions finds the controller slot, fetches that slot's CAR_CONTROL context and
 * takes the race mode from the current playlist race. It hands these to ReadRaceControlAction,
 * which decides, and then acts on the game state or the race data.
 */
#include "game/states/race_flow/race_control.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/current_race.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/systems/progress_system.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

namespace {


bool LeaderCompletedLap()
{
    const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName));
    // Reads the first of the progress system's entries; false with no system or no entries, and
    // one completed lap is enough.
    return progress != nullptr && !progress->Entries().empty() && progress->Entries().front().lapsCompleted >= 1;
}

}  // namespace

int32_t LeadControllerSlot()
{
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    // Slot 0 is used when there are no settings or no slots.
    return settings != nullptr && !settings->Slots.empty() ? settings->Slots.front().controllerSlot : 0;
}

RaceControlAction ReadRaceControlAction(const InputContext* carControl, uint32_t raceMode, bool leaderCompletedLap)
{
    if (carControl == nullptr)
        return RaceControlAction::kNone;
    // Pause is checked first, so a tick with both presses pauses and the finish press is dropped.
    if (WasActionPressed(*carControl, input_name::kPause))
        return RaceControlAction::kPause;
    if (WasActionPressed(*carControl, kTimeTrialFinishId) && raceMode == kRaceModeTimeTrial && leaderCompletedLap)
        return RaceControlAction::kFinishTimeTrial;
    return RaceControlAction::kNone;
}

void HandleRaceControlActions(GameState& state)
{
    GameSystem* system = GameSystem::Instance();
    if (system == nullptr || system->Controllers() == nullptr)
        return;
    const std::shared_ptr<InputContext> carControl =
        system->Controllers()->FindContext(LeadControllerSlot(), input_name::kCarControl);
    const PlaylistRace* race = CurrentRace();
    // With no current race the mode is standard, so the time-trial finish cannot fire.
    const uint32_t mode = race != nullptr ? race->settings.raceMode : kRaceModeStandard;
    // The && keeps LeaderCompletedLap from being looked up outside time trials.
    switch (ReadRaceControlAction(carControl.get(), mode, mode == kRaceModeTimeTrial && LeaderCompletedLap())) {
    case RaceControlAction::kPause: state.PushPauseSubState(); break;
    case RaceControlAction::kFinishTimeTrial:
        ReportRun("race time trial finished early");
        // Ending early zeroes the remaining time in the race data rather than changing state here.
        state.GetRaceData()->timeLeft = 0.0f;
        break;
    case RaceControlAction::kNone: break;
    }
}
