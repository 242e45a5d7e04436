// Car selection of UiControlManager: the local players choose their cars one after another; in a
// multiplayer playlist the choosing player's pad rumbles. After the last player the tutorial of
// the race's mode shows, unless it was seen, and otherwise the game session starts. Showing a
// tutorial and each tutorial mark it grants go to the run report.

#include "game/states/frontend/ui_control_manager.h"

#include "engine/platform/controller_manager.h"
#include "game/frontend/current_race.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/unlock_manager.h"
#include "game/frontend/unlock_table.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/states/frontend/frontend_input_names.h"
#include "game/states/frontend/playlist_class.h"
#include "game/ui/state/run_report.h"

#include <string>

namespace {

constexpr int32_t kTutorialGeneralSeen = 75;
constexpr int32_t kTutorialTimeTrialSeen = 76;
constexpr int32_t kTutorialEliminationSeen = 77;
// The errors shown when the race's session is not hosted: "#failed to load|" for a race on this
// machine, "S_NOTONLINE_WARNING" for an online one.
constexpr int32_t kRaceNotStartedError = 8;
constexpr int32_t kNotOnlineError = 10;

int32_t UsedSlots()
{
    const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    return players != nullptr ? int32_t(players->Slots.size()) : 0;
}

bool InMultiplayerPlaylist()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    return playlist != nullptr && playlist->Data.valueA == PlaylistClass::kMultiplayer;
}

// The current race's mode; standard without a race.
uint32_t CurrentRaceMode()
{
    const PlaylistRace* race = CurrentRace();
    return race != nullptr ? race->settings.raceMode : kRaceModeStandard;
}

struct ModeTutorial {
    int32_t mark;       // the unlock that marks it seen
    const char* name;   // as the run report names it
};

// The mode's own tutorial; the general one for the other modes.
ModeTutorial TutorialOfMode(uint32_t mode)
{
    if (mode == kRaceModeElimination)
        return {kTutorialEliminationSeen, "Elimination"};
    if (mode == kRaceModeTimeTrial)
        return {kTutorialTimeTrialSeen, "TimeTrial"};
    return {kTutorialGeneralSeen, "General"};
}

void UnlockTutorialMark(cUnlockManager& unlocks, int32_t mark)
{
    if (unlocks.IsUnlocked(mark))
        return;
    unlocks.Unlock(mark);
    if (unlocks.IsUnlocked(mark))
        ReportRun("unlock %d %s", mark, std::string(unlock::Name(mark)).c_str());
}

}  // namespace

// A refusal (a session still open, a network that does not open, match-making refusing) is named
// and shown: the player stays on the page, told that the race did not start, rather than
// pressing on without an answer.
void UiControlManager::HostRaceSession()
{
    GameSessionManager* sessions = GameSessionManager::Instance();
    if (sessions == nullptr)
        return;
    const bool online = PlaylistClass::GameType() == PlaylistClass::kOnline;
    if (online ? HostGameSession(*sessions) : HostLocalGameSession(*sessions))
        return;
    ReportRun("race session not hosted");
    ErrorPopupManager::GetInstance().ShowError(online ? kNotOnlineError : kRaceNotStartedError);
}

void UiControlManager::FirstPageCarSelect()
{
    SelectCarOfPlayer(0);
}

void UiControlManager::NextPageCarSelect()
{
    SelectCarOfPlayer(s_carSelectPlayerIndex + 1);
}

void UiControlManager::SelectCarOfPlayer(int32_t index)
{
    s_carSelectPlayerIndex = index;
    if (index < UsedSlots()) {
        ApplyCarSelectPlayer();
        return;
    }
    s_carSelectPlayerIndex = kNoCarSelectPlayer;
    ApplyCarSelectPlayer();
    FinishCarSelect();
}

void UiControlManager::ApplyCarSelectPlayer()
{
    int32_t argument = 0;
    if (InMultiplayerPlaylist()) {
        argument = s_carSelectPlayerIndex + 1;
        if (ControllerManager* controllers = GameControllers())
            ApplyCarSelectRumble(*controllers);
    }
    RaiseFrontendEvent("setCarSelectPlayerIndex", argument);
}

void UiControlManager::ApplyCarSelectRumble(ControllerManager& controllers)
{
    if (s_carSelectPlayerIndex == kNoCarSelectPlayer) {
        m_rumbleTimer = 0.0f;
        for (int32_t i = 0; i < kMenuControllers; ++i) {
            if (const std::shared_ptr<InputContext> context = controllers.FindContext(i, input_name::kNavigationControl))
                context->SetOutputValue(input_name::kRumbleLow, 0.0f);
        }
        controllers.ClearDeviceOutputs();
        return;
    }
    const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    if (players == nullptr || size_t(s_carSelectPlayerIndex) >= players->Slots.size())
        return;
    const int32_t controller = players->Slots[size_t(s_carSelectPlayerIndex)].controller;
    if (const std::shared_ptr<InputContext> context = controllers.FindContext(controller, input_name::kNavigationControl))
        context->SetOutputValue(input_name::kRumbleLow, 1.0f);
    m_rumbleTimer = kRumbleSeconds;
}

void UiControlManager::FinishCarSelect()
{
    const cUnlockManager* unlocks = cUnlockManager::Instance();
    const uint32_t mode = CurrentRaceMode();
    const bool seen = unlocks != nullptr && unlocks->IsUnlocked(TutorialOfMode(mode).mark);
    if (seen)
        HostRaceSession();
    else
        ShowTutorial();
}

void UiControlManager::ShowTutorial()
{
    ReportRun("tutorial %s shown", TutorialOfMode(CurrentRaceMode()).name);
    RaiseFrontendEvent("showTutorial");
    m_tutorialShowing = true;
}

void UiControlManager::TutorialSeen()
{
    if (cUnlockManager* unlocks = cUnlockManager::Instance()) {
        UnlockTutorialMark(*unlocks, kTutorialGeneralSeen);
        UnlockTutorialMark(*unlocks, TutorialOfMode(CurrentRaceMode()).mark);
    }
    HostRaceSession();
    m_tutorialShowing = false;
}
