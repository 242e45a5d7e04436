// The lead controller's step of UiControlManager::Update: BACK, START and the buttons of single
// pages. Each check reads the top page afresh, so a START that changes the page is followed by
// the checks against the new page.

#include "game/states/frontend/ui_control_manager.h"

#include "engine/platform/controller_manager.h"
#include "engine/online/leaderboard.h"
#include "game/app/game_content_system.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/quick_match.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/lobby_status.h"
#include "game/session/game/player_slots.h"
#include "game/session/game_session_manager.h"
#include "game/states/frontend/frontend_input_names.h"
#include "game/states/frontend/playlist_class.h"
#include "game/states/lobby_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"
#include "game/ui/user_interface_system.h"

#include <string>

namespace {

// Stored in the playlist's valueB when the track selection switches to standard races.
constexpr uint32_t kFullGridCars = 8;
// Stored in valueB for time trials.
constexpr uint32_t kTimeTrialCars = 1;
// The scope steps through 0, 1 and 2, then back to 0. From 0, the first SQUARE raises the event
// with 1.
constexpr int32_t kLeaderboardScopes = 3;
// Time-trial layouts 0 to 2 and 3 to 5 are paired: RB maps 1 to 4 and 4 back to 1.
constexpr int32_t kReversedLayouts = 3;

float LobbyCountdown()
{
    const GameSystem* game = GameSystem::Instance();
    // The result is 0 when there is no game system, no lobby state registered, or a state of
    // another type, where dynamic_cast yields null.
    const std::shared_ptr<StateBase> state = game != nullptr ? game->States().GetState(StringHash(LobbyState::kName)) : nullptr;
    const auto* lobby = dynamic_cast<const LobbyState*>(state.get());
    return lobby != nullptr ? lobby->Countdown() : 0.0f;
}

void InitialiseLocalPlayersAndLead(bool resetToLead)
{
    PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    if (players == nullptr)
        return;
    InitialiseLocalPlayers(*players);
    if (resetToLead) {
        // When narrowing to the lead, the first slot's join kind is kept, or 0 when there are no
        // slots.
        const int32_t kind = players->Slots.empty() ? 0 : players->Slots.front().joinKind;
        ResetToLeadPlayer(*players, LeadController(), kind);
    }
}

// The quick match's races in the run report: track, class and laps of each.
void ReportQuickMatch(const PlaylistSystem& playlist)
{
    std::string races;
    for (const PlaylistRace& race : playlist.Data.races)
        races += ", " + race.trackName + " " + race.settings.name + " " + std::to_string(race.settings.lapCount) + " laps";
    ReportRun("quick match drawn: %zu races%s", playlist.Data.races.size(), races.c_str());
}

// Drawn anew every tick while the quick-match page is on top. The page empties the playlist as it
// opens, so the first draw of each visit is the one reported.
void QuickMatchPlaylist()
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    const GameContentSystem* content = GameContentSystem::Instance();
    if (playlist != nullptr && content != nullptr) {
        // Emptiness is tested before the build, since the build fills the races.
        const bool firstDraw = playlist->Data.races.empty();
        BuildQuickMatchPlaylist(*playlist, content->Classes, content->Tracks);
        if (firstDraw)
            ReportQuickMatch(*playlist);
    }
    // The local players are set up every tick, without narrowing them to the lead.
    InitialiseLocalPlayersAndLead(false);
}

// LB on a leaderboard page: the platform's profile page of the selected row's user, unless the
// board is being read.
void ShowProfileOfSelectedRow()
{
    const GameStatsManager* stats = GameStatsManager::Instance();
    cLeaderboard* leaderboard = cLeaderboard::Instance();
    // Without the stats manager the row is -1, and any negative row shows nothing.
    const int32_t row = stats != nullptr ? stats->ProfileRow() : -1;
    if (row >= 0 && leaderboard != nullptr)
        leaderboard->ShowRowUser(row);
}

// TRIANGLE on the track selection: standard races of a full grid, or time trials alone.
void ToggleTrackSelectMode(bool standard)
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    const PlaylistRace* race = playlist != nullptr ? playlist->GetCurrentRace() : nullptr;
    if (race == nullptr)
        return;
    // The current race's settings, with only the mode replaced, are written back through
    // SetFirstRaceSettings.
    RaceSettings settings = race->settings;
    settings.raceMode = standard ? kRaceModeStandard : kRaceModeTimeTrial;
    playlist->Data.valueB = standard ? kFullGridCars : kTimeTrialCars;
    playlist->SetFirstRaceSettings(settings);
}

}  // namespace

// Returns true on the paths that end the lead's handling for this tick: a popup closed by BACK,
// the quick-match page, SQUARE on the search page and TRIANGLE on the championship page. It
// returns false after the leaderboard checks.
bool UiControlManager::LeadStep(int32_t controller, const InputContext& context)
{
    // The popup state is read before BACK runs, so a popup that BACK closes can be told from one
    // that was never shown.
    const bool popupShown = m_ui.popupActive;
    if (WasActionPressed(context, menu_action::kBack))
        LeadBack();
    if (popupShown && !m_ui.popupActive)
        return true;   // BACK closed the popup: the page beneath sees nothing of this tick
    // On the quick-match page, only BACK is handled, and the playlist is redrawn each tick.
    if (m_ui.GetCurrentPageId() == menu_page::kQuickmatch) {
        QuickMatchPlaylist();
        return true;
    }
    // START under a popup does nothing, so freePlayStartPressed is not raised while the track
    // popup is open.
    if (WasActionPressed(context, menu_action::kStart) && !m_ui.popupActive)
        LeadStart(controller);
    if (m_ui.GetCurrentPageId() == menu_page::kTrackSelect && WasActionPressed(context, menu_action::kTriangle)) {
        // The static flag is flipped first, and its new value chooses the mode that is written.
        s_trackSelectStandardMode = !s_trackSelectStandardMode;
        ToggleTrackSelectMode(s_trackSelectStandardMode);
    }
    if (m_ui.popupActive && (m_ui.popupPageId == menu_page::kTrackPopup || m_ui.popupPageId == menu_page::kMultiTrackPopup) &&
        WasActionPressed(context, menu_action::kSquare))
        RaiseFrontendEvent("toggleTrackReverse");
    if (!m_ui.popupActive && m_ui.GetCurrentPageId() == menu_page::kLobby) {
        if (WasActionPressed(context, menu_action::kTriangle))
            PlayPressSound(m_ui.PressSelectedButton(controller));
        if (WasActionPressed(context, menu_action::kAccept)) {
            // The flag is set and the sound picked by LobbyAccept from the lobby's current
            // countdown, which is 0 without a lobby state.
            m_lobbyAccept = true;
            PlayUiSound(static_cast<int32_t>(LobbyAccept(LobbyCountdown())));
        }
    }
    // The page is read again here, because START above may have changed it.
    const uint32_t page = m_ui.GetCurrentPageId();
    if (page == menu_page::kSearch && WasActionPressed(context, menu_action::kSquare)) {
        RaiseFrontendEvent("activateRaceInfoPopupPage");
        return true;
    }
    if (page == menu_page::kChampionshipSelect && WasActionPressed(context, menu_action::kTriangle)) {
        RaiseFrontendEvent("showChampionshipAISetup");
        return true;
    }
    LeadLeaderboards(context);
    return false;
}

void UiControlManager::LeadBack()
{
    const uint32_t page = m_ui.GetCurrentPageId();
    // Under a popup, only the events are raised. Closing is left to the page's script, and the
    // page beneath does not change.
    if (m_ui.popupActive) {
        RaiseFrontendEvent("backPageClear");
        RaiseFrontendEvent("backPageClearFinished");
    } else if (page == menu_page::kLobby) {
        // BACK in the lobby leaves the game session instead of going back a page.
        if (GameSessionManager* sessions = GameSessionManager::Instance())
            LeaveGameSession(*sessions, 0);
    } else if (!m_tutorialShowing && page != menu_page::kCareerEnd) {
        RaiseFrontendEvent("backPageClear");
        m_ui.GoBackWithSound();
        RaiseFrontendEvent("backPageClearFinished");
        // After going back, no player is left marked as choosing a car.
        s_carSelectPlayerIndex = kNoCarSelectPlayer;
    }
}

void UiControlManager::LeadStart(int32_t controller)
{
    const uint32_t page = m_ui.GetCurrentPageId();
    if (page == menu_page::kFreeplaySetup) {
        RaiseFrontendEvent("freePlayStartPressed");
        // It returns before the accept sound, so START on this page plays none.
        return;
    }
    // START on any other page does nothing and plays no sound.
    if (page != menu_page::kPlaylist)
        return;
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    // Without a playlist, the single-player branch is taken.
    const uint32_t gameType = playlist != nullptr ? playlist->Data.valueA : PlaylistClass::kSingle;
    if (gameType == PlaylistClass::kMultiplayer) {
        m_ui.changeToPage(menu_page::kMultiCarSelect);
        InitialiseLocalPlayersAndLead(true);
        RaiseFrontendEvent("joinPlayer1");
        RaiseFrontendEvent("displayMultiplayerCarSelect");
    } else if (gameType == PlaylistClass::kOnline) {
        InitialiseLocalPlayersAndLead(false);
        RaiseFrontendEvent("startHost");
    } else {
        m_ui.changeToPage(menu_page::kCarSelect);
        const PlaylistRace* race = playlist != nullptr ? playlist->GetCurrentRace() : nullptr;
        // The group is "player" followed by the current race's settings name, or "player" alone
        // when there is no race.
        const std::string group = "player" + (race != nullptr ? race->settings.name : std::string());
        m_ui.setPageGroupId(menu_page::kCarSelect, controller, StringHash(group.c_str()));
    }
    // Each of the three playlist branches ends with the accept sound.
    PlayUiSound(kAcceptSound);
}

void UiControlManager::LeadLeaderboards(const InputContext& context)
{
    const uint32_t page = m_ui.GetCurrentPageId();
    if ((page == menu_page::kDriverScore || page == menu_page::kTimeLeaderboard) &&
        WasActionPressed(context, menu_action::kButtonLb))
        ShowProfileOfSelectedRow();
    if (page == menu_page::kDriverScore && WasActionPressed(context, menu_action::kSquare)) {
        m_driverScoreScope = (m_driverScoreScope + 1) % kLeaderboardScopes;
        RaiseFrontendEvent("switchLeaderboardGlobal", m_driverScoreScope);
    }
    // The remaining checks apply only to the time leaderboard.
    if (page != menu_page::kTimeLeaderboard)
        return;
    if (WasActionPressed(context, menu_action::kSquare)) {
        m_timeLeaderboardScope = (m_timeLeaderboardScope + 1) % kLeaderboardScopes;
        RaiseFrontendEvent("switchTimeLeaderboardGlobal", m_timeLeaderboardScope);
    }
    GameContentSystem* content = GameContentSystem::Instance();
    // Without the content system, class and layout changes are skipped, but the scope switch above
    // has already run.
    if (content == nullptr)
        return;
    if (WasActionPressed(context, menu_action::kTriangle))
        content->NextLeaderboardClass();
    if (context.NavigationLeft())
        content->PreviousLeaderboardLayout();
    if (context.NavigationRight())
        content->NextLeaderboardLayout();
    if (WasActionPressed(context, menu_action::kButtonRb)) {
        int32_t& layout = content->LeaderboardTimeTrialModeIndex;
        // Moves between a layout and its partner three places away, so that two presses return to
        // the start.
        layout = layout < kReversedLayouts ? layout + kReversedLayouts : layout - kReversedLayouts;
    }
}
