#include "game/app/pr_game.h"

#include "engine/core/app/stub.h"
#include "engine/core/localization/localization_resource.h"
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
#include "game/app/game_content_system.h"
#include "game/app/game_systems.h"
#include "game/app/pr_local_settings.h"
#include "game/frontend/error_popup_manager.h"
#include "game/race/camera_parameters.h"
#include "game/race/follow_camera.h"
#include "game/states/start_state.h"
#include "game/ui/game_system.h"
#include "game/ui/saving_icon.h"
#include "game/ui/user_interface_system.h"
#include "tests/support/package_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr const char* kTextTable = "game/localization/znt_texts.loc";

// Records, from an every-tick call of timer group 16, the game clock it saw.
class ClockWatcher : public cObject {
public:
    void OnTick(float) { seen.push_back(GameSystem::Instance()->GetGameClock().Time()); }
    std::vector<double> seen;
};

// The servers cPRGame talks to, a main target of 2560 x 1080, the packages "cargfx", "common"
// and "uiplatformdependent" (empty), the text table as a resource, and the game object.
// The game systems it makes live on from one test to the next, as in the game.
class PRGameTest : public ::testing::Test {
protected:
    static uint64_t SaveClock() { return s_saveNow; }
    static inline uint64_t s_saveNow = 0;

    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        for (cObject* server : std::initializer_list<cObject*>{&settings, &messages, &scheduler, &control, &target,
                                                                &localization, &resources, &globals, &effects,
                                                                &sound, &profile, &engine, &game})
            server->MarkMemberOwned();
        settings.LogSystemEnabled = false;
        s_now = 1000;
        scheduler.SetClockSource(&Clock);
        scheduler.Init();
        globals.Init();
        target.Viewport = {0, 0, 2560, 1080};
        for (const char* package : {"cargfx", "common", "uiplatformdependent"}) {
            auto* descriptor = static_cast<cPackageDescriptor*>(cClassRecord::CreateInstance(cPackageDescriptor::Class(), 0));
            descriptor->SetName(cString(package));
            resources.GetPackageDescriptors().PushBack(descriptor);
            folder.WriteExport((std::string(package) + "_pc.exp").c_str(), PackageBytes({}));
        }
        textTable = static_cast<cResource*>(cClassRecord::CreateInstance(cLocalizationResource::Class(), 0));
        textTable->SetName(cString(kTextTable));
        resources.AddResource(textTable);
    }
    void TearDown() override { game.Shutdown(); }

    static uint64_t Clock() { return s_now; }
    void Tick()
    {
        s_now += 17;
        scheduler.Update();
    }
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
    EXPECT_EQ(game.GameCamera(0), game.Camera());
    EXPECT_EQ(target.PlayerCameras[0].Get(), static_cast<cObject*>(game.Camera()));
    EXPECT_EQ(cPRGame::Instance(), &game);
}

TEST_F(PRGameTest, SuppressingTheBlurSwitchesTheMainCameraBlurOffAndBackOnlyOnAChange)
{
    game.Init();
    ASSERT_NE(game.Camera(), nullptr);
    EXPECT_FALSE(game.IsBlurSuppressed());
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
    const cPropertyList& declared = cPRGame::Class()->Properties().Declared();
    const char* const names[] = {"MusicManager", "UISounds", "ExplodingBarrelSettings", "ListenerCarPositionEnabled",
                                 "ListenerCarPositionVerticalOffset", "TimeTrialBestTimesTracks"};
    ASSERT_EQ(declared.Count(), static_cast<int32_t>(std::size(names)));
    for (int32_t i = 0; i < declared.Count(); ++i)
        EXPECT_STREQ(declared[i]->Name().CStr(), names[i]);
    const cProperty* barrels = declared[2];
    EXPECT_TRUE(barrels->Attributes().Has(kPropAttrMemberObject));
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
        const GameSystemBase* system = row.create(1234u);
        ASSERT_NE(system, nullptr) << row.name;
        EXPECT_EQ(system->Id(), StringHash(row.name)) << row.name;
    }
    EXPECT_FALSE(GameContentSystem::Instance()->Tracks.empty());
}

TEST_F(PRGameTest, OnFrameRunsEveryTickInGroup16AtOrderKey20)
{
    ClockWatcher before;
    ClockWatcher after;
    before.MarkMemberOwned();
    after.MarkMemberOwned();
    scheduler.AddPeriodic(16, 19, 1, &before, &ClockWatcher::OnTick);
    scheduler.AddPeriodic(16, 21, 1, &after, &ClockWatcher::OnTick);
    game.Init();
    Tick();     // the calls join the group's list at the end of this tick
    const double start = GameSystem::Instance()->GetGameClock().Time();
    for (int i = 0; i < 3; ++i)
        Tick();
    const float tick = scheduler.TickLength();
    EXPECT_NEAR(GameSystem::Instance()->GetGameClock().Time() - start, 3.0 * tick, 1e-6);
    ASSERT_EQ(before.seen.size(), 3u);
    ASSERT_EQ(after.seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(after.seen[i] - before.seen[i], tick, 1e-6) << i;
        EXPECT_NEAR(before.seen[i], start + i * tick, 1e-6) << i;
    }
    EXPECT_FLOAT_EQ(cPRGame::GetTickTime(), tick);
    EXPECT_EQ(GameSystem::Instance()->States().GetCurrentStateId(), StringHash("LogoState"));

    game.Shutdown();
    const double stopped = GameSystem::Instance()->GetGameClock().Time();
    Tick();
    EXPECT_EQ(GameSystem::Instance()->GetGameClock().Time(), stopped);
    scheduler.RemoveOwner(&before);
    scheduler.RemoveOwner(&after);
}

TEST_F(PRGameTest, APendingQuitMakesInitDoNothing)
{
    cStub stub;
    stub.RequestQuit();
    const int32_t calls = scheduler.CallsInUse();
    game.Init();
    EXPECT_EQ(scheduler.CallsInUse(), calls);
    EXPECT_EQ(game.UserInterface(), nullptr);
    EXPECT_FALSE(Package("cargfx")->IsLoaded());
    EXPECT_EQ(game.TimeTrialBestTimesTracks().Count(), 0);
}

TEST_F(PRGameTest, MedalTimesDefaultToNineTracksOfFourClasses)
{
    game.Init();
    cMPtrArray<cTimeTrialBestTimesTrack>& tracks = game.TimeTrialBestTimesTracks();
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
    EXPECT_EQ(settings.mask, 0x17u);
    EXPECT_EQ(settings.achievementCount, 12);
    EXPECT_EQ(settings.defaultInvertedPitch, 0);
    EXPECT_EQ(settings.defaultVibration, 1);
    EXPECT_STREQ(settings.applicationName, "Zarnith");
}

TEST_F(PRGameTest, APendingMusicCuePlaysWhenTheDelayReachesZeroExactly)
{
    game.PlayMusicCue(0, false);
    ASSERT_EQ(game.CurrentMusicCue(), 0);
    ASSERT_FLOAT_EQ(game.MusicCueDelay(), 2.0f);
    game.RequestMusicCue(4, false);
    EXPECT_EQ(game.PendingMusicCue(), 4);
    for (int i = 0; i < 7; ++i)
        game.OnFrame(0.25f);
    EXPECT_EQ(game.CurrentMusicCue(), 0);
    game.OnFrame(0.25f);      // 2.0 - 8 x 0.25 is exactly 0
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
    game.RequestMusicCue(6, false);       // the last request wins
    const float tick = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i)
        game.OnFrame(tick);
    EXPECT_EQ(game.CurrentMusicCue(), 0);     // 2.0 - 120 ticks stays just above 0 in floats
    game.OnFrame(tick);
    EXPECT_EQ(game.CurrentMusicCue(), 6);
    EXPECT_EQ(game.MusicManager().UpdateCount(), 121);
}

TEST_F(PRGameTest, WithoutADelayTheMusicStaysIdleAndTheCurrentCueIsNotRequestedAgain)
{
    for (int i = 0; i < 10; ++i)
        game.OnFrame(0.25f);
    EXPECT_EQ(game.MusicManager().LastRequest().slot, -1);
    EXPECT_FLOAT_EQ(game.MusicCueDelay(), -1.0f);
    game.RequestMusicCue(3, false);
    EXPECT_EQ(game.MusicManager().LastRequest().slot, 3);
    for (int i = 0; i < 8; ++i)
        game.OnFrame(0.25f);
    game.RequestMusicCue(3, false);
    EXPECT_EQ(game.PendingMusicCue(), cPRGame::kNoMusicCue);
    EXPECT_FLOAT_EQ(game.MusicCueDelay(), 0.0f);
}

TEST_F(PRGameTest, TheSavingIconFadesOutMoreThan3000MillisecondsAfterTheSaveStarted)
{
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
        game.SetSaving(true);
        EXPECT_EQ(LastSavingIconFade(), SavingIconFade::Show);
        game.SetSaving(false);
        s_saveNow = c.now;
        game.Update();
        EXPECT_EQ(game.SavingIconStamp() == -1, c.hidden) << c.start << " " << c.now;
        EXPECT_EQ(LastSavingIconFade(), c.hidden ? SavingIconFade::Hide : SavingIconFade::Show);
    }
}

TEST_F(PRGameTest, TheIconStaysWhileTheSaveRuns)
{
    game.SetClockSource(&SaveClock);
    s_saveNow = 0;
    game.SetSaving(true);
    s_saveNow = 10000;
    game.Update();
    EXPECT_EQ(game.SavingIconStamp(), 0);
}

TEST_F(PRGameTest, TheSignInPopupShowsOnTheThirdConsecutiveReadyFrame)
{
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

    states->States().Requests().PushBack({StateRequest::kPop, 0, 0.0f});
    states->States().Update(0.0f);
    popup.HideError();
}

// A loaded presets file with the preset "Split": its first value is on in two-view layouts, its
// second in the four-view layout.
cMaterialPresetResource* LoadSplitScreenPresets()
{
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
    if (!out.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects) || !saver.SaveBinary(&saved, out))
        return nullptr;
    out.Close();
    auto* resource = static_cast<cMaterialPresetResource*>(cClassRecord::CreateInstance(cMaterialPresetResource::Class(), 0));
    resource->SetName(cString("split.psts"));
    cFixMemoryStream in(out.GetBytes().GetData(), out.GetBytes().GetLength());
    if (!in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects) || !resource->Load(in)) {
        resource->Destroy();
        return nullptr;
    }
    return resource;
}

TEST_F(PRGameTest, SetGameCameraCountMakesTheViewsCamerasAndTheSplitScreenLayout)
{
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
    renderer.Implementation()->SetLayoutMode(3);
    game.SetGameCameraCount(2);     // the count it has: nothing changes
    EXPECT_EQ(renderer.Implementation()->LayoutMode(), 3);
    renderer.Implementation()->SetLayoutMode(0);
}

TEST_F(PRGameTest, WithoutARendererTheCameraCountStillSetsThePresetsLayout)
{
    game.Init();
    game.SetGameCameraCount(3);
    EXPECT_EQ(SplitScreenLayout(), 3);
    game.SetGameCameraCount(1);
    EXPECT_EQ(SplitScreenLayout(), 0);
}

}  // namespace

namespace {

TEST(GameContentSystemTest, TablesListThreeModesNineTracksFourClassesAndTwentyCars)
{
    GameContentSystem content;
    content.BuildContentTables();
    EXPECT_EQ(content.GameModes, (std::vector<std::string>{"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL"}));
    ASSERT_EQ(content.Tracks.size(), 9u);
    EXPECT_EQ(content.Tracks.front(), "Bahrain");
    EXPECT_EQ(content.TrackNames.back(), "Nascar");
    EXPECT_EQ(content.ClassNames, (std::vector<std::string>{"n-Dura", "Evo GT", "Protech", "Apex"}));
    ASSERT_EQ(content.Cars.size(), 20u);
    ASSERT_EQ(content.CarNames.size(), 20u);
    ASSERT_EQ(content.CarStats.size(), 20u);
    EXPECT_EQ(content.Cars[9].name, "Velocita");
    EXPECT_EQ(content.CarNames[9].name, "Chinetti");
    EXPECT_EQ(content.Cars[9].classIndex, 1);
    EXPECT_EQ(content.CarNames[9].classIndex, 1);
    EXPECT_EQ(content.CarStats[19].grip, 82);
    EXPECT_EQ(content.CarStats[19].speed, 97);
    EXPECT_EQ(content.Cars[15].classIndex, 3);
}

}  // namespace
