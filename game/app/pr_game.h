#pragma once
// cPRGame: the game's application object, the engine server that runs the game layer. Its Init
// mounts the game's packages, selects the game's text table, makes the user interface system and
// the twenty game systems, fills the content tables and registers OnFrame, which runs the whole
// game layer once per scheduler tick (timer group 16, every tick, order key 20). It owns the
// split-screen game cameras, the UI sounds, the music manager, the exploding-barrel settings
// (the instance every reader of them uses while the object lives), the music-cue scheduling and
// the time-trial medal times.
//
// The length of the current game tick and the game time at it are static, so that the race
// systems read them without the object: OnFrame sets both (game time = ticks of timer group 1 x
// the tick length). Main thread only.

#include "engine/core/app/synchronised_clock.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/sound/music_manager.h"
#include "engine/world/game/game.h"
#include "game/app/callback_wrappers.h"
#include "game/app/credits.h"
#include "game/app/display_modes.h"
#include "game/app/game_leaderboards.h"
#include "game/app/match_making_check.h"
#include "game/app/time_trial_best_times.h"
#include "game/app/ui_sounds.h"
#include "game/frontend/error_popup_manager.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/ui/ui_game_services.h"

#include <cstdint>
#include <functional>
#include <memory>

class FollowCamera;
class LoadingScreen;
class UiSpriteItem;
class UserInterfaceSystem;
struct cInputEvent;
struct cMessage;

class cPRGame : public cGame {
    BRISOLT_CLASS(cPRGame, cGame);

public:
    static constexpr int32_t kMaxGameCameras = 4;
    static constexpr int32_t kNoMusicCue = 9;
    static constexpr int32_t kLastPreviewTrack = 10;
    static constexpr const char* kAutosaveWarningPage = "AUTOSAVE_WARNING_PAGE";
    // Milliseconds after a save's start before the saving icon fades out.
    static constexpr int64_t kSavingIconMilliseconds = 3000;
    // Consecutive ready frames after which the sign-in change popup shows.
    static constexpr int32_t kSignInPopupFrames = 3;
    // Milliseconds since some fixed point; the game reads the synchronised clock.
    using cClockSource = uint64_t (*)();

    static void DeclareProperties(cClassRecord& record);

    cPRGame();
    ~cPRGame() override;

    // The game object when it is a cPRGame, else null.
    static cPRGame* Instance();

    static float GetTickTime() { return s_tickTime; }
    static void SetTickTime(float seconds) { s_tickTime = seconds; }
    static float GetGameTime() { return s_gameTime; }
    static void SetGameTime(float seconds) { s_gameTime = seconds; }

    // Nothing when a quit is pending. Otherwise the UI scale, cGame's Init, the packages
    // "cargfx", "common" (required: the game quits without it) and "uiplatformdependent", the
    // text table "game/localization/znt_texts.loc", the user interface system, the game systems,
    // the content tables, the achievements, OnFrame, game camera 0 and, when the stub content
    // gave none, the default medal times, with the loading-screen render thread running meanwhile.
    void Init() override;
    // Per frame: the saving icon's fade-out, the delayed sign-in change popup and a failed save's
    // error that waited for the menus.
    void Update() override;
    // Unloads the world and cancels OnFrame; cGame's own shut-down is not run.
    void Shutdown() override;
    // cGame's, then race ready is cleared.
    void StartRenderThread(int32_t flag = 0) override;
    // cGame's profile-system set-up, run when the application enters game mode: hands the
    // profile system its settings (field mask 0x17, 12 achievements, option bytes 0 and 1, the
    // application's name as the profile file's base name).
    void OnEnterGameMode() override { SetupProfileSystem(); }
    void SetupProfileSystem();
    // 1 to 4 split-screen views: their follow cameras and game cameras, the alternate-view
    // switches of the race cameras, the renderer's split-screen layout, the main target's views
    // and the material presets' split-screen variations.
    virtual void SetGameCameraCount(int32_t count);
    // Once the race's cars exist; sets race ready.
    void PrepareRaceCars();

    // The scheduler's call: GameSystem::Update, the music manager, the music-cue delay, the
    // keep-settings countdown and the credits pages.
    void OnFrame(float tickLength);
    // Resizes the window's client area to width x height; -1 or a size larger than the main
    // display becomes the display's full size (the caller sees it). The loading-screen render
    // thread is stopped meanwhile; the UI scale follows.
    void ApplyVideoMode(int32_t& width, int32_t& height);
    // The credits pages with the credits music (cue 8); StopCredits ends them.
    void StartCredits();
    void StopCredits() { m_credits.Stop(); }
    DisplayModes& GetDisplayModes() { return m_displayModes; }
    GameCredits& Credits() { return m_credits; }
    // Asks for a music cue (0 .. 8; 9 none): while the delay after the last change runs it only
    // becomes the pending cue (the last request wins), else it plays at once.
    void RequestMusicCue(int32_t cue, bool fade);
    // Plays a music cue at once and starts the 2 s delay before the next change. Nothing for
    // cue 9 or the current cue. The preview cue 2 plays the current race's music index (0 to
    // kLastPreviewTrack) unless that track is the one previewed already, and starts the delay
    // either way.
    void PlayMusicCue(int32_t cue, bool fade);
    // The current playlist race's music index (its track index); -1 without a race.
    static int32_t CurrentRaceMusicIndex();
    int32_t PreviewedTrack() const { return m_lastPreviewIndex; }

    // ---- profiles, saving and focus (pr_game_profiles.cpp) ----
    // A controller pressed start or accept on the start page: profile 0 becomes current for it,
    // signed in if need be, checked (online, a displayable name), then the autosave warning.
    void BeginProfileSelection(bool keyboard, int32_t controller);
    void ContinueProfileSelection();
    void CheckProfileName();
    void ShowAutosaveWarning();
    // The autosave warning ended: the first player takes the controller and the menus follow.
    void FinishProfileSelection();
    bool IsSelectingProfile() const { return m_selectionWaiting; }
    bool SelectionByKeyboard() const { return m_selectionKeyboard; }
    int32_t SelectedProfile() const { return m_selectedProfile; }
    int32_t RequestedController() const { return m_requestedController; }
    float AutosaveWarningTimer() const { return m_autosaveWarningTimer; }
    // Profile events 7, 0, 17 and 14 and the application's focus changes.
    void OnProfileMadeCurrent(int32_t index);
    void OnProfileSignInChanged(int32_t index);
    // A save started: the icon fades in (unless it shows), stamped with the clock's time. A
    // finished save leaves the icon to Update; a failed one hides it and raises the storage
    // error of the profile's storage error kind (0: 6, 1: 7, else 5), at once in a race or on a
    // page of the menus, else (the start-up screens, the start page) once Update finds one.
    void OnSaveStarted();
    void OnSaveFinished(int32_t index, bool success);
    void OnFocusLost();
    void OnFocusRegained();
    // Profile event 13: the components, then the first profile's resolution (-1 x -1 with
    // "safemode" on the command line) applied, then the audio settings of the current profile.
    void OnProfileDataLoaded(int32_t index);
    // The sign-in change was confirmed: back to the start page with the music stopped, the
    // rumble off and, from a race, the session left and the playlist emptied.
    void ReturnToStart();
    // Changes the start page's user interface to a page; installed by the start page.
    using StartPageChanger = std::function<void(uint32_t pageId)>;
    void SetStartPageChanger(StartPageChanger changer) { m_startPageChanger = std::move(changer); }
    // A profile's sign-in changed: the popup follows after kSignInPopupFrames ready frames.
    void OnSignInChanged() { m_signInCountdown = 1; }
    // The clock of the saving icon's time stamps; tests install their own.
    void SetClockSource(cClockSource clock) { m_clock = clock; }

    float UIScaleX() const { return m_uiScaleX; }
    float UIScaleY() const { return m_uiScaleY; }
    int32_t GameCameraCount() const { return m_gameCameraCount; }
    // Null for a view without a camera.
    c3DCamera* GameCamera(int32_t view) const { return m_gameCameras[view]; }
    FollowCamera* GetFollowCamera(int32_t view) const { return m_followCameras[view].get(); }
    cUISounds& UISounds() { return m_uiSounds; }
    cMusicManager& MusicManager() { return m_musicManager; }
    ExplodingBarrelSettings& BarrelSettings() { return m_explodingBarrelSettings; }
    UserInterfaceSystem* UserInterface() const { return m_userInterface.get(); }
    // Made by Init, after the packages and the text table.
    const std::shared_ptr<LoadingScreen>& GetLoadingScreen() const { return m_loadingScreen; }
    cMPtrArray<cTimeTrialBestTimesTrack>& TimeTrialBestTimesTracks() { return m_timeTrialBestTimes; }
    // The callback objects that the profile system and the leaderboard are given.
    cProfileSystemCallbackWrapper& ProfileCallback() { return m_profileCallback; }
    cLeaderboardCallbackWrapper& LeaderboardCallback() { return m_leaderboardCallback; }
    // The leaderboards' registration, writes and online-checked calls.
    GameLeaderboards& Leaderboards() { return m_leaderboards; }
    int32_t CurrentMusicCue() const { return m_currentMusicCue; }
    int32_t PendingMusicCue() const { return m_pendingMusicCue; }
    float MusicCueDelay() const { return m_musicCueDelay; }
    int64_t SavingIconStamp() const { return m_savingIconStamp; }
    bool IsRaceReady() const { return m_raceReady; }
    bool IsBlurSuppressed() const { return m_blurSuppressed; }
    // Switches the main camera's blur off (suppressed) or back on, only when that changes the flag.
    void SuppressBlur(bool suppressed);

    bool ListenerCarPositionEnabled = false;
    float ListenerCarPositionVerticalOffset = 2.0f;     // metres above the car
    bool RacePhase = false;     // set by the race flow; the sound listener's race flag
    bool RaceRunning = false;
    bool RaceFinished = false;  // read by the page scripts
    // A leaderboard write or save of the race's results failed: the race's end waits for ACCEPT.
    bool LeaderboardError = false;
    bool UsesController = false;    // the player uses a pad layout

private:
    static void OnPlayerHubInput(cObject* target, const cInputEvent& event);
    // The world's PostStartRunning, for the leaderboards.
    static void OnWorldStartedRunning(cObject* receiver, const cMessage& message);
    void SubscribeHandlers();

    void UpdateMusicCueDelay(float tickLength);
    // Names in the run report, once a run, the first slot that went on to its next track and the
    // first cross-fade between two tracks of one slot.
    void ReportMusicSteps(int32_t nextTrackSteps, int32_t slotCrossFades);
    void UpdateAutosaveWarning(float tickLength);
    void DropProfileSelection();
    static void OnProfileEvent(cObject* receiver, const cMessage& message);
    // The page that the menus of the top state show when it is FrontendState or GameState (the
    // pages' hooks answer), else 0: what the leaderboards' offline warning reads.
    static uint32_t TopStatePage();
    static void OnSelectionProfileLoaded(cObject* receiver, const cMessage& message);
    static void OnFocusMessage(cObject* receiver, const cMessage& message);
    static void OnFrontendEntered();
    // The error popup's buttons: confirming error 0 returns to the start page; errors 1 (not
    // online) and 3 (a name the texts cannot show) continue the start-up with the autosave
    // warning; the buttons of error 17 keep or cancel the tried display mode.
    static void OnErrorButton(int32_t error, int32_t buttonKind);
    void UpdateSavingIcon();
    void UpdateSignInPopup();
    void ShowPendingErrors();
    void SetViewCameras(int32_t count);
    void SetRendererLayoutMode(int32_t mode);
    void RefreshMaterialPresets();

    static inline float s_tickTime = 1.0f / 60.0f;
    static inline float s_gameTime = 0.0f;

    cUISounds m_uiSounds;               // member object
    cMusicManager m_musicManager;       // member object
    c3DCamera* m_gameCameras[kMaxGameCameras] = {};     // one reference each; 0 is cGame's camera
    int32_t m_gameCameraCount = 1;
    std::unique_ptr<FollowCamera> m_followCameras[kMaxGameCameras];    // views 1 to 3
    float m_musicCueDelay = -1.0f;
    int32_t m_lastPreviewIndex = -1;
    bool m_nextTrackReported = false;
    bool m_slotCrossFadeReported = false;
    int32_t m_pendingMusicCue = kNoMusicCue;
    int32_t m_currentMusicCue = kNoMusicCue;
    cProfileSystemCallbackWrapper m_profileCallback;        // member object
    cLeaderboardCallbackWrapper m_leaderboardCallback;      // member object
    GameLeaderboards m_leaderboards;                        // member object
    MatchMakingCheck m_matchMakingCheck;                    // member object
    DisplayModes m_displayModes;
    GameCredits m_credits;
    ExplodingBarrelSettings m_explodingBarrelSettings;      // member object
    int64_t m_savingIconStamp = -1;
    bool m_saving = false;
    float m_uiScaleX = 1.0f;
    float m_uiScaleY = 1.0f;
    std::shared_ptr<UserInterfaceSystem> m_userInterface;
    std::shared_ptr<LoadingScreen> m_loadingScreen;
    std::shared_ptr<UiSpriteItem> m_savingIcon;     // the slot of the user interfaces' saving icon
    UiGameServices m_uiServices;                    // what the page scripts ask of the game
    bool m_raceReady = false;
    bool m_blurSuppressed = false;
    int32_t m_signInCountdown = 0;
    cMPtrArray<cTimeTrialBestTimesTrack> m_timeTrialBestTimes;
    cClockSource m_clock = &GetSynchronisedTime;
    int32_t m_selectedProfile = -1;
    int32_t m_requestedController = -1;
    bool m_selectionWaiting = false;
    bool m_selectionKeyboard = false;
    float m_autosaveWarningTimer = -1.0f;
    StartPageChanger m_startPageChanger;
};
