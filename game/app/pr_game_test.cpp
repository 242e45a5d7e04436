/*
 * Exercises cPRGame, the game's top-level object, against a fixture that builds the engine servers
 * it talks to, a 2560 x 1080 main target, three empty packages and a text-table resource. Most
 * tests call Init or a single entry point such as OnFrame, Update, the music-cue calls or the save
 * callbacks, then read back what the game changed. TearDown shuts the game down and deletes the
 * twenty game systems, so every test starts without them, as the game itself does.
 * PRGameProfileTest adds a GameSystem state stack and records start-page changes, so profile,
 * saving, focus and error-popup flows can be driven state by state. A few standalone tests at the
 * end check presence values, user-setting defaults and the content tables.
 */
#include "game/app/pr_game.h"

#include "engine/core/app/stub.h"
#include "engine/core/localization/localization_resource.h"
#include "engine/core/localization/localization_data.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_property_table.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/platform/string_hash.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/presets/material_preset.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/world/game/game_test_support.h"
#include "game/app/achievement_manager.h"
#include "game/app/app_hooks.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/app/game_content_system.h"
#include "game/app/game_systems.h"
#include "game/app/material_manager.h"
#include "game/app/music_manager_script.h"
#include "game/app/player_statistics_refresh.h"
#include "game/app/pr_local_settings.h"
#include "game/app/required_package.h"
#include "game/app/presence_values.h"
#include "game/app/profile_settings.h"
#include "game/app/texture_manager.h"
#include "game/app/user_settings.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"
#include "game/states/frontend_state.h"
#include "engine/core/object/platform_object.h"
#include "engine/core/app/stub.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/game_settings_system.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/pending_errors.h"
#include "game/frontend/save_data_manager.h"
#include "game/race/camera_manager.h"
#include "game/race/camera_parameters.h"
#include "game/race/follow_camera.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/states/game_state.h"
#include "game/states/logo_state.h"
#include "game/states/start_state.h"
#include "game/ui/game_system.h"
#include "game/ui/loading_queue.h"
#include "game/ui/message_system.h"
#include "game/ui/saving_icon.h"
#include "game/ui/script_system.h"
#include "game/ui/user_interface_system.h"
#include "tests/support/package_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

// SetUp registers the text-table resource under this name. The Init test expects the localization
// server to select exactly that resource object.
constexpr const char* kTextTable = "game/localization/znt_texts.loc";

// Records, from an every-tick call of timer group 16, the game clock it saw.
class ClockWatcher : public cObject {
public:
    // Samples the game clock at the moment the scheduler calls this watcher. Watchers at order
    // keys 19 and 21 then show whether the game's own call at key 20 advanced the clock between
    // them.
    void OnTick(float) { seen.push_back(GameSystem::Instance()->GetGameClock().Time()); }
    // Holds one entry per tick on which the scheduler ran the call. The OnFrame test expects
    // exactly three entries after three ticks.
    std::vector<double> seen;
};

// A fold expression over the comma operator deletes each listed system's Instance() strictly left
// to right. Deleting a null pointer does nothing, so a system that was never made is harmless
// here.
template <class... Systems>
void DeleteSystems()
{
    (delete Systems::Instance(), ...);
}

// The twenty game systems that Init makes, last made first: the game makes them once, so each
// test starts, as the game does, without them (a state machine left with an empty stack would
// otherwise never enter LogoState again).
void DeleteGameSystems()
{
    // The order is the reverse of kApplicationGameSystems, as the InitMakes test checks it.
    // Systems made later are therefore deleted before the ones made earlier.
    DeleteSystems<SaveDataManager, SessionManager, GameStatsRecorder, GameStatsManager, GameSessionManager,
                  ComponentDatabase, EntityDatabase, LoadingQueue, GameSettingsSystem, PlayerStatisticsSystem,
                  AchievementManager, GameContentSystem, PlayerSettingsSystem, CameraManager, PlaylistSystem,
                  GameSystem, ScriptSystem, MessageSystem, TextureManager, MaterialManager>();
}

// The servers cPRGame talks to, a main target of 2560 x 1080, the packages "cargfx", "common"
// and "uiplatformdependent" (empty), the text table as a resource, and the game object.
class PRGameTest : public ::testing::Test {
protected:
    // Kept apart from s_now and handed to the game only by the saving-icon tests. Those tests can
    // then set absolute times, including values on either side of the 32-bit wrap, without moving
    // the scheduler's clock.
    static uint64_t SaveClock() { return s_saveNow; }
    static inline uint64_t s_saveNow = 0;

    // The start-up screens find their images, so LogoState holds each for its time.
    static void SetUpTestSuite()
    {
        // Any name gets a fresh image, and the other two services stay null. FinalizeHierarchy
        // must succeed before class records are used to create descriptors and resources in SetUp.
        LogoServices::InstallPageServices([](const std::string&) { return std::make_shared<LogoScreenImage>(); },
                                          nullptr, nullptr);
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    }
    // Clears the services again, so later suites don't find this suite's image loader still
    // installed.
    static void TearDownTestSuite() { LogoServices::InstallPageServices(nullptr, nullptr, nullptr); }

    void SetUp() override
    {
        // The servers and the game are fixture members, not separate allocations. Each is marked
        // member-owned before any of them is used.
        for (cObject* server : std::initializer_list<cObject*>{&settings, &messages, &scheduler, &control, &target,
                                                                &localization, &resources, &globals, &effects,
                                                                &sound, &profile, &engine, &game})
            server->MarkMemberOwned();
        settings.LogSystemEnabled = false;
        // The clock starts at 1000 and each Tick adds 17, so the scheduler reads 1017, 1034 and so
        // on. It is set before SetClockSource and Init, so the scheduler's first reading is fixed.
        s_now = 1000;
        scheduler.SetClockSource(&Clock);
        scheduler.Init();
        globals.Init();
        // The Init test expects a UI scale of 2.0 by 1.5 from this viewport, which is 2560 / 1280
        // by 1080 / 720.
        target.Viewport = {0, 0, 2560, 1080};
        for (const char* package : {"cargfx", "common", "uiplatformdependent"}) {
            // Each package needs both a descriptor in the resource manager and an export file
            // named "<name>_pc.exp" in the test folder. The Init test expects all three to load,
            // and the required-package test uses "common" as the package that loads.
            auto* descriptor = static_cast<cPackageDescriptor*>(cClassRecord::CreateInstance(cPackageDescriptor::Class(), 0));
            descriptor->SetName(cString(package));
            resources.GetPackageDescriptors().PushBack(descriptor);
            folder.WriteExport((std::string(package) + "_pc.exp").c_str(), PackageBytes({}));
        }
        // The localization resource is registered before Init runs, so Init can find it by name
        // and select it.
        textTable = static_cast<cResource*>(cClassRecord::CreateInstance(cLocalizationResource::Class(), 0));
        textTable->SetName(cString(kTextTable));
        resources.AddResource(textTable);
    }
    void TearDown() override
    {
        // Shutdown runs while the game systems still exist. The systems are deleted only
        // afterwards, last made first.
        game.Shutdown();
        DeleteGameSystems();
    }

    static uint64_t Clock() { return s_now; }
    void Tick()
    {
        // One tick is 17 clock units. Update then runs every periodic call that is due, including
        // the game's own frame once Init has registered it.
        s_now += 17;
        scheduler.Update();
    }
    // Returns the descriptor that SetUp, or a test, pushed for that name. IsLoaded on it shows
    // whether Init or LoadRequiredPackage mounted the package.
    cPackageDescriptor* Package(const char* name) { return resources.FindPackage(cString(name)); }

    static inline uint64_t s_now = 0;

    cGameTestFolder folder;
    cPRLocalSettings settings;
    cMessageServer messages;
    cScheduler scheduler;
    cAppControl control;
    cMainTarget target;
    cLocalizationServer localization;
    cResourceManager resources;
    cGlobalObjectManager globals;
    cEffectServer effects;
    cSoundSystem_FMOD sound;
    cProfileSystem_Win32 profile;
    c3DEngine engine;
    cPRGame game;
    cResource* textTable = nullptr;
};

TEST_F(PRGameTest, InitSetsTheUIScaleMountsThePackagesAndSelectsTheTextTable)
{
    game.Init();
    EXPECT_FLOAT_EQ(game.UIScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(game.UIScaleY(), 1.5f);
    for (const char* package : {"cargfx", "common", "uiplatformdependent"})
        EXPECT_TRUE(Package(package)->IsLoaded()) << package;
    EXPECT_EQ(localization.GetResource(), textTable);
    ASSERT_NE(game.UserInterface(), nullptr);
    EXPECT_EQ(game.UserInterface()->GetCurrentPageId(), UserInterfaceSystem::kNullPageId);
    // Camera 0 of the game cameras is the main camera. It is also what the main target shows as
    // player 0's camera.
    EXPECT_EQ(game.GameCamera(0), game.Camera());
    EXPECT_EQ(target.PlayerCameras[0].Get(), static_cast<cObject*>(game.Camera()));
    EXPECT_EQ(cPRGame::Instance(), &game);
}

TEST_F(PRGameTest, SuppressingTheBlurSwitchesTheMainCameraBlurOffAndBackOnlyOnAChange)
{
    game.Init();
    ASSERT_NE(game.Camera(), nullptr);
    EXPECT_FALSE(game.IsBlurSuppressed());
    // Suppressing sets the blur weight (index 3) to 0. Asking for true again while already
    // suppressed writes nothing, so a weight set by hand in the meantime (0.5) survives. Switching
    // suppression off writes 1.0, not the 0.5 seen last.
    game.SuppressBlur(true);
    EXPECT_TRUE(game.IsBlurSuppressed());
    EXPECT_EQ(game.Camera()->BlurPercent()[3], 0.0f);
    game.Camera()->SetBlurPercentW(0.5f);
    game.SuppressBlur(true);
    EXPECT_EQ(game.Camera()->BlurPercent()[3], 0.5f);
    game.SuppressBlur(false);
    EXPECT_FALSE(game.IsBlurSuppressed());
    EXPECT_EQ(game.Camera()->BlurPercent()[3], 1.0f);
}

TEST_F(PRGameTest, ThePropertiesIncludeTheExplodingBarrelSettingsThatEveryReaderUses)
{
    // The declared properties must appear exactly in this order. Index 2 is the exploding-barrel
    // settings, checked below.
    const cPropertyList& declared = cPRGame::Class()->Properties().Declared();
    const char* const names[] = {"MusicManager", "UISounds", "ExplodingBarrelSettings", "ListenerCarPositionEnabled",
                                 "ListenerCarPositionVerticalOffset", "TimeTrialBestTimesTracks"};
    ASSERT_EQ(declared.Count(), static_cast<int32_t>(std::size(names)));
    for (int32_t i = 0; i < declared.Count(); ++i)
        EXPECT_STREQ(declared[i]->Name().CStr(), names[i]);
    const cProperty* barrels = declared[2];
    EXPECT_TRUE(barrels->Attributes().Has(kPropAttrMemberObject));
    // The property reads the settings embedded in the game object itself, with no Init needed. The
    // global accessor returns that same object, whose fuse time defaults to 1.0.
    EXPECT_EQ(barrels->GetObject(&game, -1), &game.BarrelSettings());
    EXPECT_EQ(game.BarrelSettings().RefCount(), -1);
    EXPECT_EQ(&GetExplodingBarrelSettings(), &game.BarrelSettings());
    EXPECT_EQ(GetExplodingBarrelSettings().fuseTimeSeconds, 1.0f);
}

TEST_F(PRGameTest, InitMakesTheTwentyGameSystemsInOrderEachWithTheIdOfItsName)
{
    game.Init();
    const char* const expected[kApplicationGameSystemCount] = {
        "MaterialManager",     "TextureManager",         "MessageSystem",      "ScriptSystem",
        "GameSystem",          "PlaylistSystem",         "CameraManager",      "PlayerSettingsSystem",
        "GameContentSystem",   "AchievementManager",     "PlayerStatisticsSystem", "GameSettingsSystem",
        "LoadingQueue",        "EntityDatabase",         "ComponentDatabase",  "GameSessionManager",
        "GameStatsManager",    "GameStatsRecorder",      "SessionManager",     "SaveDataManager"};
    for (int32_t i = 0; i < kApplicationGameSystemCount; ++i) {
        const ApplicationGameSystem& row = kApplicationGameSystems[i];
        EXPECT_STREQ(row.name, expected[i]);
        // Each row is created with the id 1234, yet every system reports the hash of its own name
        // as its id. The table's name, not this argument, decides the id.
        const GameSystemBase* system = row.create(1234u);
        ASSERT_NE(system, nullptr) << row.name;
        EXPECT_EQ(system->Id(), StringHash(row.name)) << row.name;
    }
    // Init also fills the content system's track table. A later statistics test relies on those
    // tables having at least nine tracks.
    EXPECT_FALSE(GameContentSystem::Instance()->Tracks.empty());
}

TEST_F(PRGameTest, OnFrameRunsEveryTickInGroup16AtOrderKey20)
{
    ClockWatcher before;
    ClockWatcher after;
    before.MarkMemberOwned();
    after.MarkMemberOwned();
    // Both watchers tick every tick in group 16, at order keys 19 and 21, on either side of the
    // game's own call at key 20.
    scheduler.AddPeriodic(16, 19, 1, &before, &ClockWatcher::OnTick);
    scheduler.AddPeriodic(16, 21, 1, &after, &ClockWatcher::OnTick);
    game.Init();
    Tick();     // the calls join the group's list at the end of this tick
    const double start = GameSystem::Instance()->GetGameClock().Time();
    for (int i = 0; i < 3; ++i)
        Tick();
    const float tick = scheduler.TickLength();
    // Three ticks advance the game clock by three tick lengths. The clock is driven by the
    // scheduler's tick length, not by the 17 raw clock units added per tick.
    EXPECT_NEAR(GameSystem::Instance()->GetGameClock().Time() - start, 3.0 * tick, 1e-6);
    ASSERT_EQ(before.seen.size(), 3u);
    ASSERT_EQ(after.seen.size(), 3u);
    // For i = 0 the first watcher sees start and the second sees start + tick. The game's call,
    // running between them, advances the clock by one tick per tick.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(after.seen[i] - before.seen[i], tick, 1e-6) << i;
        EXPECT_NEAR(before.seen[i], start + i * tick, 1e-6) << i;
    }
    EXPECT_FLOAT_EQ(cPRGame::GetTickTime(), tick);
    // After Init and four ticks, the state machine of the freshly made GameSystem is in LogoState.
    EXPECT_EQ(GameSystem::Instance()->States().GetCurrentStateId(), StringHash("LogoState"));

    game.Shutdown();
    // After Shutdown the game's call no longer runs, so a further tick leaves the game clock where
    // it stopped.
    const double stopped = GameSystem::Instance()->GetGameClock().Time();
    Tick();
    EXPECT_EQ(GameSystem::Instance()->GetGameClock().Time(), stopped);
    // The watchers are locals that end with this test, while the scheduler is a fixture member.
    // Their calls are therefore removed here.
    scheduler.RemoveOwner(&before);
    scheduler.RemoveOwner(&after);
}

TEST_F(PRGameTest, APendingQuitMakesInitDoNothing)
{
    cStub stub;
    // A quit requested before Init makes Init do nothing. It registers no scheduler call, makes no
    // user interface, loads no package and fills no medal-time tracks.
    stub.RequestQuit();
    const int32_t calls = scheduler.CallsInUse();
    game.Init();
    EXPECT_EQ(scheduler.CallsInUse(), calls);
    EXPECT_EQ(game.UserInterface(), nullptr);
    EXPECT_FALSE(Package("cargfx")->IsLoaded());
    EXPECT_EQ(game.TimeTrialBestTimesTracks().Count(), 0);
}

// A package the game cannot go on without quits the game for missing data, naming the export at
// fault, or the stub content file when that lists no such package; a loaded one does not.
TEST_F(PRGameTest, ARequiredPackageThatDoesNotLoadQuitsNamingTheFileAtFault)
{
    // "uimenu" gets a descriptor but no export file, so loading it fails on the export. "uistart"
    // has no descriptor at all, so the message names the stub content file instead.
    auto* missing = static_cast<cPackageDescriptor*>(cClassRecord::CreateInstance(cPackageDescriptor::Class(), 0));
    missing->SetName(cString("uimenu"));
    resources.GetPackageDescriptors().PushBack(missing);
    const struct {
        const char* package;
        bool loads;
        const char* line;
    } cases[] = {
        {"common", true, ""},
        {"uimenu", false, "Cannot go on without package uimenu (exports/uimenu_pc.exp): quitting\n"},
        {"uistart", false, "Cannot go on without package uistart (exports/stub.exp lists no such package): quitting\n"},
    };
    for (const auto& c : cases) {
        // A fresh stub for each case starts with no quit requested. Each case's quit flag
        // therefore comes from that case alone.
        cStub stub;
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadRequiredPackage(c.package), c.loads) << c.package;
        const std::string said = testing::internal::GetCapturedStderr();
        // Only the end of the captured output is compared, so whatever is printed before the final
        // line doesn't matter.
        EXPECT_TRUE(c.loads ? said.empty() : said.ends_with(c.line)) << said;
        EXPECT_EQ(stub.IsQuitRequested(), !c.loads) << c.package;
    }
    // After at least one required package has failed, the game reports that it quit for missing
    // data.
    EXPECT_TRUE(HasQuitForMissingData());
}

TEST_F(PRGameTest, MedalTimesDefaultToNineTracksOfFourClasses)
{
    game.Init();
    cMPtrArray<cTimeTrialBestTimesTrack>& tracks = game.TimeTrialBestTimesTracks();
    // The defaults are nine tracks of four classes each. Only the last class (index 3) of every
    // track is checked: bronze, silver and gold fall from 180 to 150 to 120 for the long times,
    // and from 100 to 80 to 60 for the short times.
    ASSERT_EQ(tracks.Count(), 9);
    for (int32_t t = 0; t < tracks.Count(); ++t) {
        ASSERT_EQ(tracks[t]->TimeTrialBestTimes.Count(), 4);
        const cTimeTrialBestTimes_* times = tracks[t]->TimeTrialBestTimes[3];
        EXPECT_EQ(times->TimeTrialLongBronzeTime, 180.0f);
        EXPECT_EQ(times->TimeTrialLongSilverTime, 150.0f);
        EXPECT_EQ(times->TimeTrialLongGoldTime, 120.0f);
        EXPECT_EQ(times->TimeTrialShortBronzeTime, 100.0f);
        EXPECT_EQ(times->TimeTrialShortSilverTime, 80.0f);
        EXPECT_EQ(times->TimeTrialShortGoldTime, 60.0f);
    }
}

TEST_F(PRGameTest, MedalTimesThatTheStubContentGaveAreKept)
{
    // A list that already has an entry before Init is left alone. The one pre-made track stays,
    // and no defaults are added after it.
    auto* track = static_cast<cTimeTrialBestTimesTrack*>(cClassRecord::CreateInstance(cTimeTrialBestTimesTrack::Class(), 0));
    game.TimeTrialBestTimesTracks().PushBack(track);
    game.Init();
    ASSERT_EQ(game.TimeTrialBestTimesTracks().Count(), 1);
    EXPECT_EQ(game.TimeTrialBestTimesTracks()[0], track);
}

TEST_F(PRGameTest, SetupProfileSystemHandsOverTheSettingsRecord)
{
    game.SetupProfileSystem();
    const ProfileSystemSettings& settings = profile.Settings();
    // The profile system receives these values as given. Only the settings record is compared; the
    // mask value is not interpreted here.
    EXPECT_EQ(settings.mask, 0x17u);
    EXPECT_EQ(settings.achievementCount, 12);
    EXPECT_EQ(settings.defaultInvertedPitch, 0);
    EXPECT_EQ(settings.defaultVibration, 1);
    EXPECT_STREQ(settings.applicationName, "Zarnith");
}

TEST_F(PRGameTest, APendingMusicCuePlaysWhenTheDelayReachesZeroExactly)
{
    // Playing cue 0 makes it current and starts a 2.0 s delay. A cue requested inside that delay
    // only becomes pending.
    game.PlayMusicCue(0, false);
    ASSERT_EQ(game.CurrentMusicCue(), 0);
    ASSERT_FLOAT_EQ(game.MusicCueDelay(), 2.0f);
    game.RequestMusicCue(4, false);
    EXPECT_EQ(game.PendingMusicCue(), 4);
    for (int i = 0; i < 7; ++i)
        game.OnFrame(0.25f);
    EXPECT_EQ(game.CurrentMusicCue(), 0);
    game.OnFrame(0.25f);      // 2.0 - 8 x 0.25 is exactly 0
    // The pending cue plays with a fade even though it was requested with fade false. Playing it
    // clears the pending cue and restarts the delay at 2.0.
    EXPECT_EQ(game.CurrentMusicCue(), 4);
    EXPECT_EQ(game.PendingMusicCue(), cPRGame::kNoMusicCue);
    EXPECT_EQ(game.MusicManager().LastRequest().slot, 4);
    EXPECT_TRUE(game.MusicManager().LastRequest().fade);
    EXPECT_FLOAT_EQ(game.MusicCueDelay(), 2.0f);
}

TEST_F(PRGameTest, APendingMusicCuePlaysOnTheFirstSixtiethTickPastTheDelay)
{
    game.PlayMusicCue(0, false);
    game.RequestMusicCue(1, false);
    // The second request replaces the first pending cue, so cue 1 never plays.
    game.RequestMusicCue(6, false);       // the last request wins
    const float tick = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i)
        game.OnFrame(tick);
    EXPECT_EQ(game.CurrentMusicCue(), 0);     // 2.0 - 120 ticks stays just above 0 in floats
    game.OnFrame(tick);
    EXPECT_EQ(game.CurrentMusicCue(), 6);
    // The music manager is updated once per OnFrame call, 121 times here, whether or not a cue
    // plays on that frame.
    EXPECT_EQ(game.MusicManager().UpdateCount(), 121);
}

TEST_F(PRGameTest, WithoutADelayTheMusicStaysIdleAndTheCurrentCueIsNotRequestedAgain)
{
    // Before any cue has played, the delay is -1. OnFrame then never asks the manager for music,
    // so its last request keeps slot -1.
    for (int i = 0; i < 10; ++i)
        game.OnFrame(0.25f);
    EXPECT_EQ(game.MusicManager().LastRequest().slot, -1);
    EXPECT_FLOAT_EQ(game.MusicCueDelay(), -1.0f);
    // With no delay running, a request plays at once instead of waiting.
    game.RequestMusicCue(3, false);
    EXPECT_EQ(game.MusicManager().LastRequest().slot, 3);
    for (int i = 0; i < 8; ++i)
        game.OnFrame(0.25f);
    // After 8 x 0.25 s the delay is exactly 0. Requesting the cue already current neither makes it
    // pending nor restarts the delay, which stays 0.
    game.RequestMusicCue(3, false);
    EXPECT_EQ(game.PendingMusicCue(), cPRGame::kNoMusicCue);
    EXPECT_FLOAT_EQ(game.MusicCueDelay(), 0.0f);
}

// The preview cue plays the current race's track (its music index) when that lies in 0..10 and
// is not the track previewed already; it starts the 2 s delay whether or not it asked for music.
TEST_F(PRGameTest, ThePreviewPlaysTheCurrentRacesTrackOnceAndAlwaysStartsTheDelay)
{
    game.Init();
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    ASSERT_NE(playlist, nullptr);
    // A single race is made the current race, so each case's track index becomes the current
    // race's music index.
    playlist->Data.races.assign(1, PlaylistRace{});
    playlist->Data.currentRaceIndex = 0;
    const struct {
        uint32_t track;
        bool requested;
    } cases[] = {{3, true}, {3, false}, {11, false}, {10, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        playlist->Data.races[0].settings.trackIndex = c.track;
        // Slot 99 is a marker. If the preview cue sends no request, the last request still shows
        // slot 99.
        game.MusicManager().RequestPlaySlot(0, 99, 0, false);   // a marker: no such slot
        // Eight frames of 0.25 s let the 2 s delay run out, so the preview request plays at once
        // instead of waiting.
        for (int i = 0; i < 8; ++i)
            game.OnFrame(0.25f);
        game.RequestMusicCue(2, true);
        const auto& request = game.MusicManager().LastRequest();
        if (c.requested) {
            EXPECT_EQ(std::tie(request.playMode, request.slot, request.trackIndex, request.fade),
                      std::make_tuple(1, 2, int32_t(c.track), true));
            EXPECT_EQ(game.PreviewedTrack(), int32_t(c.track));
        } else {
            EXPECT_EQ(request.slot, 99) << "no request";
        }
        EXPECT_EQ(game.CurrentMusicCue(), 2);
        EXPECT_EQ(game.PendingMusicCue(), cPRGame::kNoMusicCue);
        EXPECT_FLOAT_EQ(game.MusicCueDelay(), 2.0f);
    }
    playlist->Data.races.clear();
    // With no races left, the current race music index is -1.
    EXPECT_EQ(cPRGame::CurrentRaceMusicIndex(), -1) << "no current race";
}

// The menus' MusicManager object asks for the frontend and preview cues; a second request within
// the delay waits as the pending cue.
TEST_F(PRGameTest, TheMusicManagerScriptRequestsTheFrontendAndPreviewCues)
{
    game.Init();
    ScriptSystem* scripts = ScriptSystem::Instance();
    ASSERT_NE(scripts, nullptr);
    // A Lua state is created under id 77. Binding installs the global MusicManager table that the
    // script strings below call, and the state is closed under the same id at the end.
    lua_State* L = scripts->CreateState(77);
    ASSERT_NE(L, nullptr);
    MusicManagerScript script;
    ASSERT_TRUE(script.Bind(L));
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    ASSERT_NE(playlist, nullptr);
    playlist->Data.races.assign(1, PlaylistRace{});
    playlist->Data.races[0].settings.trackIndex = 4;
    playlist->Data.currentRaceIndex = 0;
    // The delay is run out first, so the frontend request plays at once as cue 0 and restarts the
    // 2 s delay.
    for (int i = 0; i < 8; ++i)
        game.OnFrame(0.25f);

    ASSERT_EQ(luaL_dostring(L, "MusicManager.requestPlayFrontendMusic()"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(game.MusicManager().LastRequest().slot, 0);
    EXPECT_EQ(game.CurrentMusicCue(), 0);
    game.MusicManager().RequestPlaySlot(0, 99, 0, false);   // a marker: no such slot
    ASSERT_EQ(luaL_dostring(L, "MusicManager.requestPlayFrontendMusic()"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(game.MusicManager().LastRequest().slot, 99) << "within 2 s: no second request";
    EXPECT_EQ(game.PendingMusicCue(), 0);

    // The preview request, made while cue 0's delay is still running, replaces the pending
    // frontend cue with cue 2.
    ASSERT_EQ(luaL_dostring(L, "MusicManager.requestPlayCurrentPreviewMusic()"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(game.PendingMusicCue(), 2) << "the last request waits";
    for (int i = 0; i < 8; ++i)
        game.OnFrame(0.25f);
    // Once the delay has run out, the pending preview plays with the current race's track, 4.
    EXPECT_EQ(game.MusicManager().LastRequest().slot, 2);
    EXPECT_EQ(game.MusicManager().LastRequest().trackIndex, 4);
    EXPECT_EQ(game.CurrentMusicCue(), 2);
    playlist->Data.races.clear();
    scripts->CloseState(77);
}

TEST_F(PRGameTest, TheSavingIconFadesOutMoreThan3000MillisecondsAfterTheSaveStarted)
{
    // The game reads save times from SaveClock, so each case sets its start and end times directly
    // through s_saveNow.
    game.SetClockSource(&SaveClock);
    struct Case {
        uint64_t start;
        uint64_t now;
        bool hidden;
    } cases[] = {
        {1000, 4000, false},                        // 3000 ms: kept
        {1000, 4001, true},                         // one more: hidden
        {0xFFFFFFFFull, 0x100000000ull + 100, false},   // 101 ms across the low word's wrap
        {0xFFFFF000ull, 0x100000000ull + 2000, true},   // 6096 ms across it
        {5, 0x100000005ull, true},                      // only the high word differs
    };
    for (const Case& c : cases) {
        s_saveNow = c.start;
        game.OnSaveStarted();
        EXPECT_EQ(LastSavingIconFade(), SavingIconFade::Show);
        // The fade is only judged after the save has finished. The following Update compares the
        // start stamp with the current time, and a stamp of -1 means the icon was hidden.
        game.OnSaveFinished(0, true);
        s_saveNow = c.now;
        game.Update();
        EXPECT_EQ(game.SavingIconStamp() == -1, c.hidden) << c.start << " " << c.now;
        EXPECT_EQ(LastSavingIconFade(), c.hidden ? SavingIconFade::Hide : SavingIconFade::Show);
    }
}

TEST_F(PRGameTest, TheIconStaysWhileTheSaveRuns)
{
    game.SetClockSource(&SaveClock);
    // The save is started and never finished. Even 10000 ms later, Update keeps the start stamp 0
    // and does not hide the icon.
    s_saveNow = 0;
    game.OnSaveStarted();
    s_saveNow = 10000;
    game.Update();
    EXPECT_EQ(game.SavingIconStamp(), 0);
}

TEST_F(PRGameTest, TheSignInPopupShowsOnTheThirdConsecutiveReadyFrame)
{
    // StartState on the stack makes the host ready. Each Update while it is ready counts one frame
    // toward showing the sign-in popup.
    GameSystem* states = GameSystem::Create(StringHash("GameSystem"));
    states->States().Requests().PushBack({StateRequest::kPush, StringHash(StartState::kName), 0.0f});
    states->States().Update(0.0f);
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.HideError();
    const size_t shown = popup.ShownErrors().size();

    game.OnSignInChanged();
    game.Update();
    game.Update();
    EXPECT_EQ(popup.ShownErrors().size(), shown);
    // The third consecutive ready frame shows error 0. Further frames do not show it again.
    game.Update();
    ASSERT_EQ(popup.ShownErrors().size(), shown + 1);
    EXPECT_EQ(popup.ShownError(), 0);
    game.Update();
    EXPECT_EQ(popup.ShownErrors().size(), shown + 1);

    // A frame without a ready host starts the count again.
    popup.HideError();
    game.OnSignInChanged();
    game.Update();
    game.Update();
    // Popping StartState leaves a frame without a ready host, so the count restarts. Two ready
    // frames are then not enough, and the third shows the popup.
    states->States().Requests().PushBack({StateRequest::kPop, 0, 0.0f});
    states->States().Update(0.0f);
    game.Update();
    states->States().Requests().PushBack({StateRequest::kPush, StringHash(StartState::kName), 0.0f});
    states->States().Update(0.0f);
    game.Update();
    game.Update();
    EXPECT_EQ(popup.ShownErrors().size(), shown + 1);
    game.Update();
    EXPECT_EQ(popup.ShownErrors().size(), shown + 2);

    // The stack is left empty, and the popup is hidden, for the tests that follow.
    states->States().Requests().PushBack({StateRequest::kPop, 0, 0.0f});
    states->States().Update(0.0f);
    popup.HideError();
}

// A loaded presets file with the preset "Split": its first value is on in two-view layouts, its
// second in the four-view layout.
cMaterialPresetResource* LoadSplitScreenPresets()
{
    // The presets are built in memory, saved as binary objects and loaded back into a resource.
    // The resource thus holds what a loaded presets file would hold.
    cMaterialPresetContainer saved;
    auto* preset = new cMaterialPreset();
    preset->SetName("Split");
    for (const char* name : {"_SPLITSCREEN2", "_SPLITSCREEN4"}) {
        auto* value = new cMaterialPresetValue();
        value->SetName(name);
        value->SetType(kParameterSplitScreen);
        preset->AddValue(value);
    }
    saved.AddPreset(preset);
    cMemoryStream out;
    cObjectSaver saver;
    // Null is returned if the write stream cannot open or the save fails. The caller asserts on
    // that.
    if (!out.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects) || !saver.SaveBinary(&saved, out))
        return nullptr;
    // The stream is closed before its bytes are read back through the fixed memory stream.
    out.Close();
    auto* resource = static_cast<cMaterialPresetResource*>(cClassRecord::CreateInstance(cMaterialPresetResource::Class(), 0));
    resource->SetName(cString("split.psts"));
    cFixMemoryStream in(out.GetBytes().GetData(), out.GetBytes().GetLength());
    // On a failed open or load, the resource is destroyed here, so the caller only ever receives a
    // loaded resource, which it then owns.
    if (!in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects) || !resource->Load(in)) {
        resource->Destroy();
        return nullptr;
    }
    return resource;
}

TEST_F(PRGameTest, SetGameCameraCountMakesTheViewsCamerasAndTheSplitScreenLayout)
{
    // The renderer and the camera parameters only have to exist while the camera count changes.
    // Both are locals marked member-owned.
    c3DRenderer renderer;
    renderer.MarkMemberOwned();
    cCameraParameters cameraParameters;
    cameraParameters.MarkMemberOwned();
    cMaterialPresetResource* presets = LoadSplitScreenPresets();
    ASSERT_NE(presets, nullptr);
    resources.AddResource(presets);
    target.Viewport = {0, 0, 1280, 720};
    game.Init();
    ASSERT_NE(game.Camera(), nullptr);
    // For a perspective projection, m[1][1] / m[0][0] equals the view's width over its height.
    const auto verticalOver = [](const c3DCamera* camera) {
        return camera->Projection().m[1][1] / camera->Projection().m[0][0];
    };
    struct Case {
        int32_t count;
        int32_t layout;
        float aspect;
        uint32_t variations;    // of the preset "Split"
        bool viewByte;          // the camera parameters' alternate view of player 0
        bool switches;          // every player's alternate view afterwards
        int32_t rendererViews;  // 0: the renderer rebuilds its layout at its next frame
    } cases[] = {{1, 0, 0.0f, 0, true, false, 1},       // the count it has: nothing changes
                 {4, 4, 1280.0f / 720.0f, 2, true, true, 0},
                 {1, 0, 1280.0f / 720.0f, 0, false, true, 0},       // one view copies no switch
                 {2, 1, 1280.0f / 360.0f, 1, false, false, 0}};
    for (const Case& c : cases) {
        // Before each count change, this sets player 0's alternate view. For counts above 1 it is
        // copied to every player's switch; going to one view copies nothing, which is why the
        // third case still reads true.
        cameraParameters.alternateViewPlayer0 = c.viewByte;
        game.SetGameCameraCount(c.count);
        EXPECT_EQ(game.GameCameraCount(), c.count);
        EXPECT_EQ(renderer.Implementation()->LayoutMode(), c.layout) << c.count;
        EXPECT_EQ(renderer.Implementation()->ViewCount(), c.rendererViews) << c.count;
        EXPECT_EQ(SplitScreenLayout(), c.layout) << c.count;
        EXPECT_EQ(target.ViewCount, c.count);
        EXPECT_EQ(target.SplitScreenFlag, c.count > 1 ? 1 : 0);
        EXPECT_EQ(presets->FindPreset("Split")->VariationMask(), c.variations) << c.count;
        for (int32_t player = 0; player < cCameraParameters::kPlayers; ++player)
            EXPECT_EQ(cCameraParameters::AlternateViewSwitches()[player], c.switches) << c.count << " " << player;
        // Views 1 up to count - 1 have a game camera, a follow camera for that player index and a
        // player camera on the main target. Views at or above count have none of these. View 0
        // never gets a follow camera in these cases.
        for (int32_t view = 1; view < cPRGame::kMaxGameCameras; ++view) {
            const bool used = view < c.count;
            EXPECT_EQ(game.GameCamera(view) != nullptr, used) << c.count << " " << view;
            EXPECT_EQ(game.GetFollowCamera(view) != nullptr, used) << c.count << " " << view;
            EXPECT_EQ(target.PlayerCameras[view].Get() != nullptr, used) << c.count << " " << view;
            if (used) {
                EXPECT_EQ(game.GetFollowCamera(view)->PlayerIndex(), view);
            }
        }
        EXPECT_EQ(game.GetFollowCamera(0), nullptr);
        if (c.aspect > 0.0f) {
            for (int32_t view = 0; view < c.count; ++view)
                EXPECT_NEAR(verticalOver(game.GameCamera(view)), c.aspect, 1e-4) << c.count << " " << view;
        }
    }
    // The layout is set by hand and the count stays 2, so SetGameCameraCount changes nothing and
    // the hand-set layout survives.
    renderer.Implementation()->SetLayoutMode(3);
    game.SetGameCameraCount(2);     // the count it has: nothing changes
    EXPECT_EQ(renderer.Implementation()->LayoutMode(), 3);
    renderer.Implementation()->SetLayoutMode(0);
}

TEST_F(PRGameTest, WithoutARendererTheCameraCountStillSetsThePresetsLayout)
{
    game.Init();
    // With no renderer made, the preset layout still follows the count: three views give layout 3,
    // and one view gives layout 0.
    game.SetGameCameraCount(3);
    EXPECT_EQ(SplitScreenLayout(), 3);
    game.SetGameCameraCount(1);
    EXPECT_EQ(SplitScreenLayout(), 0);
}

// ---- profiles, saving and focus ----

class PRGameProfileTest : public PRGameTest {
protected:
    void SetUp() override
    {
        PRGameTest::SetUp();
        // Each profile test gets a GameSystem state stack and player settings before any flow
        // runs. SetUp also hides any popup left by an earlier test.
        states = GameSystem::Create(StringHash("GameSystem"));
        PlayerSettingsSystem::Create(StringHash("PlayerSettingsSystem"));
        ErrorPopupManager::GetInstance().HideError();
        // Start-page changes are recorded in order, so a test can check which page the game asked
        // for.
        game.SetStartPageChanger([this](uint32_t page) { pages.push_back(page); });
        cLocalizationData letters;
        // The character set covers the default name "Player". A profile name made of characters
        // outside it cannot be shown, which the unsupported-name test relies on.
        letters.CharacterSet = cStringW(u"PlayerAaBb");
        localization.SetData(letters);
    }
    void TearDown() override
    {
        // The stack, the popup and the pending menu errors are cleared before the base TearDown
        // deletes the game systems.
        Show(nullptr);
        ErrorPopupManager::GetInstance().HideError();
        PendingErrors::Get().Clear();
        PRGameTest::TearDown();
    }
    // Only the named state on the stack (none for null).
    void Show(const char* name)
    {
        // The removals and the push are queued and then applied by one Update, so the named state
        // ends up alone on the stack.
        states->States().Requests().PushBack({StateRequest::kPopAll, 0, 0.0f});
        if (name != nullptr)
            states->States().Requests().PushBack({StateRequest::kPush, StringHash(name), 0.0f});
        states->States().Update(0.0f);
    }
    cPlayerProfile& AddProfile(uint32_t flags, const char16_t* name = u"Player")
    {
        // The profile is added with the given state flags and name. The returned reference lets a
        // test change those flags or storage fields later.
        auto* added = static_cast<cPlayerProfile*>(cClassRecord::CreateInstance(cPlayerProfile::Class(), 0));
        added->stateFlags = flags;
        added->name = cStringW(name);
        profile.AddProfile(added);
        return *added;
    }
    uint32_t LastRequestedState() const
    {
        // Reads the last queued request without running the queue, so a state the game has just
        // asked for shows up here. An empty queue gives 0.
        const auto& entries = states->States().Requests().Entries();
        return entries.empty() ? 0 : entries.back().stateId;
    }
    static int32_t Shown() { return ErrorPopupManager::GetInstance().ShownError(); }

    // A profile lacking kOnline raises error 1 on selection, and one with no flags at all drops
    // the selection when focus returns.
    static constexpr uint32_t kReady = cPlayerProfile::kSignedIn | cPlayerProfile::kOnline | cPlayerProfile::kLoaded;

    GameSystem* states = nullptr;
    std::vector<uint32_t> pages;
};

TEST_F(PRGameProfileTest, SelectionShowsTheAutosaveWarningThenStartsTheMenus)
{
    Show(StartState::kName);
    AddProfile(kReady);
    // Controller 2 selects the profile. With true here, the first slot is marked as keyboard, and
    // the autosave warning starts at 5 s.
    game.BeginProfileSelection(true, 2);
    EXPECT_EQ(profile.CurrentProfileIndex(), 0);
    EXPECT_TRUE(game.IsSelectingProfile());
    EXPECT_EQ(pages, std::vector<uint32_t>{StringHash("AUTOSAVE_WARNING_PAGE")});
    EXPECT_EQ(game.AutosaveWarningTimer(), 5.0f);

    // The warning runs out after 5 s: the first player takes the controller, the menus follow.
    for (int32_t tick = 0; tick < 5 * 60 + 1; ++tick)
        game.OnFrame(1.0f / 60.0f);
    // 301 ticks of 1/60 s run one tick past 5 s, so rounding cannot leave the warning timer just
    // above zero.
    EXPECT_FALSE(game.IsSelectingProfile());
    ASSERT_NE(PlayerSettingsSystem::Instance(), nullptr);
    const PlayerSlot& first = PlayerSettingsSystem::Instance()->Slots.front();
    EXPECT_EQ(first.controller, 2);
    EXPECT_TRUE(first.keyboard);
    EXPECT_EQ(first.displayName, "Player");
    // Applying the queued request enters FrontendState.
    states->States().Update(0.0f);
    EXPECT_EQ(states->States().GetCurrentStateId(), StringHash(FrontendState::kName));
    // Entering the menus puts the profile's presence there.
    EXPECT_EQ(profile.Profile(0)->presence.state, 1);
    EXPECT_TRUE(profile.Profile(0)->presence.changed);
}

TEST_F(PRGameProfileTest, AnOfflineProfileWaitsForFocusWithTheProfileOnline)
{
    Show(StartState::kName);
    cPlayerProfile& player = AddProfile(cPlayerProfile::kSignedIn | cPlayerProfile::kLoaded);
    game.BeginProfileSelection(false, 0);
    // The offline profile raises error 1 and the autosave warning page is not requested, so the
    // selection waits.
    EXPECT_EQ(Shown(), 1);
    EXPECT_TRUE(game.IsSelectingProfile());
    EXPECT_TRUE(pages.empty());
    game.OnFocusRegained();     // still offline: the error closes, the check repeats
    EXPECT_EQ(Shown(), 1);
    player.stateFlags |= cPlayerProfile::kOnline;
    // Once the profile is online, regaining focus closes the error and starts the autosave warning
    // page with its 5 s timer.
    game.OnFocusRegained();
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(game.AutosaveWarningTimer(), 5.0f);
}

TEST_F(PRGameProfileTest, ASelectionWithoutSignInIsDroppedWhenFocusReturns)
{
    Show(StartState::kName);
    AddProfile(0);
    game.BeginProfileSelection(false, 1);
    EXPECT_TRUE(game.IsSelectingProfile());
    EXPECT_EQ(game.RequestedController(), 1);
    // A profile with no sign-in makes the returning focus drop the selection. The selected
    // profile, the requested controller and the current profile all become -1.
    game.OnFocusRegained();
    EXPECT_FALSE(game.IsSelectingProfile());
    EXPECT_EQ(game.SelectedProfile(), -1);
    EXPECT_EQ(game.RequestedController(), -1);
    EXPECT_EQ(profile.CurrentProfileIndex(), -1);
}

TEST_F(PRGameProfileTest, ANameThatCannotBeShownKeepsTheSelectionWaiting)
{
    Show(StartState::kName);
    AddProfile(kReady, u"\u4e00\u4e01");
    game.BeginProfileSelection(false, 0);
    // The profile's name is not covered by the character set, so error 3 shows and no page is
    // requested.
    EXPECT_EQ(Shown(), 3);
    EXPECT_TRUE(game.IsSelectingProfile());
    EXPECT_TRUE(pages.empty());
}

TEST_F(PRGameProfileTest, AFailedSaveRaisesTheErrorOfItsStorageKind)
{
    Show(GameState::kName);     // a race's end saves
    cPlayerProfile& player = AddProfile(kReady);
    const struct {
        int32_t kind;
        bool success;
        int32_t error;
    } cases[] = {{0, false, 6}, {1, false, 7}, {2, false, 5}, {-3, false, 5}, {0, true, ErrorPopupManager::kNoError}};
    for (const auto& c : cases) {
        ErrorPopupManager::GetInstance().HideError();
        player.storageErrorKind = c.kind;
        game.OnSaveStarted();
        game.OnSaveFinished(0, c.success);
        EXPECT_EQ(Shown(), c.error) << c.kind;
        EXPECT_EQ(game.SavingIconStamp() == -1, !c.success) << c.kind;
    }
}

// A new profile's first save runs during the start-up screens, which have no popup: its error
// waits for a page of the menus (the start page would leave the popup behind) and shows once; of
// two failures meanwhile the more important error shows first, the other once it is answered.
TEST_F(PRGameProfileTest, ASaveFailedBeforeTheMenusShowsItsErrorOnceTheMenusShowAPage)
{
    // Static storage lets the capture-free hook lambda read the current menu page.
    static uint32_t s_page = 0;
    g_gameAppHooks.frontendMenuPage = [] { return s_page; };
    cPlayerProfile& player = AddProfile(kReady);
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    for (const char* before : {LogoState::kName, StartState::kName}) {
        Show(before);
        player.storageErrorKind = 2;
        game.OnSaveStarted();
        // Two failures, with kinds 2 then 1, queue errors 5 and 7 while no popup can show.
        game.OnSaveFinished(0, false);
        player.storageErrorKind = 1;
        game.OnSaveFinished(0, false);
        EXPECT_EQ(game.SavingIconStamp(), -1) << before;
        const struct {
            const char* state;
            const char* page;
        } waits[] = {{before, "MAIN_MENU_PAGE"}, {StartState::kName, "MAIN_MENU_PAGE"}, {FrontendState::kName, nullptr}};
        for (const auto& wait : waits) {
            Show(wait.state);
            s_page = wait.page != nullptr ? StringHash(wait.page) : 0;
            game.Update();
            EXPECT_EQ(Shown(), ErrorPopupManager::kNoError) << before << ", then " << wait.state;
        }
        s_page = StringHash("MAIN_MENU_PAGE");
        // Error 5 shows before error 7, in the same order as the failures. Each shows only after
        // the one before it has been answered.
        for (const int32_t error : {5, 7}) {
            game.Update();
            EXPECT_EQ(Shown(), error) << before;
            popup.OnDialogButton(true);
        }
        game.Update();
        EXPECT_EQ(Shown(), ErrorPopupManager::kNoError) << before << ": each shown once";
    }
    g_gameAppHooks.frontendMenuPage = nullptr;
}

// A leaderboard write that failed is told as a failed save is: once a race or the menus show,
// and once.
TEST_F(PRGameProfileTest, AFailedLeaderboardWriteShowsItsErrorOnceARaceOrTheMenusShow)
{
    AddProfile(kReady);
    Show(StartState::kName);        // a write resumed at the start fails there
    // The write failure is seen on Update. Over the start page it waits; in a race it shows and
    // clears the flag.
    game.Leaderboards().WriteFailed = true;
    game.Update();
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError) << "not over the start page";
    Show(GameState::kName);
    game.Update();
    EXPECT_EQ(Shown(), GameLeaderboards::kWriteFailedError);
    EXPECT_FALSE(game.Leaderboards().WriteFailed);
    ErrorPopupManager::GetInstance().OnDialogButton(true);
    game.Update();
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError) << "shown once";
}

// A save and a leaderboard write that fail at one moment (a full or read-only disk) both tell the
// player, the storage error first, then the failed write once it is answered.
TEST_F(PRGameProfileTest, AFailedSaveAndAFailedLeaderboardWriteAtOneMomentBothShow)
{
    // Storage kind 2 raises error 5 for the save. It shows first, and the write failure shows
    // after it has been answered.
    AddProfile(kReady).storageErrorKind = 2;
    Show(GameState::kName);
    game.Leaderboards().WriteFailed = true;
    game.OnSaveStarted();
    game.OnSaveFinished(0, false);
    game.Update();
    EXPECT_EQ(Shown(), 5);
    ErrorPopupManager::GetInstance().OnDialogButton(true);
    game.Update();
    EXPECT_EQ(Shown(), GameLeaderboards::kWriteFailedError) << "not hidden by the storage error";
    ErrorPopupManager::GetInstance().OnDialogButton(true);
    game.Update();
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);
}

// The popup of an online race that was left (network lost) waits for the menus in the same queue
// as a save that failed as the race ended: raised in either order while the menus load, the
// network-lost popup shows first once they show a page, and the failed save once it is answered.
TEST_F(PRGameProfileTest, ALeftRacesPopupAndAFailedSaveAtOneMomentShowTheMoreImportantFirst)
{
    static uint32_t s_page = 0;
    g_gameAppHooks.frontendMenuPage = [] { return s_page; };
    AddProfile(kReady).storageErrorKind = 2;
    // The network-lost error is queued for the menus directly, before or after the save fails,
    // depending on the pass.
    constexpr int32_t kNetworkLost = 2;
    for (const bool saveFirst : {true, false}) {
        Show(FrontendState::kName);
        s_page = 0;
        if (!saveFirst)
            PendingErrors::Get().AddForMenus(kNetworkLost);
        game.OnSaveStarted();
        game.OnSaveFinished(0, false);
        if (saveFirst)
            PendingErrors::Get().AddForMenus(kNetworkLost);
        game.Update();
        EXPECT_EQ(Shown(), ErrorPopupManager::kNoError) << saveFirst << ": the menus load";
        s_page = StringHash("MAIN_MENU_PAGE");
        // In both passes error 2 shows before error 5. Each stays shown across a further Update
        // until its dialog button is pressed.
        for (const int32_t error : {kNetworkLost, 5}) {
            game.Update();
            EXPECT_EQ(Shown(), error) << saveFirst;
            game.Update();
            EXPECT_EQ(Shown(), error) << saveFirst << ": until it is answered";
            ErrorPopupManager::GetInstance().OnDialogButton(true);
        }
        game.Update();
        EXPECT_EQ(Shown(), ErrorPopupManager::kNoError) << saveFirst << ": each shown once";
    }
    // A failed save in a race waits while the popup of the race being left waits for the menus.
    Show(GameState::kName);
    PendingErrors::Get().AddForMenus(kNetworkLost);
    // In a race, a failed save with a menu error already pending raises no popup of its own.
    game.OnSaveFinished(0, false);
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);
    g_gameAppHooks.frontendMenuPage = nullptr;
}

TEST_F(PRGameProfileTest, SafemodeClearsTheFirstProfilesResolution)
{
    cStub application;
    application.MarkMemberOwned();
    // The safemode argument is given to a stub that lives for the whole test. Loading profile 0's
    // data then sets its resolution back to -1 by -1.
    application.Arguments.PushBack(cString("safemode"));
    AddProfile(kReady);
    auto* video = profile.Profile(0)->GetOrCreate<cVideoUserSettings>();
    video->ResolutionWidth = 1280;
    video->ResolutionHeight = 720;
    game.OnProfileDataLoaded(0);
    EXPECT_EQ(video->ResolutionWidth, -1);
    EXPECT_EQ(video->ResolutionHeight, -1);
}

TEST_F(PRGameProfileTest, ASignInChangeOnTheStartPageCountsOnlyDuringTheAutosaveWarning)
{
    AddProfile(kReady);
    Show(StartState::kName);
    profile.SetCurrentProfile(0);
    const std::size_t before = ErrorPopupManager::GetInstance().ShownErrors().size();
    // Over the start page, with no autosave warning running, four frames raise no popup for a
    // sign-in change.
    game.OnProfileSignInChanged(0);
    for (int32_t frame = 0; frame < 4; ++frame)
        game.Update();
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownErrors().size(), before);

    // Once the autosave warning is running, the same change shows error 0 within four frames.
    game.BeginProfileSelection(false, 0);       // the autosave warning runs
    game.OnProfileSignInChanged(0);
    for (int32_t frame = 0; frame < 4; ++frame)
        game.Update();
    EXPECT_EQ(Shown(), 0);
}

TEST_F(PRGameProfileTest, ReturnToStartResetsTheSessionValuesAndAsksForTheStartPage)
{
    cPlayerProfile& player = AddProfile(kReady);
    player.session.counters[0] = 5;
    player.session.list = {1, 2};
    game.Credits().Start();
    // Returning to the start resets the session name to the hash of "None", zeroes the counters,
    // empties the list and sets the reset flag. It also stops the credits, clears the music cue
    // and asks for StartState.
    game.ReturnToStart();
    EXPECT_EQ(player.session.nameId, StringHash("None"));
    EXPECT_EQ(player.session.counters[0], 0);
    EXPECT_TRUE(player.session.list.empty());
    EXPECT_EQ(player.session.resetFlag, 1);
    EXPECT_EQ(game.Credits().Page(), GameCredits::kNotRunning);
    EXPECT_EQ(game.CurrentMusicCue(), cPRGame::kNoMusicCue);
    EXPECT_EQ(LastRequestedState(), StringHash(StartState::kName));
}

TEST_F(PRGameProfileTest, ReturnToStartFromARaceLeavesTheSessionAndEmptiesThePlaylist)
{
    static int32_t s_leaves = 0;
    s_leaves = 0;
    // The hook counts how often the game leaves the game session.
    g_gameAppHooks.leaveGameSession = [] { ++s_leaves; };
    PlaylistSystem* playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
    playlist->AddRace(RaceSettings{}, "track01", 0);

    // From the menus the session and the playlist stay.
    Show(FrontendState::kName);
    game.ReturnToStart();
    EXPECT_EQ(s_leaves, 0);
    EXPECT_EQ(playlist->Data.races.size(), 1u);

    Show(GameState::kName);
    // Only when leaving from a race does the game leave the session once and empty the playlist.
    // It asks for StartState in that case too.
    game.ReturnToStart();
    EXPECT_EQ(s_leaves, 1);
    EXPECT_TRUE(playlist->Data.races.empty());
    EXPECT_EQ(LastRequestedState(), StringHash(StartState::kName));
    g_gameAppHooks.leaveGameSession = nullptr;
}

// Focus loss pauses a running race once: the pause runner of the test pauses the game as the
// real one does, and an error shown at the time shows again over it.
TEST_F(PRGameProfileTest, LosingFocusInAnUnpausedRacePushesThePauseSubState)
{
    // The builder pauses the game and returns a runner over the state's current task list. The
    // game's paused flag then reflects whether a pause runner was pushed.
    GameState::SetPauseRunnerBuilder([](GameState& state) {
        cPRGame::Instance()->SetPaused(true);
        return std::make_shared<TaskListRunner>(*state.CurrentTaskList());
    });
    Show(GameState::kName);
    const auto race = std::static_pointer_cast<GameState>(states->States().GetState(StringHash(GameState::kName)));
    ASSERT_NE(race, nullptr);
    const std::size_t runners = race->Runners().size();

    // With no race running, losing focus pushes no runner.
    game.RaceRunning = false;
    game.OnFocusLost();
    EXPECT_EQ(race->Runners().size(), runners) << "no race runs";

    game.RaceRunning = true;
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.ShowError(5);
    const std::size_t shown = popup.ShownErrors().size();
    // With a race running, losing focus pushes one runner, pauses the game and shows error 5 once
    // more. The shown-error list grows by exactly one.
    game.OnFocusLost();
    EXPECT_EQ(race->Runners().size(), runners + 1);
    EXPECT_TRUE(game.IsPaused());
    EXPECT_EQ(Shown(), 5);
    EXPECT_EQ(popup.ShownErrors().size(), shown + 1) << "the error shows again over the pause";

    // While the race is already paused, losing focus again pushes nothing.
    game.OnFocusLost();
    EXPECT_EQ(race->Runners().size(), runners + 1) << "an already paused race pushes nothing";

    game.SetPaused(false);
    game.RaceRunning = false;
    GameState::SetPauseRunnerBuilder(nullptr);
}

// The current profile goes offline: error 2 only while the top state's menus show a
// leaderboard page.
TEST_F(PRGameProfileTest, GoingOfflineOnALeaderboardPageOfTheMenusOrThePauseMenuWarns)
{
    // One static page serves both the menu hook and the pause-menu hook, so each case sets only
    // the state and the page.
    static uint32_t s_page = 0;
    g_gameAppHooks.frontendMenuPage = [] { return s_page; };
    g_gameAppHooks.gameMenuPage = [] { return s_page; };
    AddProfile(cPlayerProfile::kSignedIn | cPlayerProfile::kLoaded);
    profile.SetCurrentProfile(0);
    const struct {
        const char* state;
        const char* page;
        int32_t shown;
    } cases[] = {
        {FrontendState::kName, "DRIVERSCORE_PAGE", 2}, {FrontendState::kName, "STATS_PAGE", 2},
        {FrontendState::kName, "MAIN_MENU_PAGE", ErrorPopupManager::kNoError},
        {GameState::kName, "PAUSE_LEADERBOARD", 2},     {GameState::kName, "HUD_PAGE", ErrorPopupManager::kNoError},
        {StartState::kName, "DRIVERSCORE_PAGE", ErrorPopupManager::kNoError},
    };
    for (const auto& c : cases) {
        Show(c.state);
        s_page = StringHash(c.page);
        ErrorPopupManager::GetInstance().HideError();
        game.Leaderboards().OnProfileWentOffline(0);
        EXPECT_EQ(Shown(), c.shown) << c.state << " " << c.page;
    }
    ErrorPopupManager::GetInstance().HideError();
    profile.Profile(0)->stateFlags |= cPlayerProfile::kOnline;
    Show(FrontendState::kName);
    s_page = StringHash("DRIVERSCORE_PAGE");
    // A profile that is still flagged online raises nothing, even on a leaderboard page.
    game.Leaderboards().OnProfileWentOffline(0);
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError) << "still online";
    g_gameAppHooks.frontendMenuPage = nullptr;
    g_gameAppHooks.gameMenuPage = nullptr;
}

TEST_F(PRGameProfileTest, ConfirmingTheSignInChangeReturnsToTheStartPage)
{
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    // Confirming the sign-in-change error queues StartState and closes the popup.
    popup.ShowError(ErrorPopupManager::kSignInChange);
    popup.OnDialogButton(true);
    EXPECT_EQ(LastRequestedState(), StringHash(StartState::kName));
    EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);
}

TEST_F(PRGameProfileTest, TheNotOnlineAndUnsupportedNameWarningsContinueWithTheAutosaveWarning)
{
    Show(StartState::kName);
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    // Answering error 1 or error 3 on the start page asks for the autosave warning page and starts
    // its 5 s timer.
    for (int32_t error : {1, 3}) {
        pages.clear();
        popup.ShowError(error);
        popup.OnDialogButton(true);
        EXPECT_EQ(pages, std::vector<uint32_t>{StringHash(cPRGame::kAutosaveWarningPage)}) << error;
        EXPECT_EQ(game.AutosaveWarningTimer(), 5.0f) << error;
        EXPECT_EQ(Shown(), ErrorPopupManager::kNoError);
    }
}

TEST_F(PRGameProfileTest, StatisticsAreRebuiltFromTheSaveDataOfLoadedActiveProfiles)
{
    // The content tables of earlier tests may have grown; T is whatever they hold (9 or more).
    GameContentSystem* content = GameContentSystem::Create(StringHash("GameContentSystem"));
    // The tables are built only if no earlier test filled them. The track count is read afterwards
    // rather than assumed.
    if (content->Tracks.empty())
        content->BuildContentTables();
    const std::size_t tracks = content->Tracks.size();
    ASSERT_GE(tracks, 9u);
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Create(StringHash("PlayerStatisticsSystem"));
    cPlayerProfile& active = AddProfile(kReady);
    active.userIndex = 0;
    // Only the current profile, user index 0, counts as active. The second profile adds no entry.
    AddProfile(kReady).userIndex = 1;     // not active: no entry
    profile.SetCurrentProfile(0);
    auto* save = active.GetOrCreate<ZNTUserSaveData>();
    save->evoGtChampionshipChallengeReward = 11;
    save->apexTimeTrialChallengeReward = 22;
    save->hostedGames = 9;
    // Star i holds the value i, so each entry of the rebuilt table shows which save index it came
    // from.
    for (int32_t i = 0; i < save->timeTrialStar.Count(); ++i)
        save->timeTrialStar[i] = static_cast<uint32_t>(i);
    // A second rebuild replaces the single entry instead of adding another.
    for (int32_t pass = 0; pass < 2; ++pass) {
        RefreshPlayerStatistics();
        ASSERT_EQ(statistics->Entries.size(), 1u) << pass;
        const PlayerStatisticsEntry& entry = statistics->Entries.front();
        EXPECT_EQ(entry.userIndex, 0);
        // Reward slots follow the class order n-Dura, Evo GT, Protech, Apex. The Evo GT
        // championship reward 11 lands at index 1, and the Apex time-trial reward 22 lands at
        // index 3.
        EXPECT_EQ(entry.championshipChallengeRewards, (std::vector<uint32_t>{0, 11, 0, 0}));
        EXPECT_EQ(entry.timeTrialChallengeRewards, (std::vector<uint32_t>{0, 0, 0, 22}));
        EXPECT_EQ(entry.hostedGames, 9u);
        ASSERT_EQ(entry.timeTrialStars[3].size(), tracks);
        // Class c's row starts at save index 11 * c. Row 1 therefore begins at 11, and row 3,
        // track 8 reads 3 * 11 + 8 = 41.
        EXPECT_EQ(entry.timeTrialStars[1][0], 11u);     // each row from its own start: 11 per class
        EXPECT_EQ(entry.timeTrialStars[3][8], 41u);
    }
    // A save data with fewer stars than the table gives 0 for the missing ones.
    while (save->timeTrialStar.Count() > 12)
        save->timeTrialStar.PopBack();
    // With only stars 0..11 left, index 11 still gives row 1, track 0 the value 11. Indices 12 and
    // 41 are gone and give 0.
    RefreshPlayerStatistics();
    EXPECT_EQ(statistics->Entries.front().timeTrialStars[1][0], 11u);
    EXPECT_EQ(statistics->Entries.front().timeTrialStars[1][1], 0u);
    EXPECT_EQ(statistics->Entries.front().timeTrialStars[3][8], 0u);
}

TEST_F(PRGameProfileTest, GammaStepsOutsideTheListKeepTheGamma)
{
    // The server's platform is 1 unless a text table says otherwise.
    while (localization.GetPlatformObject() == nullptr && localization.PlatformObjects.Count() < 2)
        localization.PlatformObjects.PushBack(static_cast<cPlatformObject*>(cClassRecord::CreateInstance(cPlatformObject::Class(), 0)));
    // Up to two platform objects are pushed, so a platform object exists at index 1 if the server
    // has none of its own.
    const cPlatformObject* platform = localization.GetPlatformObject();
    ASSERT_NE(platform, nullptr);
    ASSERT_GT(platform->GammaValues.Count(), 0);
    const int32_t last = platform->GammaValues.Count() - 1;
    // Steps inside 0 .. Count - 1 return that entry of the list. Any step outside it, negative or
    // too large, returns the second argument, 9.0, unchanged.
    EXPECT_EQ(GammaOfStep(0, 9.0f), platform->GammaValues[0]);
    EXPECT_EQ(GammaOfStep(last, 9.0f), platform->GammaValues[last]);
    for (int32_t step : {-1, last + 1, 1000})
        EXPECT_EQ(GammaOfStep(step, 9.0f), 9.0f) << step;
}

TEST(PresenceValuesTest, GameTypesAndTrackValues)
{
    const PresenceValues& presence = GetPresenceValues();
    const struct {
        bool campaign;
        std::size_t races;
        uint32_t mode;
        int32_t type;
    } cases[] = {{false, 3, 1, 1}, {false, 0, 2, 1}, {false, 1, 0, 2}, {false, 1, 1, 4},
                 {false, 1, 2, 3}, {false, 1, 3, 2}, {true, 5, 2, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(presence.GameType(c.campaign, c.races, c.mode), c.type) << c.campaign << c.races << c.mode;
    int32_t value = -1;
    // Track 8 is accepted and passed through as value 8, while 11 and -1 are refused.
    EXPECT_TRUE(presence.TrackValue(8, value));
    EXPECT_EQ(value, 8);
    EXPECT_FALSE(presence.TrackValue(11, value));
    EXPECT_FALSE(presence.TrackValue(-1, value));
    EXPECT_EQ(sePRPresenceContext_Track::Class()->Parent(), cAttributeEnumItem::Class());
}

TEST(UserSettingsTest, ANewProfileStartsWithTheDefaults)
{
    // A default-made settings object already holds these values. The resolution defaults of -1
    // match what safemode writes back.
    const cUserSettings user;
    EXPECT_EQ(user.VolumeMaster, 1.0f);
    EXPECT_EQ(user.VolumeMusic, 0.8f);
    EXPECT_EQ(user.VolumeSFX, 0.8f);
    EXPECT_EQ(user.VolumeVoiceOver, 0.8f);
    EXPECT_EQ(user.Gamma, 3);
    EXPECT_FALSE(user.InvertedPitch);
    EXPECT_TRUE(user.VibrationEnabled);
    const cVideoUserSettings video;
    EXPECT_EQ(video.ShadowQuality, 3u);
    EXPECT_EQ(video.LodQuality, 2u);
    EXPECT_EQ(video.TextureQuality, 2u);
    EXPECT_EQ(video.ParticleQuality, 1u);
    EXPECT_EQ(video.ResolutionWidth, -1);
    EXPECT_EQ(video.ResolutionHeight, -1);
}

}  // namespace

namespace {

TEST(GameContentSystemTest, TablesListThreeModesNineTracksFourClassesAndTwentyCars)
{
    GameContentSystem content;
    // The tables are filled only by BuildContentTables; a default-made content system starts with
    // them empty.
    content.BuildContentTables();
    EXPECT_EQ(content.GameModes, (std::vector<std::string>{"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL"}));
    ASSERT_EQ(content.Tracks.size(), 9u);
    EXPECT_EQ(content.Tracks.front(), "Bahrain");
    EXPECT_EQ(content.TrackNames.back(), "Nascar");
    EXPECT_EQ(content.ClassNames, (std::vector<std::string>{"n-Dura", "Evo GT", "Protech", "Apex"}));
    ASSERT_EQ(content.Cars.size(), 20u);
    ASSERT_EQ(content.CarNames.size(), 20u);
    ASSERT_EQ(content.CarStats.size(), 20u);
    // Index 9 of the car tables holds a class-1 car, and index 15 holds a class-3 car. The
    // parallel name table gives the same class at index 9.
    EXPECT_EQ(content.Cars[9].name, "Velocita");
    EXPECT_EQ(content.CarNames[9].name, "Chinetti");
    EXPECT_EQ(content.Cars[9].classIndex, 1);
    EXPECT_EQ(content.CarNames[9].classIndex, 1);
    EXPECT_EQ(content.CarStats[19].grip, 82);
    EXPECT_EQ(content.CarStats[19].speed, 97);
    EXPECT_EQ(content.Cars[15].classIndex, 3);
}

}  // namespace
