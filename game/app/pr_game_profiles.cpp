// cPRGame's handlers of the profile system, of saving and of the application's focus, and the
// profile selection at the start page.

#include "engine/core/app/stub.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/online/profile_system.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/app_hooks.h"
#include "game/app/player_statistics_refresh.h"
#include "game/app/pr_game.h"
#include "game/app/presence_values.h"
#include "game/app/profile_loaded.h"
#include "game/app/profile_settings.h"
#include "game/app/user_settings.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/pending_errors.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/states/logo_state.h"
#include "game/states/start_state.h"
#include "game/ui/game_system.h"
#include "game/ui/saving_icon.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int32_t kNotOnlineLeaderboardError = 1;
constexpr int32_t kUnsupportedCharactersError = 3;
constexpr int32_t kStorageWriteError = 5;
constexpr int32_t kStorageRemovedError = 6;
constexpr int32_t kStorageFullError = 7;
constexpr float kAutosaveWarningSeconds = 5.0f;
constexpr const char* kSafeMode = "safemode";

// Null when no profile system exists; callers pass the result to ProfileHas or test it for null,
// so a missing system reads as a missing profile.
cPlayerProfile* ProfileAt(int32_t index)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return profiles != nullptr ? profiles->Profile(index) : nullptr;
}

bool ProfileHas(const cPlayerProfile* profile, uint32_t flags)
{
    // True only when every bit of flags is set: asking for kLoaded | kOnline of a profile with
    // only kLoaded gives false. A null profile has no flags, so callers need no separate null
    // check.
    return profile != nullptr && (profile->stateFlags & flags) == flags;
}

// DropProfileSelection passes -1 here so that no profile stays current; nothing happens without a
// profile system.
void MakeProfileCurrent(int32_t index)
{
    if (cProfileSystem* profiles = cProfileSystem::Instance())
        profiles->SetCurrentProfile(index);
}

uint32_t TopStateId()
{
    const GameSystem* game = GameSystem::Instance();
    // 0 without a game system; callers only compare the result with StringHash of a state's name.
    return game != nullptr ? game->States().GetCurrentStateId() : 0;
}

void RequestStateChange(const char* name)
{
    // Only queues a change request on the game system's state stack; the state does not change
    // inside this call, and nothing is queued without a game system.
    if (GameSystem* game = GameSystem::Instance())
        game->States().Requests().PushBack({StateRequest::kChange, StringHash(name), 0.0f});
}

// The message's values: the profile index, then (events 13 and 14) the success truth.
int32_t MessageProfile(const cMessage& message)
{
    const auto* arguments = static_cast<const cVariantStack*>(message.payload.Get());
    // -1 when the payload or its first value is missing.
    return arguments != nullptr && arguments->Count() >= 1 ? *static_cast<const int32_t*>(arguments->ValueAt(0)) : -1;
}

bool MessageTruth(const cMessage& message)
{
    const auto* arguments = static_cast<const cVariantStack*>(message.payload.Get());
    // False when the second value is missing, so a save event without one is handled by
    // OnSaveFinished as a failed save.
    return arguments != nullptr && arguments->Count() >= 2 && *static_cast<const bool*>(arguments->ValueAt(1));
}

bool HasCommandLineArgument(const char* wanted)
{
    // Whole, case-sensitive match of one argument: "SafeMode" or "-safemode" do not match
    // "safemode".
    const cStub* stub = cStub::Instance();
    if (stub == nullptr)
        return false;
    for (int32_t i = 0; i < stub->Arguments.Count(); ++i) {
        if (std::strcmp(stub->Arguments[i].CStr(), wanted) == 0)
            return true;
    }
    return false;
}

}  // namespace

void cPRGame::OnProfileEvent(cObject* receiver, const cMessage& message)
{
    auto& game = *static_cast<cPRGame*>(receiver);
    const int32_t index = MessageProfile(message);
    // The receiver is the cPRGame that subscribed. The event kind is in type.b; kinds not listed
    // here are ignored.
    switch (message.type.b) {
    case cProfileSystem::kEventMadeCurrent: game.OnProfileMadeCurrent(index); break;
    case cProfileSystem::kEventLoaded: game.OnProfileDataLoaded(index); break;
    case cProfileSystem::kEventReset: game.OnProfileSignInChanged(index); break;
    case cProfileSystem::kEventOnlineChanged: game.m_leaderboards.OnProfileWentOffline(index); break;
    case cProfileSystem::kEventSaveBegins: game.OnSaveStarted(); break;
    case cProfileSystem::kEventSaved: game.OnSaveFinished(index, MessageTruth(message)); break;
    default: break;
    }
}

uint32_t cPRGame::TopStatePage()
{
    const uint32_t top = TopStateId();
    // A top state with no hook, or whose hook is unset, gives 0, which ShowPendingErrors treats as
    // "no menu page yet".
    uint32_t (*page)() = top == StringHash(FrontendState::kName) ? g_gameAppHooks.frontendMenuPage
                         : top == StringHash(GameState::kName)   ? g_gameAppHooks.gameMenuPage
                                                                 : nullptr;
    return page != nullptr ? page() : 0;
}

void cPRGame::OnFocusMessage(cObject* receiver, const cMessage& message)
{
    auto& game = *static_cast<cPRGame*>(receiver);
    // Kind 0 is a loss of focus; any other kind counts as regaining it.
    if (message.type.b == 0)
        game.OnFocusLost();
    else
        game.OnFocusRegained();
}

void cPRGame::OnProfileMadeCurrent(int32_t index)
{
    // An unloaded profile gets the same three steps from OnProfileDataLoaded once its data arrives
    // and it is current.
    if (ProfileHas(ProfileAt(index), cPlayerProfile::kLoaded)) {
        ApplyProfileAudioSettings();
        m_matchMakingCheck.Start(index);
        m_leaderboards.ResumeUnsentWrites();
    }
}

void cPRGame::OnProfileDataLoaded(int32_t index)
{
    // The loaded profile's settings are checked and announced first. The resolution always comes
    // from profile 0, whichever profile loaded.
    if (cPlayerProfile* loaded = ProfileAt(index))
        CheckLoadedSettings(*loaded);
    OnProfileLoaded(index);
    if (cPlayerProfile* first = ProfileAt(0)) {
        if (auto* video = first->GetOrCreate<cVideoUserSettings>()) {
            // Safe mode writes -1 into the profile's own settings, not only into the local copies
            // below.
            if (HasCommandLineArgument(kSafeMode)) {
                video->ResolutionWidth = -1;
                video->ResolutionHeight = -1;
            }
            // Copies, because ApplyVideoMode may turn -1 or an oversized value into the display's
            // full size; the copies receive that size while the profile keeps its stored values.
            int32_t width = video->ResolutionWidth;
            int32_t height = video->ResolutionHeight;
            ApplyVideoMode(width, height);
        }
    }
    const cProfileSystem* profiles = cProfileSystem::Instance();
    // The same three steps as OnProfileMadeCurrent, run only when the loaded profile is the
    // current one.
    if (profiles != nullptr && profiles->CurrentProfileIndex() == index) {
        ApplyProfileAudioSettings();
        m_matchMakingCheck.Start(index);
        m_leaderboards.ResumeUnsentWrites();
    }
}

void cPRGame::OnProfileSignInChanged(int32_t index)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const GameSystem* game = GameSystem::Instance();
    // Only the current profile's sign-in matters, and only after the start state was entered and
    // while the logo is not on top.
    if (profiles == nullptr || game == nullptr || profiles->CurrentProfileIndex() != index)
        return;
    const auto start = std::static_pointer_cast<StartState>(game->States().GetState(StringHash(StartState::kName)));
    const uint32_t top = TopStateId();
    if (start == nullptr || !start->WasEntered() || top == StringHash(LogoState::kName))
        return;
    // On the start page a change counts only while the autosave warning runs (timer above 0).
    // Anywhere else it always counts. OnSignInChanged arms the countdown that Update turns into
    // the popup.
    if (top != StringHash(StartState::kName) || m_autosaveWarningTimer > 0.0f)
        OnSignInChanged();
}

void cPRGame::OnSaveStarted()
{
    // A stamp of -1 means the icon is hidden. A save that starts while the icon shows only
    // restamps it, so the fade-out is measured from the newest start: starts at 1000 and 2500 ms
    // fade after 5500 ms.
    if (m_savingIconStamp == -1)
        ShowSavingIcon();
    m_saving = true;
    m_savingIconStamp = static_cast<int64_t>(m_clock());
}

void cPRGame::OnSaveFinished(int32_t index, bool success)
{
    // The report comes first whatever the outcome. A success keeps the stamp so that Update fades
    // the icon.
    ReportProfileSaved(index, success);
    m_saving = false;
    if (success)
        return;
    m_savingIconStamp = -1;
    HideSavingIcon();
    const cPlayerProfile* profile = ProfileAt(index);
    const int32_t kind = profile != nullptr ? profile->storageErrorKind : -1;
    // Kind 0 gives 6 and kind 1 gives 7. Any other kind, including -1 for a missing profile, gives
    // 5.
    const int32_t error = kind == 0 ? kStorageRemovedError : kind == 1 ? kStorageFullError : kStorageWriteError;
    PendingErrors::Get().Add(error);
    ShowPendingErrors();
}

// The start-up screens have no popup, and one on the start page would be left behind when the
// autosave warning moves on to the menus: a failed save, or a failed leaderboard write, waits in
// the game's queue of errors for a race or a page of the menus (whose list shows the queue's errors
// too, before its session step), and errors raised together show one after the other.
void cPRGame::ShowPendingErrors()
{
    PendingErrors& pending = PendingErrors::Get();
    // The exchange clears WriteFailed, so one failed write is queued once even if this runs again.
    if (std::exchange(m_leaderboards.WriteFailed, false))
        pending.Add(GameLeaderboards::kWriteFailedError);
    // Outside a race and outside a menu page nothing is shown, and the queued errors wait for a
    // later call.
    const uint32_t top = TopStateId();
    if (top == StringHash(GameState::kName))
        pending.ShowNext(ErrorPopupManager::GetInstance(), PendingErrors::eWhere::kRace);
    else if (top == StringHash(FrontendState::kName) && TopStatePage() != 0)
        pending.ShowNext(ErrorPopupManager::GetInstance(), PendingErrors::eWhere::kMenus);
}

void cPRGame::OnFocusLost()
{
    const GameSystem* game = GameSystem::Instance();
    // Only a running race that is on top and not already paused gets paused.
    if (!RaceRunning || game == nullptr || TopStateId() != StringHash(GameState::kName) || IsPaused())
        return;
    const auto state = std::static_pointer_cast<GameState>(game->States().GetState(StringHash(GameState::kName)));
    if (state == nullptr)
        return;
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    // An error that is showing is hidden while the pause sub-state is pushed and shown again after
    // it.
    const int32_t shown = popup.ShownError();
    if (shown != ErrorPopupManager::kNoError)
        popup.HideError();
    state->PushPauseSubState();
    if (shown != ErrorPopupManager::kNoError)
        popup.ShowError(shown);
}

void cPRGame::OnFocusRegained()
{
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    // The not-online error can clear while the game is away. When the selected profile is now
    // online, selection resumes even if m_selectionWaiting is false.
    if (popup.ShownError() == kNotOnlineLeaderboardError && ProfileHas(ProfileAt(m_selectedProfile), cPlayerProfile::kOnline)) {
        popup.HideError();
        ContinueProfileSelection();
        return;
    }
    if (!m_selectionWaiting)
        return;
    // A waiting selection resumes when the profile is now signed in; otherwise it is dropped.
    popup.HideError();
    if (ProfileHas(ProfileAt(m_selectedProfile), cPlayerProfile::kSignedIn))
        ContinueProfileSelection();
    else
        DropProfileSelection();
}

// ---- the profile selection ----

void cPRGame::BeginProfileSelection(bool keyboard, int32_t controller)
{
    // Every selection starts afresh with profile 0, bound to the controller that pressed.
    m_selectionKeyboard = keyboard;
    m_selectionWaiting = false;
    m_selectedProfile = 0;
    m_autosaveWarningTimer = -1.0f;
    MakeProfileCurrent(0);
    m_requestedController = controller;
    cPlayerProfile* profile = ProfileAt(0);
    if (profile != nullptr)
        profile->SetUserIndex(controller);
    // A profile that is not signed in waits for the sign-in UI. OnFocusRegained then decides
    // whether to continue or drop.
    if (ProfileHas(profile, cPlayerProfile::kSignedIn)) {
        ContinueProfileSelection();
        return;
    }
    m_selectionWaiting = true;
    if (profile != nullptr)
        profile->ShowSignIn(controller);
}

void cPRGame::ContinueProfileSelection()
{
    MakeProfileCurrent(m_selectedProfile);
    // Set before every wait below, so a regained focus or an error's button can re-enter the
    // selection.
    m_selectionWaiting = true;
    const cPlayerProfile* profile = ProfileAt(m_selectedProfile);
    // Not loaded yet: OnSelectionProfileLoaded resumes the selection when the loaded event
    // arrives.
    if (!ProfileHas(profile, cPlayerProfile::kLoaded)) {
        if (cMessageServer* messages = cMessageServer::Instance())
            messages->Subscribe(this, &cPRGame::OnSelectionProfileLoaded, {cProfileSystem::Class()->Index(), cProfileSystem::kEventLoaded});
        return;
    }
    if (!ProfileHas(profile, cPlayerProfile::kOnline)) {
        // The button of error 1 goes straight to ShowAutosaveWarning (OnErrorButton), so the name
        // check is skipped on that path.
        ErrorPopupManager::GetInstance().ShowError(kNotOnlineLeaderboardError);
        return;
    }
    CheckProfileName();
}

void cPRGame::OnSelectionProfileLoaded(cObject* receiver, const cMessage& message)
{
    auto& game = *static_cast<cPRGame*>(receiver);
    const cProfileSystem* profiles = cProfileSystem::Instance();
    // Loaded events of other profiles are ignored, and the handler stays subscribed until the
    // current profile loads.
    if (profiles == nullptr || MessageProfile(message) != profiles->CurrentProfileIndex())
        return;
    // Unsubscribing by the event's type makes the resumption happen once.
    if (cMessageServer* messages = cMessageServer::Instance())
        messages->Unsubscribe(receiver, message.type);
    if (!ProfileHas(profiles->CurrentProfile(), cPlayerProfile::kOnline)) {
        game.m_selectionWaiting = true;
        ErrorPopupManager::GetInstance().ShowError(kNotOnlineLeaderboardError);
        return;
    }
    game.CheckProfileName();
}

void cPRGame::CheckProfileName()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    // A profile that lost its sign-in during the selection ends the selection.
    if (!ProfileHas(profile, cPlayerProfile::kSignedIn)) {
        DropProfileSelection();
        return;
    }
    const cLocalizationServer* localization = cLocalizationServer::Instance();
    // Without a localization server the name is accepted. A name the texts cannot show raises
    // error 3, whose button also leads to the autosave warning.
    if (localization == nullptr || localization->CanDisplay(profile->name)) {
        ShowAutosaveWarning();
        return;
    }
    m_selectionWaiting = true;
    ErrorPopupManager::GetInstance().ShowError(kUnsupportedCharactersError);
}

void cPRGame::ShowAutosaveWarning()
{
    // Off the start page the timer is not armed, so FinishProfileSelection never runs from here.
    if (TopStateId() != StringHash(StartState::kName))
        return;
    if (m_startPageChanger)
        m_startPageChanger(StringHash(cPRGame::kAutosaveWarningPage));
    m_autosaveWarningTimer = kAutosaveWarningSeconds;
}

void cPRGame::UpdateAutosaveWarning(float tickLength)
{
    // A value of 0 or below means no warning is running (-1 when idle). Starting at 5.0 s with
    // 1/60 s ticks, the finish comes after about 300 ticks.
    if (m_autosaveWarningTimer <= 0.0f)
        return;
    m_autosaveWarningTimer -= tickLength;
    if (m_autosaveWarningTimer <= 0.0f)
        FinishProfileSelection();
}

void cPRGame::FinishProfileSelection()
{
    // Cleared first, so the selection finishes once even if another path calls this.
    m_selectionWaiting = false;
    m_autosaveWarningTimer = -1.0f;
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    // A null profile passes and the selection goes on without a name; only a profile that is no
    // longer signed in is dropped.
    if (profile != nullptr && !ProfileHas(profile, cPlayerProfile::kSignedIn)) {
        DropProfileSelection();
        return;
    }
    m_displayModes.SelectCurrentDisplayMode();
    if (PlayerSettingsSystem* players = PlayerSettingsSystem::Instance()) {
        // Slot 0 is made if it is missing, then takes the chosen controller, the keyboard flag and
        // the profile's name as UTF-8.
        if (players->Slots.empty())
            players->Slots.emplace_back();
        PlayerSlot& first = players->Slots.front();
        first.controller = m_requestedController;
        first.keyboard = m_selectionKeyboard;
        if (profile != nullptr) {
            cString name;
            profile->name.ToUTF8(name);
            first.displayName = name.CStr();
        }
    }
    RefreshPlayerStatistics();
    // The statistics refresh is started before the change to the menus is queued.
    RequestStateChange(FrontendState::kName);
}

// No profile current, none selected, no controller, not waiting.
void cPRGame::DropProfileSelection()
{
    // The profile system is told first, then the local selection state is cleared.
    MakeProfileCurrent(-1);
    m_selectedProfile = -1;
    m_requestedController = -1;
    m_selectionWaiting = false;
}

void cPRGame::ReturnToStart()
{
    // Every profile's session goes back to "None".
    m_credits.Reset();
    if (const cProfileSystem* profiles = cProfileSystem::Instance()) {
        for (int32_t i = 0; i < profiles->ProfileCount(); ++i) {
            if (cPlayerProfile* profile = profiles->Profile(i))
                profile->session = {StringHash("None"), {0, 0}, {}, 1};
        }
    }
    m_musicManager.StopAll();
    // With the cues cleared and the delay at -1, the next RequestMusicCue plays at once instead of
    // becoming pending.
    m_pendingMusicCue = kNoMusicCue;
    m_currentMusicCue = kNoMusicCue;
    m_musicCueDelay = -1.0f;
    m_selectionWaiting = false;
    GameSystem* game = GameSystem::Instance();
    // Clearing the controllers' outputs turns the rumble off.
    if (game != nullptr && game->Controllers() != nullptr)
        game->Controllers()->ClearDeviceOutputs();
    // From a race the session is left and the playlist emptied before the change to the start
    // state is queued.
    if (TopStateId() == StringHash(GameState::kName)) {
        if (g_gameAppHooks.leaveGameSession != nullptr)
            g_gameAppHooks.leaveGameSession();
        if (PlaylistSystem* playlist = PlaylistSystem::Instance())
            playlist->Clear();
    }
    RequestStateChange(StartState::kName);
}

// Entering the menus: every profile shows the menus' presence, and the current profile's
// settings apply.
void cPRGame::OnFrontendEntered()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    // The loop tests for the profile system on every pass, so a missing system means no passes.
    for (int32_t i = 0; profiles != nullptr && i < profiles->ProfileCount(); ++i) {
        if (cPlayerProfile* profile = profiles->Profile(i)) {
            profile->presence.state = GetPresenceValues().profileStateFrontend;
            profile->presence.values[0] = 0;
            profile->presence.values[1] = 0;
            profile->presence.text = cStringW();
            // Setting the changed flag marks each profile's new presence.
            profile->presence.changed = true;
        }
    }
    ApplyProfileAudioSettings();
}

void cPRGame::OnErrorButton(int32_t error, int32_t buttonKind)
{
    // Without a cPRGame nothing happens. Any button of the sign-in change error returns to the
    // start page. For error 17, only the yes button keeps the tried mode; every other button
    // cancels it.
    cPRGame* game = Instance();
    if (game == nullptr)
        return;
    if (error == ErrorPopupManager::kSignInChange)
        game->ReturnToStart();
    else if (error == kNotOnlineLeaderboardError || error == kUnsupportedCharactersError)
        game->ShowAutosaveWarning();
    else if (error == DisplayModes::kKeepSettingsError)
        game->m_displayModes.ConfirmDisplayMode(buttonKind == ErrorPopupManager::kYesButton);
}
