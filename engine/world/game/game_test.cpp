/*
 * Tests the game object itself: that it is the current instance, its player and keyboard input
 * hubs, its reflected foliage and near/far-plane properties, and the game camera that Init builds,
 * including its projection, render twin and letter-box bar. Further tests check pausing, profile
 * file names and creation, network-client detection and the default detail textures. One test runs
 * the game object with no 3D engine and without the fixture.
 */
#include "engine/world/game/game_test_support.h"

#include "engine/core/app/app_data.h"
#include "engine/core/reflection/property.h"
#include "engine/net/api/net_api.h"
#include "engine/world/entity/entity_base.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_desc.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/batched/default_detail_textures.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/world/game/game_camera.h"

#include <cmath>
#include <string>

namespace {

TEST_F(GameTest, TheGameObjectIsCurrentAndOwnsFourPlayerHubsAndTheKeyboardHub)
{
    EXPECT_EQ(cGame::Instance(), &game);
    // Each hub from 0 to kPlayerHubCount - 1 is named "PlayerHUB_" followed by its index; index 4
    // is out of range and gives null.
    for (int32_t i = 0; i < cGame::kPlayerHubCount; ++i) {
        ASSERT_NE(game.PlayerHub(i), nullptr);
        EXPECT_EQ(GameText(game.PlayerHub(i)->Name), "PlayerHUB_" + std::to_string(i));
    }
    EXPECT_EQ(game.PlayerHub(4), nullptr);
    ASSERT_NE(game.KeyboardHub(), nullptr);
    EXPECT_EQ(GameText(game.KeyboardHub()->Name), "KeyboardInputHUB");
    EXPECT_EQ(target.KeyboardHub.Get(), game.KeyboardHub()) << "the main target names the keyboard hub";
}

TEST_F(GameTest, TheFoliageAtlasesAreAtlasResourceReferencesNamedInStoredFiles)
{
    for (const char* name : {"FoliageAtlas", "FoliageNormalAtlas"}) {
        const cProperty* atlas = cGame::Class()->Properties().FindProperty(name);
        ASSERT_NE(atlas, nullptr) << name;
        EXPECT_TRUE(atlas->HasAttribute(kPropAttrResourceByName)) << name;
        EXPECT_TRUE(atlas->HasAttribute(kPropAttrRelinkAtInit)) << name;
        // Both atlas references start out unset.
        EXPECT_EQ(atlas->GetObject(&game, 0), nullptr) << name << ": none by default";
    }
    const cPropertyList& declared = cGame::Class()->Properties().Declared();
    ASSERT_GE(declared.Count(), 2);
    EXPECT_STREQ(declared[0]->Name().CStr(), "FoliageAtlas") << "declared first";
}

TEST_F(GameTest, NearFarPlaneStartsAtFiveAndFiveHundredAndItsTextIsClamped)
{
    EXPECT_EQ(game.NearFarPlane().x, 5.0f);
    EXPECT_EQ(game.NearFarPlane().y, 500.0f);
    const cProperty* planes = cGame::Class()->Properties().FindProperty("NearFarPlane");
    ASSERT_NE(planes, nullptr);
    // The text form clamps the values: 0.001 is raised to 0.01 and 2000 is lowered to 1000.
    planes->FromString(&game, 0, cStringW(u"0.001, 2000"));
    EXPECT_FLOAT_EQ(game.NearFarPlane().x, 0.01f);
    EXPECT_FLOAT_EQ(game.NearFarPlane().y, 1000.0f);
}

TEST_F(GameTest, InitBuildsTheGameCameraAndNewPlanesRebuildItsDepthTerms)
{
    game.Init();
    c3DCamera* camera = game.Camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(GameText(camera->GetName()), "GameCamera");
    const float y = 1.0f / std::tan(3.14159265f / 8.0f);
    EXPECT_FLOAT_EQ(camera->Projection().m[1][1], y);
    EXPECT_FLOAT_EQ(camera->Projection().m[0][0], y * 0.5625f) << "the horizontal scale is fixed for 16:9";
    // The depth term is f / (f - n) for the default planes, 500 / 495, about 1.0101.
    EXPECT_FLOAT_EQ(camera->Projection().m[2][2], 500.0f / 495.0f);
    EXPECT_EQ(camera->Projection().m[3][2], 1.0f);
    // The start-up view puts the eye about 1000 units away along the axis that row 1 of the world
    // matrix carries.
    EXPECT_NEAR(camera->WorldMatrix().m[1][3], -1000.0f, 0.01f) << "the eye of the start-up view";

    game.SetNearFarPlane(1.0f, 101.0f);
    // With n = 1 and f = 101, f / (f - n) is 101 / 100 = 1.01, and -n times that is -1.01.
    EXPECT_FLOAT_EQ(camera->Projection().m[2][2], 1.01f);
    EXPECT_FLOAT_EQ(camera->Projection().m[2][3], -1.01f);
    EXPECT_FLOAT_EQ(camera->Projection().m[1][1], y) << "the scales stay";
    // Changing the planes does not resume the scheduler groups that wait for a world.
    EXPECT_TRUE(GroupPaused(2) && GroupPaused(4)) << "no world runs";
}

TEST_F(GameTest, TheGameCameraIsMadeByTheEngineWithARenderTwin)
{
    // The queue exists before Init, so the camera gets a render cell when it is made.
    auto* queue = new (5) cRC3DToRI();
    game.Init();
    c3DCamera* camera = game.Camera();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->RenderCell(), nullptr);
    queue->EnqueueEndOfBatch();
    // Ending the batch and draining it runs the queued commands, and that is what creates the
    // camera's render twin.
    queue->Drain();
    const auto* twin = TwinOf<cRICamera>(camera->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->GetName().CStr(), "GameCamera");
    game.Shutdown();
    queue->EnqueueEndOfBatch();
    // Shutdown enqueues more work for the twin, and it must be drained before the queue is
    // deleted.
    queue->Drain();
    delete queue;
}

TEST(GameCamera, LetterBoxBarsPadPicturesNarrowerThanSixteenByNine)
{
    struct Case {
        float width, height;
        std::optional<float> bar;
        const char* why;
    } cases[] = {
        {640, 480, 0.1248f, "4:3"},
        {1280, 1024, 0.148f, "5:4"},
        {1680, 1050, 0.051f, "16:10"},
        {1280, 720, std::nullopt, "16:9"},
        {2560, 1080, std::nullopt, "wider than 16:9"},
        {480, 640, 0.148f, "portrait"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LetterBoxBarHeight(c.width / c.height), c.bar) << c.why;
}

// With no c3DEngine current, Init still marks the game initialised but makes no scene and no
// camera, and Update and Shutdown still run.
TEST(GameWithoutEngine, InitLeavesNoSceneAndNoCameraAndTheGameStillRuns)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    ASSERT_EQ(c3DEngine::Current(), nullptr);
    cMessageServer messages;
    cGame game;
    messages.MarkMemberOwned();
    game.MarkMemberOwned();
    game.Init();
    EXPECT_TRUE(cGame::IsInitialised());
    EXPECT_EQ(game.Scene(), nullptr);
    EXPECT_EQ(game.Camera(), nullptr);
    game.Update();
    game.Shutdown();
}

TEST_F(GameTest, InitLetterBoxesAFourByThreeMainWindowAndTheLockKeepsTheValue)
{
    cInputManager input;
    cWindowManagerWin32 windows;
    input.MarkMemberOwned();
    windows.MarkMemberOwned();
    windows.MainWindowName = cString("Zarnith");
    cWindowDesc desc(windows.MainWindowName, nullptr, 0, 1, 0, 0, 640, 480);
    cWindow* window = windows.CreateWindow(desc, "cWindow");
    windows.AddWindow(window);
    ASSERT_EQ(windows.GetMainWindow(), window);

    game.Init();
    // The 640 x 480 main window gives an aspect of 4:3, so the bar is 0.1248.
    EXPECT_EQ(game.Camera()->LetterBox(), 0.1248f);
    EXPECT_EQ(game.Scene(), engine.MainScene()) << "the default scene is the engine's, renamed";
    EXPECT_EQ(engine.Scenes().Count(), 1) << "no scene of its own";
    EXPECT_EQ(window->Scene(), game.Scene()) << "the main window shows the default scene";
    EXPECT_EQ(GameText(game.Scene()->GetName()), "DefaultScene");
    window->Width = 1280;
    window->Height = 1024;
    // Init runs again with a 1280 x 1024 window, which alone would give 0.148, but the value that
    // was already set stays.
    game.Init();
    EXPECT_EQ(game.Camera()->LetterBox(), 0.1248f) << "a set lock keeps the value of a 5:4 window away";
}

TEST_F(GameTest, InitStartsTheEntityTemplatesLoadedBeforeIt)
{
    cEntityResource* resource = MakeConeResource();
    resources.AddResource(resource);
    EXPECT_FALSE(resource->GetContent()->HasFlags(kEntityBaseStarted));
    game.Init();
    // Init sets kEntityBaseStarted on templates that were already loaded before it ran.
    EXPECT_TRUE(resource->GetContent()->HasFlags(kEntityBaseStarted));
}

TEST_F(GameTest, PausingTwicePostsEightOnceAndPausesTheSoundOnceAndOnlyTheWorldGroup)
{
    // Group 4 is resumed first so the test can show that pausing the game leaves it running.
    scheduler.ResumeGroup(4, cGame::kPauseReasonNoWorld);
    game.SetPaused(true);
    game.SetPaused(true);
    // The second SetPaused(true) changes nothing, so code 8 is posted once and the sound sees one
    // pause change.
    EXPECT_EQ(TakePosted(), GameCodes{kGamePauseChanged});
    EXPECT_TRUE(sound.IsGamePaused());
    EXPECT_EQ(sound.GamePauseChanges(), 1);
    EXPECT_TRUE(GroupPaused(2));
    EXPECT_FALSE(GroupPaused(4)) << "group 4 keeps running";

    game.SetPaused(false);
    EXPECT_EQ(TakePosted(), GameCodes{kGamePauseChanged});
    EXPECT_FALSE(sound.IsGamePaused());
    EXPECT_FALSE(GroupPaused(2));
}

TEST_F(GameTest, EnteringGameModeBuildsTheProfileFileNames)
{
    // The local file name is built from XDG_DATA_HOME and a backslash, so the variable must be set
    // while game mode is entered and removed right after.
    setenv("XDG_DATA_HOME", "/data/player", 1);
    SetMode(kAppModeGame);
    unsetenv("XDG_DATA_HOME");
    const std::string application = cAppData::GetInstance()->Name();
    EXPECT_EQ(GameText(profile.RemoteFileName()), application + ".cfg");
    EXPECT_EQ(GameText(profile.LocalFileName()), "/data/player\\" + application + ".dat");
}

TEST_F(GameTest, TheRunHookBeforeTheMainLoopCreatesTheProfileOnce)
{
    EXPECT_EQ(profile.ProfileCount(), 0);
    // The data folder points nowhere, so the profile must be created without reading an existing
    // file.
    setenv("XDG_DATA_HOME", "/nonexistent/zarnith-user-data", 1);
    game.OnRun(0, 0);
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(profile.ProfileCount(), 1);
    cPlayerProfile* created = profile.Profile(0);
    EXPECT_TRUE(created->stateFlags & cPlayerProfile::kSignedIn);
    game.OnRun(0, 0);
    // A second OnRun call finds the profile that already exists and makes no new one.
    EXPECT_EQ(profile.Profile(0), created) << "the call after the main loop makes no new profile";
}

TEST_F(GameTest, ANetworkClientIsTheNetworkApisClient)
{
    EXPECT_FALSE(game.HasNetworkClient()) << "no network API";
    cNetAPI api;
    api.MarkMemberOwned();
    EXPECT_FALSE(game.HasNetworkClient());
    api.SetPresenceForTests(true, false);
    EXPECT_FALSE(game.HasNetworkClient()) << "a server alone";
    // HasNetworkClient needs the network API to exist and to report a client; a server alone does
    // not count.
    api.SetPresenceForTests(true, true);
    EXPECT_TRUE(game.HasNetworkClient());
}

TEST_F(GameTest, TheGameObjectHoldsTheDefaultDetailTexturesThatDetailGeometryFinds)
{
    EXPECT_EQ(DefaultDetailTexture(0), nullptr) << "none at first";
    c3DTextureDesc desc;
    desc.name = "detail/grass.dds";
    auto* grass = new c3DTexture(desc);
    grass->AddRef();
    desc.name = "detail/grass_nrm.dds";
    auto* normal = new c3DTexture(desc);
    normal->AddRef();

    game.SetDefaultDetailTextures(grass, normal);
    EXPECT_EQ(DefaultDetailTexture(0), grass);
    EXPECT_EQ(DefaultDetailTexture(1), normal);
    EXPECT_EQ(DefaultDetailTexture(2), nullptr);
    // Setting the textures adds one reference to each, so the test's own reference plus the game
    // object's makes 2.
    EXPECT_EQ(grass->RefCount(), 2) << "the game object holds each";
    game.SetDefaultDetailTextures(nullptr, normal);
    // Passing null releases the game object's reference to grass and clears slot 0, while slot 1
    // keeps the normal texture.
    EXPECT_EQ(grass->RefCount(), 1);
    EXPECT_EQ(DefaultDetailTexture(0), nullptr);
    EXPECT_EQ(DefaultDetailTexture(1), normal);
    grass->Release();
    normal->Release();
}

}  // namespace
