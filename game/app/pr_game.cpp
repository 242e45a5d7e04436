/*
 * Runs the game object. Its constructor installs the UI services, hooks and display-mode callback,
 * which its destructor removes again. Init mounts packages and builds systems, tables and
 * subscriptions while a render thread runs. OnFrame, scheduled by Init, drives the per-frame
 * systems, music and timers. Music cues pass through a two-second spacing: RequestMusicCue plays a
 * cue at once or keeps the latest request as pending, and UpdateMusicCueDelay plays it when the
 * spacing runs out. SetGameCameraCount switches split screen by rebuilding the follow cameras,
 * renderer layout, view cameras and material presets, in that order.
 */
#include "game/app/pr_game.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/app/stub.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/counted_slot.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/online/leaderboard.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "engine/world/entity/world.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/context/display_modes.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window_manager.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/presets/material_preset.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "game/app/achievement_manager.h"
#include "game/app/app_hooks.h"
#include "game/app/achievements.h"
#include "game/app/campaign_race_checks.h"
#include "game/app/game_content_system.h"
#include "game/app/game_systems.h"
#include "game/app/pr_app_data.h"
#include "game/app/required_package.h"
#include "game/frontend/current_race.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/camera_parameters.h"
#include "game/race/follow_camera.h"
#include "game/states/frontend_state.h"
#include "game/ui/game_system.h"
#include "game/ui/loading_screen.h"
#include "game/ui/saving_icon.h"
#include "game/ui/state/run_report.h"
#include "game/ui/ui_sound_slot.h"
#include "game/ui/user_interface_system.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cPRGame);

namespace {

constexpr int32_t kPropAttrElementClass = 68;   // String: the class of an array's elements

constexpr uint32_t kOnFrameGroup = 16;
constexpr int32_t kOnFrameOrderKey = 20;
constexpr float kMusicCueSpacing = 2.0f;        // seconds between two music changes
constexpr int32_t kPreviewCue = 2;
constexpr int32_t kCreditsCue = 8;
constexpr int32_t kSignInChangeError = 0;

// The packages Init mounts; without "common" (the text table, the interface font) no page can
// show a text, so the game cannot go on.
constexpr struct {
    const char* name;
    bool required;
} kPackages[] = {{"cargfx", false}, {"common", true}, {"uiplatformdependent", false}};
constexpr const char* kTextTable = "game/localization/znt_texts.loc";

// The music slot request of each cue: play mode, start argument, fade; the preview (2) starts
// the current race's track instead.
struct MusicCueRequest {
    int32_t playMode;
    int32_t startArgument;
    bool fade;
};
// Indexed by cue number. For cue 2 only the play mode is used, because the start argument is the
// track index instead. For the other cues, the entry's fade is ORed with the caller's fade.
constexpr MusicCueRequest kMusicCues[cPRGame::kNoMusicCue] = {
    {1, 0, true}, {1, 0, false}, {1, 0, false}, {0, -1, false}, {4, -1, true},
    {0, 0, false}, {0, 0, false}, {1, -1, false}, {1, 0, true},
};

}  // namespace

void cPRGame::DeclareProperties(cClassRecord& record)
{
    using C = cPRGame;
    cPropertyDeclaration declare(record.Properties());
    // Flagged as member objects, matching the MarkMemberOwned calls in the constructor.
    declare.Add<cPropertyMObj>("MusicManager", &C::m_musicManager).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("UISounds", &C::m_uiSounds).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("ExplodingBarrelSettings", &C::m_explodingBarrelSettings).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyBool>("ListenerCarPositionEnabled", &C::ListenerCarPositionEnabled);
    declare.Add<cPropertyFloat>("ListenerCarPositionVerticalOffset", &C::ListenerCarPositionVerticalOffset);
    // The element class attribute names the type each array entry is read as.
    declare.Add<cPropertyMPtrArray>("TimeTrialBestTimesTracks", &C::m_timeTrialBestTimes)
        .Attribute<cAttributeString>("cTimeTrialBestTimesTrack", kPropAttrElementClass)
        .Flag(kPropAttrMemberObject);
}

// The display-mode list calls back into ApplyVideoMode, which may change the size it is handed.
cPRGame::cPRGame() : m_displayModes([this](int32_t& width, int32_t& height) { ApplyVideoMode(width, height); })
{
    m_uiSounds.MarkMemberOwned();
    m_musicManager.MarkMemberOwned();
    // Set here, before Init or any script can request music.
    m_musicManager.SetRandomGenerator(&Random());
    m_profileCallback.MarkMemberOwned();
    m_leaderboardCallback.MarkMemberOwned();
    m_leaderboards.MarkMemberOwned();
    m_matchMakingCheck.MarkMemberOwned();
    m_explodingBarrelSettings.MarkMemberOwned();
    // These global slots point into this object, and the destructor clears each of them again.
    UseExplodingBarrelSettings(&m_explodingBarrelSettings);
    SetSavingIconSlot(&m_savingIcon);
    SetUiBackSound(&m_uiSounds.Back);
    // Each service is a lambda that reads the game or a singleton at call time, so the UI sees
    // current values.
    m_uiServices.isRaceFinished = [this] { return RaceFinished; };
    m_uiServices.usesController = [this] { return UsesController; };
    m_uiServices.showError = [](int32_t error) { ErrorPopupManager::GetInstance().ShowError(error); };
    m_uiServices.hideError = [] { ErrorPopupManager::GetInstance().HideError(); };
    m_uiServices.shownError = [] { return ErrorPopupManager::GetInstance().ShownError(); };
    m_uiServices.activePlayerCount = [] {
        const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
        // With no player settings system the UI sees zero active players.
        return players != nullptr ? uint32_t(players->Slots.size()) : 0u;
    };
    m_uiServices.uiScale = [this] { return float2{m_uiScaleX, m_uiScaleY}; };
    m_uiServices.startCredits = [this] { StartCredits(); };
    m_uiServices.callAfterOnlineCheck = [this](const std::string& state, const std::string& function,
                                               const std::string& argument) {
        // The state's name is passed on as its string id.
        m_leaderboards.CallFunctionAndOnlineCheck(StringHash(state), function, argument);
    };
    SetUiGameServices(&m_uiServices);
    m_leaderboards.SetTopPageSource(&cPRGame::TopStatePage);
    FrontendState::SetEnterHook(&cPRGame::OnFrontendEntered);
    ErrorPopupManager::SetButtonAction(&cPRGame::OnErrorButton);
    // DisplayModes::Current points at this game's list until the destructor, which clears it only
    // if it still does.
    DisplayModes::SetCurrent(&m_displayModes);
}

cPRGame::~cPRGame()
{
    // The shared settings and display modes are released only if they still point here, so a newer
    // owner keeps its own.
    if (&GetExplodingBarrelSettings() == &m_explodingBarrelSettings)
        UseExplodingBarrelSettings(nullptr);
    // Each game camera slot holds a counted reference, which is given back here.
    for (c3DCamera*& camera : m_gameCameras)
        ReleaseCounted(camera);
    SetSavingIconSlot(nullptr);
    SetUiBackSound(nullptr);
    SetUiGameServices(nullptr);
    FrontendState::SetEnterHook(nullptr);
    ErrorPopupManager::SetButtonAction(nullptr);
    if (DisplayModes::Current() == &m_displayModes)
        DisplayModes::SetCurrent(nullptr);
}

cPRGame* cPRGame::Instance()
{
    cGame* game = cGame::Instance();
    // Also null when the running game is another kind of cGame.
    return game != nullptr && game->IsA(Class()) ? static_cast<cPRGame*>(game) : nullptr;
}

void cPRGame::Init()
{
    // A quit that is already requested skips all setup.
    if (cStub* stub = cStub::Instance(); stub != nullptr && stub->IsQuitRequested())
        return;
    if (const cMainTarget* target = cMainTarget::Instance()) {
        // The UI scale compares the viewport with a 1280 by 720 layout: a 1920 by 1080 viewport
        // gives 1.5 on both axes.
        m_uiScaleX = static_cast<float>(target->Viewport.width) * (1.0f / 1280.0f);
        m_uiScaleY = static_cast<float>(target->Viewport.height) * (1.0f / 720.0f);
    }
    cGame::Init();
    // The render thread runs during the setup and is stopped again near the end of Init.
    StartRenderThread(0);
    if (cResourceManager* resources = cResourceManager::Instance()) {
        for (const auto& package : kPackages) {
            // Only the required package goes through LoadRequiredPackage; the others load through
            // the resource manager directly.
            if (package.required)
                LoadRequiredPackage(package.name);
            else
                resources->LoadPackage(cString(package.name), 0);
        }
    }
    m_pendingMusicCue = kNoMusicCue;
    m_currentMusicCue = kNoMusicCue;
    // A delay of -1 leaves the cue spacing idle, so the first requested cue plays at once.
    m_musicCueDelay = -1.0f;
    m_lastPreviewIndex = -1;
    SubscribeHandlers();
    if (cLocalizationServer* localization = cLocalizationServer::Instance())
        localization->SetResource(cString(kTextTable));
    m_loadingScreen = std::make_shared<LoadingScreen>();
    m_userInterface = std::make_shared<UserInterfaceSystem>();
    // Runs before the content and achievement lookups below, each of which skips its step when its
    // system is absent.
    CreateGameSystems();
    if (g_gameAppHooks.startSessionNetwork != nullptr)
        g_gameAppHooks.startSessionNetwork();
    int32_t trackCount = 0;
    if (GameContentSystem* content = GameContentSystem::Instance()) {
        content->BuildContentTables();
        // Without a content system the leaderboards register for zero tracks.
        trackCount = static_cast<int32_t>(content->Tracks.size());
    }
    if (AchievementManager* achievements = AchievementManager::Instance())
        CreateAchievementTable(*achievements);
    ReportRun("leaderboards %d registered", m_leaderboards.RegisterLeaderboards(trackCount));
    GameStatsRecorder::SetSubmission([this](const LeaderboardWriteRequest& writes) { m_leaderboards.StartLeaderboardWrite(writes); });
    GameStatsRecorder::SetAchievementPoster([](uint32_t kind, uint32_t player) {
        // Achievements reported by the stats recorder are posted as messages rather than applied
        // here.
        PostMessage(GetAchievementMessageQueue(), std::make_shared<AchievementMessage>(kind, player));
    });
    InstallCampaignRaceChecks();
    if (cInputHub* hub = PlayerHub(0))
        hub->Listeners().Add(this, &cPRGame::OnPlayerHubInput);
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->AddPeriodic(kOnFrameGroup, kOnFrameOrderKey, 1, this, &cPRGame::OnFrame);
    // View 0's counted slot takes the main camera, and SetViewCameras later copies its projection
    // from there.
    ReplaceCounted(m_gameCameras[0], Camera());
    if (cMainTarget* target = cMainTarget::Instance())
        target->PlayerCameras[0] = Camera();
    if (cProfileSystem* profiles = cProfileSystem::Instance())
        profiles->AddCallback(&m_profileCallback);
    if (cLeaderboard* leaderboard = cLeaderboard::Instance())
        leaderboard->AddCallback(&m_leaderboardCallback);
    StopRenderThread();
    m_displayModes.BuildDisplayModeList();
    ReportRun("display modes %d listed", m_displayModes.Count());
    // Default best times are made only when the loaded properties left the array empty.
    if (m_timeTrialBestTimes.Count() == 0)
        MakeDefaultTimeTrialBestTimes(m_timeTrialBestTimes);
}

void cPRGame::SubscribeHandlers()
{
    cMessageServer* messages = cMessageServer::Instance();
    if (messages == nullptr)
        return;
    // One handler serves all six profile events.
    for (int32_t code : {cProfileSystem::kEventMadeCurrent, cProfileSystem::kEventLoaded, cProfileSystem::kEventReset,
                         cProfileSystem::kEventOnlineChanged, cProfileSystem::kEventSaveBegins, cProfileSystem::kEventSaved})
        messages->Subscribe(this, &cPRGame::OnProfileEvent, {cProfileSystem::Class()->Index(), code});
    messages->Subscribe(this, &cPRGame::OnWorldStartedRunning, {cWorld::Class()->Index(), kWorldPostStartRunning});
    // Codes 0 and 1 of the stub both reach OnFocusMessage.
    for (int32_t code : {0, 1})
        messages->Subscribe(this, &cPRGame::OnFocusMessage, {cStub::Class()->Index(), code});
}

void cPRGame::OnPlayerHubInput(cObject*, const cInputEvent&) {}

void cPRGame::OnWorldStartedRunning(cObject* receiver, const cMessage&)
{
    static_cast<cPRGame*>(receiver)->m_leaderboards.OnWorldStartedRunning();
}

void cPRGame::OnFrame(float tickLength)
{
    s_tickTime = tickLength;
    // Game time is group 1's tick count times the tick length: 300 ticks at 1/60 s give 5 s.
    if (const cScheduler* scheduler = cScheduler::Instance(); scheduler != nullptr && scheduler->Group(1) != nullptr)
        s_gameTime = static_cast<float>(static_cast<uint32_t>(scheduler->Group(1)->CurrentTick())) * scheduler->TickLength();
    if (g_gameAppHooks.updateSessionNetwork != nullptr)
        g_gameAppHooks.updateSessionNetwork();
    if (GameSystem* game = GameSystem::Instance())
        game->Update();
    // The counters are read before Update so that ReportMusicSteps can tell whether this Update
    // advanced them.
    const int32_t nextTrackSteps = m_musicManager.NextTrackSteps();
    const int32_t slotCrossFades = m_musicManager.SlotCrossFadesFinished();
    m_musicManager.Update(tickLength);
    ReportMusicSteps(nextTrackSteps, slotCrossFades);
    UpdateMusicCueDelay(tickLength);
    m_displayModes.UpdateKeepSettingsCountdown(tickLength);
    m_credits.Update(tickLength);
    UpdateAutosaveWarning(tickLength);
}

void cPRGame::ReportMusicSteps(int32_t nextTrackSteps, int32_t slotCrossFades)
{
    const int32_t slot = m_musicManager.CurrentSlot();
    // Each report is made at most once per run, for the first change only.
    if (!m_nextTrackReported && m_musicManager.NextTrackSteps() != nextTrackSteps) {
        m_nextTrackReported = true;
        ReportRun("music slot %d: its track ended, the next one plays", slot);
    }
    if (!m_slotCrossFadeReported && m_musicManager.SlotCrossFadesFinished() != slotCrossFades) {
        m_slotCrossFadeReported = true;
        ReportRun("music slot %d: cross-faded to another of its tracks", slot);
    }
}

void cPRGame::ApplyVideoMode(int32_t& width, int32_t& height)
{
    // Resizing runs with the render thread stopped, and the thread is restarted afterwards only if
    // it had been running.
    const bool restartRenderThread = IsRenderThreadRunning();
    if (restartRenderThread)
        StopRenderThread();
    if (const cDisplayModeRecord* display = DisplayModes::MainDisplay()) {
        // -1 on either axis, or a size larger than the main display, takes the display's size:
        // 2560 by 1440 on a 1920 by 1080 display becomes 1920 by 1080.
        if (width == -1 || height == -1 || width > display->width || height > display->height) {
            width = display->width;
            height = display->height;
        }
    }
    // Without a main display a -1 size stays as it is, and nothing is resized.
    if (width > 0 && height > 0) {
        cWindowManager* windows = cWindowManager::Instance();
        if (cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr)
            windows->SetWindowGeometry(window, 0, 0, width, height, true);
        if (c3DEngine* engine = c3DEngine::Current())
            engine->UpdateScreenRelativeTextures(width, height);
        if (cMainTarget* target = cMainTarget::Instance())
            target->AnnounceScreenTexturesResized();
        m_uiScaleX = static_cast<float>(width) * (1.0f / 1280.0f);
        m_uiScaleY = static_cast<float>(height) * (1.0f / 720.0f);
    }
    if (restartRenderThread)
        StartRenderThread(0);
}

void cPRGame::StartCredits()
{
    m_credits.Start();
    // The credits cue plays at once, ignoring any running spacing delay, unless it is already
    // current; either way a pending cue is dropped.
    if (m_currentMusicCue != kCreditsCue) {
        const MusicCueRequest& request = kMusicCues[kCreditsCue];
        m_musicManager.RequestPlaySlot(request.playMode, kCreditsCue, request.startArgument, request.fade);
        m_currentMusicCue = kCreditsCue;
        // Restarts the two-second spacing, so cues requested during it wait as pending.
        m_musicCueDelay = kMusicCueSpacing;
        m_lastPreviewIndex = -1;
    }
    m_pendingMusicCue = kNoMusicCue;
}

// The pending cue plays once the delay reaches 0 or less; a delay of -1 (none) stays idle.
void cPRGame::UpdateMusicCueDelay(float tickLength)
{
    if (m_musicCueDelay <= 0.0f)
        return;
    // Example: a 2 s delay with 0.5 s ticks plays the pending cue on the fourth tick. With no
    // pending cue, PlayMusicCue rejects kNoMusicCue and the delay simply ends, so the next request
    // plays at once.
    m_musicCueDelay -= tickLength;
    if (m_musicCueDelay <= 0.0f)
        PlayMusicCue(m_pendingMusicCue, true);
}

void cPRGame::RequestMusicCue(int32_t cue, bool fade)
{
    // During the spacing only the latest request is kept and its fade argument is not stored; the
    // pending cue later plays with fade.
    if (m_musicCueDelay > 0.0f)
        m_pendingMusicCue = cue;
    else
        PlayMusicCue(cue, fade);
}

int32_t cPRGame::CurrentRaceMusicIndex()
{
    const PlaylistRace* race = CurrentRace();
    return race != nullptr ? int32_t(race->settings.trackIndex) : -1;
}

void cPRGame::PlayMusicCue(int32_t cue, bool fade)
{
    // A cue out of range, or the current cue again, clears the pending cue without restarting the
    // spacing. The preview is exempt because its track can change.
    if (cue < 0 || cue >= kNoMusicCue || (cue == m_currentMusicCue && cue != kPreviewCue)) {
        m_pendingMusicCue = kNoMusicCue;
        return;
    }
    if (cue != kPreviewCue) {
        const MusicCueRequest& request = kMusicCues[cue];
        // Fades when either the cue's table entry or the caller asks for it.
        m_musicManager.RequestPlaySlot(request.playMode, cue, request.startArgument, request.fade || fade);
        m_lastPreviewIndex = -1;
    } else if (const int32_t track = CurrentRaceMusicIndex(); track >= 0 && track <= kLastPreviewTrack &&
                                                             track != m_lastPreviewIndex) {
        // The preview plays the current race's own track; the same track again goes on playing.
        m_lastPreviewIndex = track;
        m_musicManager.RequestPlaySlot(kMusicCues[kPreviewCue].playMode, kPreviewCue, track, fade);
    }
    // Even a preview that requested nothing, because its track was absent, out of range or
    // unchanged, becomes the current cue and restarts the spacing.
    m_currentMusicCue = cue;
    m_musicCueDelay = kMusicCueSpacing;
    m_pendingMusicCue = kNoMusicCue;
}

void cPRGame::Update()
{
    UpdateSavingIcon();
    UpdateSignInPopup();
    ShowPendingErrors();
}

void cPRGame::UpdateSavingIcon()
{
    // No icon timer runs while saving is in progress or after the icon is hidden (stamp -1).
    if (m_saving || m_savingIconStamp == -1)
        return;
    const int64_t now = static_cast<int64_t>(m_clock());
    // The icon stays up for kSavingIconMilliseconds, in m_clock's units, after its stamp.
    if (now - m_savingIconStamp > kSavingIconMilliseconds) {
        m_savingIconStamp = -1;
        HideSavingIcon();
    }
}

// Counts the consecutive frames on which the popup's host is ready; a frame without it starts
// the count again at 1. The popup shows on the third ready frame.
void cPRGame::UpdateSignInPopup()
{
    // 0 means no popup is waiting.
    if (m_signInCountdown == 0)
        return;
    if (!ErrorPopupManager::IsHostReady()) {
        m_signInCountdown = 1;
        return;
    }
    if (++m_signInCountdown < kSignInPopupFrames + 1)
        return;
    m_signInCountdown = 0;
    ErrorPopupManager::GetInstance().ShowError(kSignInChangeError);
}

void cPRGame::Shutdown()
{
    if (g_gameAppHooks.stopSessionNetwork != nullptr)
        g_gameAppHooks.stopSessionNetwork();
    // The network hook stops before the world unloads, and the scheduled OnFrame entry is removed
    // last.
    UnloadWorld();
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveOwner(this);
}

void cPRGame::StartRenderThread(int32_t flag)
{
    cGame::StartRenderThread(flag);
    // Every render-thread start, including ApplyVideoMode's restart, clears the race-ready flag
    // that PrepareRaceCars sets.
    m_raceReady = false;
}

void cPRGame::SetupProfileSystem()
{
    cProfileSystem* profiles = cProfileSystem::Instance();
    if (profiles == nullptr)
        return;
    ProfileSystemSettings settings;
    settings.mask = 0x17;
    settings.achievementCount = 12;
    settings.defaultInvertedPitch = 0;
    settings.defaultVibration = 1;
    if (const cAppData* application = cAppData::GetInstance()) {
        // Copies at most one byte fewer than the buffer holds, so the copy never writes the
        // buffer's last byte and a longer name is cut.
        const std::size_t length = strnlen(application->Name(), sizeof settings.applicationName - 1);
        std::memcpy(settings.applicationName, application->Name(), length);
    }
    profiles->ApplySettings(settings);
}

void cPRGame::PrepareRaceCars()
{
    // The cars' engine sounds start here once the engine-sound component exists.
    m_raceReady = true;
}

void cPRGame::SuppressBlur(bool suppressed)
{
    // An unchanged request returns before touching the camera.
    if (m_blurSuppressed == suppressed)
        return;
    m_blurSuppressed = suppressed;
    if (c3DCamera* camera = Camera())
        camera->SetBlurPercentW(suppressed ? 0.0f : 1.0f);
}

void cPRGame::SetGameCameraCount(int32_t count)
{
    // An unchanged count, or one outside 1 to kMaxGameCameras, is ignored.
    if (count == m_gameCameraCount || count < 1 || count > kMaxGameCameras)
        return;
    // Going from 3 views to 2 resets follow camera 2, and going from 1 to 3 creates follow cameras
    // 1 and 2; view 0 never gets one here.
    for (int32_t view = count; view < m_gameCameraCount; ++view)
        m_followCameras[view].reset();
    for (int32_t view = std::max(m_gameCameraCount, 1); view < count; ++view)
        m_followCameras[view] = std::make_unique<FollowCamera>(view);
    // With more than one view, every player's alternate-view switch takes player 0's setting.
    if (const cCameraParameters* parameters = cCameraParameters::Instance(); parameters != nullptr && count > 1)
        std::fill_n(cCameraParameters::AlternateViewSwitches(), cCameraParameters::kPlayers,
                    parameters->alternateViewPlayer0);
    m_gameCameraCount = count;
    // Two views take layout 1, three take 3, four take 4, and one view takes 0.
    SetRendererLayoutMode(count == 2 ? 1 : count == 3 ? 3 : count == 4 ? 4 : 0);
    SetViewCameras(count);
    if (count >= 2)
        ApplySplitScreenVisibility(count);
    // Runs after the layout is set, because the rebuilt presets' split-screen variations follow
    // it.
    RefreshMaterialPresets();
}

// The renderer rebuilds its split-screen layout at its next frame (its view count goes to 0);
// without a renderer the material presets still take the layout.
void cPRGame::SetRendererLayoutMode(int32_t mode)
{
    if (c3DRenderer* renderer = c3DRenderer::Instance(); renderer != nullptr && renderer->Implementation() != nullptr)
        renderer->Implementation()->SetLayoutMode(mode);
    else
        SetSplitScreenLayout(mode);
}

// Every loaded presets file rebuilds its render presets, whose split-screen variations follow
// the layout.
void cPRGame::RefreshMaterialPresets()
{
    const cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr)
        return;
    const cMPtrArray<cResource>& list = resources->GetResources();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const cResource* resource = list[i];
        if (resource == nullptr || !resource->IsA(cMaterialPresetResource::Class()))
            continue;
        cObject* container = static_cast<const cMaterialPresetResource*>(resource)->Container();
        if (container != nullptr && container->IsA(cMaterialPresetContainer::Class()))
            static_cast<cMaterialPresetContainer*>(container)->BuildRenderPresets();
    }
}

// The game cameras of views 1 .. count-1 made with the main camera's projection, the others
// released; every view's vertical scale set from its aspect (two views take half the height).
void cPRGame::SetViewCameras(int32_t count)
{
    cMainTarget* target = cMainTarget::Instance();
    const cViewportRect viewport = target != nullptr ? target->Viewport : cViewportRect{};
    // Example: a 1280 by 720 viewport with two views gives a height of 360 and an aspect of about
    // 3.56; one view gives 720 and about 1.78.
    const int32_t height = count == 2 ? viewport.height / 2 : viewport.height;
    c3DEngine* engine = c3DEngine::Current();
    const c3DCamera* mainCamera = m_gameCameras[0];
    // Views from 1 up are made anew on every call and the previous camera of each is released;
    // without an engine they become null.
    for (int32_t view = 1; view < count; ++view) {
        c3DCamera* camera = nullptr;
        if (engine != nullptr) {
            c3DCameraDesc desc;
            desc.name.Format("GameCamera%d", view);
            camera = engine->CreateCamera(desc);
        }
        ReleaseCounted(m_gameCameras[view]);
        m_gameCameras[view] = camera;
        // A new camera starts from the main camera's projection, which the aspect step below then
        // adjusts.
        if (camera != nullptr && mainCamera != nullptr)
            camera->SetProjectionMatrix(mainCamera->Projection());
        if (target != nullptr)
            target->PlayerCameras[view] = camera;
    }
    for (int32_t view = count; view < kMaxGameCameras; ++view) {
        ReleaseCounted(m_gameCameras[view]);
        if (target != nullptr)
            target->PlayerCameras[view] = nullptr;
    }
    if (height > 0) {
        const float aspect = static_cast<float>(viewport.width) / static_cast<float>(height);
        for (int32_t view = 0; view < count; ++view) {
            if (c3DCamera* camera = m_gameCameras[view]) {
                mat4x4 projection = camera->Projection();
                // m[1][1] is rebuilt from m[0][0] on each call, so repeated calls with the same
                // count give the same projection.
                projection.m[1][1] = projection.m[0][0] * aspect;
                camera->SetProjectionMatrix(projection);
            }
        }
    }
    if (target != nullptr) {
        // The target learns the view count last, after every camera slot is filled.
        target->SplitScreenFlag = count > 1 ? 1 : 0;
        target->ViewCount = count;
    }
}
