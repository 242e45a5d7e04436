/*
 * Tests how the game object loads level packages into its world. The fixture exports a package,
 * "track01", that holds one cone template and two entities built from it. It subscribes to the
 * world's message codes 0 to 6 as well as the game object's codes. The tests check the loaded
 * entities, the order of posted codes across reloads, how resources are released, how editor and
 * game modes start and stop the world, and that broken packages leave no world behind. Further
 * tests cover frame times, unloading and split-screen hiding.
 */
#include "engine/world/game/game_test_support.h"

#include "engine/core/resources/application_hooks.h"
#include "engine/scene/atmosphere/atmosphere_resource.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/world/entity/entity_test_classes.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/core/reflection/property.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/level_package_writer.h"

#include <algorithm>
#include <string>

// The game layer's world stands in for cWorld as its only descendant; this one notes the frame
// times it is told.
class cFrameTimeWorld : public cWorld {
    BRISOLT_CLASS(cFrameTimeWorld, cWorld);

public:
    // Stores every frame time the game object passes, in order, so a test can compare the number
    // of calls and their values.
    void OnFrameTime(float seconds) override { frameTimes.push_back(seconds); }
    std::vector<float> frameTimes;
};
// Registering the class makes it cWorld's only descendant, and the game object builds its worlds
// from that descendant (checked in the frame-time test).
BRISOLT_REGISTER_CLASS(cFrameTimeWorld);

namespace {

// Each test starts after Init, with track01 written to the exports folder and with both message
// recorders empty.
class GameLevelTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game.Init();
        track01 = Track01Package();
        folder.WriteExport("track01_pc.exp", track01);
        // Codes 0 to 6 on the world class go to a separate recorder, so world messages stay apart
        // from the game object's codes 0 to 8.
        for (int32_t code = 0; code <= 6; ++code)
            messages.Subscribe(&game, &RecordWorld, {cWorld::Class()->Index(), code});
        // Throws away whatever Init posted, so each test sees only the codes its own steps cause.
        TakePosted();
        TakeWorldPosted();
    }

    // A level of one entity template ("entities/cone.base") and two entities made from it.
    std::vector<uint8_t> Track01Package()
    {
        cEntityResource* resource = MakeConeResource();
        // The template must be in the resource manager for CreateEntityFromResource to find it by
        // name.
        resources.AddResource(resource);

        auto* world = static_cast<cWorld*>(cClassRecord::CreateInstance(cWorld::Class(), 8));
        EXPECT_NE(world->CreateEntityFromResource(cString("entities/cone.base"), cString("cone_a")), nullptr);
        EXPECT_NE(world->CreateEntityFromResource(cString("entities/cone.base"), cString("cone_b")), nullptr);
        // The package holds the template's saved bytes first and the world after them, which is
        // the layout the hostile-package test relies on.
        std::vector<uint8_t> bytes =
            LevelPackageBytes({{resource, SavedObjectBytes(*resource->GetContent())}}, *world);
        world->Destroy();
        // Emptying the manager means the only copy of the template that remains is the one the
        // package brings in on load, so later resource counts start from zero.
        resources.Shutdown();
        return bytes;
    }
    bool Load(const char* level = "game/levels/track01/track01.lvl")
    {
        return game.LoadLevelPackage(cString(level));
    }

    // message.type.b carries the code within the class the subscription names.
    static void RecordWorld(cObject*, const cMessage& message) { WorldPosted().push_back(message.type.b); }
    static GameCodes& WorldPosted()
    {
        // The callback is a plain function with no fixture pointer, so the recorded codes live in
        // a function-local static.
        static GameCodes codes;
        return codes;
    }
    // Hands back everything recorded so far and leaves the list empty.
    static GameCodes TakeWorldPosted() { return std::exchange(WorldPosted(), {}); }

    std::vector<uint8_t> track01;
};

TEST_F(GameLevelTest, TrackOneLoadsIntoAWorldWithItsEntities)
{
    ASSERT_FALSE(track01.empty());
    // Upper case and backslashes in the path still resolve to the exported "track01_pc.exp" file.
    ASSERT_TRUE(Load("GAME\\Levels\\Track01\\Track01.lvl"));
    cWorld* world = game.World();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(cWorld::Instance(), world);
    ASSERT_EQ(world->Entities().Count(), 2);
    EXPECT_EQ(GameText(world->Entities()[0]->GetName()), "cone_a");
    EXPECT_EQ(GameText(world->Entities()[1]->GetName()), "cone_b");
    ASSERT_NE(world->Entities()[0]->GetEntityBase(), nullptr);
    // Both entities must point at the template object held by the resource manager, not at a copy.
    EXPECT_EQ(world->Entities()[0]->GetEntityBase(), resources.FindResource(cString("entities/cone.base"))->GetContent())
        << "the entities refer to the package's template";
    EXPECT_FALSE(game.IsLoading());
}

TEST_F(GameLevelTest, ReloadingPostsTheOldWorldsTwoAndThreeBeforeTheNewWorldsMessages)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(TakePosted(), (GameCodes{0, 4, 6, 1}));
    ASSERT_TRUE(Load());
    // A reload first posts 2 and 3 for the world that is leaving, then 0, 4, 6 and 1 for the new
    // world.
    EXPECT_EQ(TakePosted(), (GameCodes{2, 3, 0, 4, 6, 1}));
    game.UnloadWorld();
    EXPECT_EQ(TakePosted(), (GameCodes{2, 3}));
    EXPECT_EQ(game.World(), nullptr);
}

// The level package's resources carry no package id: they go with the world that was loaded with
// them, so loading the level race after race keeps one set.
TEST_F(GameLevelTest, ALevelsResourcesAreReleasedWithItsWorld)
{
    for (int load = 1; load <= 3; ++load) {
        ASSERT_TRUE(Load()) << "load " << load;
        // If a reload kept the previous level's template, the count would grow to 2 and then 3.
        ASSERT_EQ(resources.GetResources().Count(), 1) << "load " << load << ": the previous level's template went";
        cResource* cone = resources.FindResource(cString("entities/cone.base"));
        ASSERT_NE(cone, nullptr);
        ASSERT_EQ(game.World()->Entities().Count(), 2) << "load " << load;
        EXPECT_EQ(game.World()->Entities()[0]->GetEntityBase(), cone->GetContent()) << "load " << load;
    }
    game.UnloadWorld();
    // Unloading the last world frees the package's template along with it.
    EXPECT_EQ(resources.GetResources().Count(), 0);
    EXPECT_EQ(resources.FindResource(cString("entities/cone.base")), nullptr);
}

TEST_F(GameLevelTest, EditorModeLoadsWithoutStartingAndGameModeStarts)
{
    ASSERT_TRUE(Load());
    // The fixture sets editor mode, so loading alone does not start the world.
    EXPECT_FALSE(game.World()->Running());
    EXPECT_TRUE(GroupPaused(2) && GroupPaused(4)) << "groups 2 and 4 wait for the world to start";
    SetMode(kAppModeGame);
    EXPECT_TRUE(game.World()->Started());
    EXPECT_TRUE(game.World()->Running());
    EXPECT_FALSE(GroupPaused(2) || GroupPaused(4));
    // Game mode also makes the main target use the game object's camera.
    EXPECT_EQ(target.GameCamera(), game.Camera());

    SetMode(kAppModeNotSet);
    EXPECT_FALSE(game.World()->Running()) << "leaving game mode stops the world";
    EXPECT_TRUE(GroupPaused(2) && GroupPaused(4));
}

TEST_F(GameLevelTest, GameModeStartsTheLoadedWorld)
{
    SetMode(kAppModeGame);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(game.World()->Running());
    // When the mode is already game, the world goes through all of codes 0 to 4 during the load
    // itself.
    EXPECT_EQ(TakeWorldPosted(), (GameCodes{0, 1, 2, 3, 4})) << "revive, game start, start running";
    EXPECT_FALSE(GroupPaused(2) || GroupPaused(4));
}

TEST_F(GameLevelTest, StopAndStartAgainRunOnlyTheRunningGroup)
{
    SetMode(kAppModeGame);
    ASSERT_TRUE(Load());
    TakeWorldPosted();
    game.StopWorld();
    game.StartWorld();
    // Stopping and starting again gives 5 and 6 and then 3 and 4; codes 1 and 2 are not posted a
    // second time.
    EXPECT_EQ(TakeWorldPosted(), (GameCodes{5, 6, 3, 4})) << "the game starts once per level";
}

// A level package laid out by hand: the envelope, no resources, then a world in the binary form
// with its class table: kinds String (1) and Float (2); class cWorld (7) with MissionID (a
// String) and Gravity (a Float this program's world does not have); root record 1 of class 7.
TEST_F(GameLevelTest, AHandMadeLevelPackageLoadsItsWorldsValues)
{
    FixtureBytes file;
    file.Envelope(0x01).U32(0);
    file.String8("String").U16(1).String8("Float").U16(2).U32(0);
    file.String8("cWorld").U16(7).String8("MissionID").U16(1).String8("Gravity").U16(2).U32(0).U32(0);
    file.U32(1).U16(7).String8("m01").U32(0x411CCCCD);
    folder.WriteExport("handmade_pc.exp", file.Bytes());

    ASSERT_TRUE(Load("game/levels/handmade/handmade.lvl"));
    ASSERT_NE(game.World(), nullptr);
    const cProperty* mission = cWorld::Class()->Properties().FindProperty("MissionID");
    ASSERT_NE(mission, nullptr);
    // Only MissionID is checked: Gravity names a property this world class does not have, yet the
    // load still has to succeed.
    const cStringW id = mission->ToString(game.World(), 0);
    EXPECT_EQ(std::u16string(id.Text(), static_cast<size_t>(id.Length())), u"m01");
    EXPECT_EQ(game.World()->Entities().Count(), 0);
    EXPECT_EQ(TakePosted(), (GameCodes{0, 4, 6, 1}));
}

TEST_F(GameLevelTest, HostileLevelPackagesFailAndLeaveNoWorld)
{
    // Reading only the resource part of a copy of the package shows how many bytes remain, and
    // that gives the offset where the world begins.
    const std::size_t worldStart = [&] {
        // The world object is the last thing in the package: where the resource part ends.
        cFixMemoryStream probe(track01.data(), track01.size());
        EXPECT_TRUE(probe.Open(StreamRead | StreamBinaryObjects));
        EXPECT_TRUE(resources.LoadPackageResources(probe));
        const std::size_t envelope = track01.size() - static_cast<std::size_t>(probe.GetBytesLeft());
        // Drops the resources the probe loaded, so the cases below start from an empty manager.
        resources.Shutdown();
        return envelope;
    }();
    // A world offset of 16 or less would leave no room for the resource-part cuts below.
    ASSERT_GT(worldStart, 16u);
    auto cut = [&](std::size_t size) { return std::vector<uint8_t>(track01.begin(), track01.begin() + size); };
    std::vector<uint8_t> unknownClass = track01;
    const std::string worldClass = "cWorld";
    // The search starts at the world, so the class name that gets changed is the one in the
    // world's class table.
    auto at = std::search(unknownClass.begin() + worldStart, unknownClass.end(), worldClass.begin(), worldClass.end());
    ASSERT_NE(at, unknownClass.end());
    *(at + 1) = 'X';

    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {cut(12), "cut in the resource count"},
        {cut(worldStart - 7), "cut in the resource part"},
        {cut(worldStart + 9), "cut in the world's class table"},
        {cut(track01.size() - 5), "cut in the world object"},
        {unknownClass, "a world of a class nobody knows"},
    };
    for (const Case& c : cases) {
        folder.WriteExport("track02_pc.exp", c.bytes);
        TakePosted();
        EXPECT_FALSE(Load("game/levels/track02/track02.lvl")) << c.why;
        EXPECT_EQ(game.World(), nullptr) << c.why;
        EXPECT_EQ(cWorld::Instance(), nullptr) << c.why;
        EXPECT_FALSE(game.IsLoading()) << c.why;
        // Codes 0 and 4 may come before the failure; any later code would mean a half-built world
        // was announced.
        for (int32_t code : TakePosted())
            EXPECT_TRUE(code == 0 || code == 4) << c.why << ": nothing after the world was made";
        // Clears anything a failed case loaded before the next case runs.
        resources.Shutdown();
    }
    // A level whose export file does not exist fails as well.
    EXPECT_FALSE(Load("game/levels/missing/missing.lvl")) << "no file";
}

TEST_F(GameLevelTest, AFailedLoadKeepsNoHalfWorldButAGoodOneAfterItLoads)
{
    ASSERT_TRUE(Load());
    folder.WriteExport("track02_pc.exp", std::vector<uint8_t>(track01.begin(), track01.end() - 5));
    // The good world from the first load is gone, and the failed load puts nothing in its place.
    EXPECT_FALSE(Load("game/levels/track02/track02.lvl"));
    EXPECT_EQ(game.World(), nullptr);
    ASSERT_TRUE(Load());
    EXPECT_EQ(game.World()->Entities().Count(), 2);
}

TEST_F(GameLevelTest, AQuitRequestedReadsNoWorld)
{
    g_applicationHooks.isQuitRequested = [] { return true; };
    // A pending quit still counts as success, but no world is read and nothing is posted.
    EXPECT_TRUE(Load());
    // Resets the hook so that later tests load normally.
    g_applicationHooks.isQuitRequested = nullptr;
    EXPECT_EQ(game.World(), nullptr);
    EXPECT_EQ(TakePosted(), GameCodes{});
}

TEST_F(GameLevelTest, ANewWorldLivesInTheDefaultSceneAndHearsPlayerHubZero)
{
    ASSERT_TRUE(Load());
    ASSERT_NE(game.Scene(), nullptr);
    EXPECT_EQ(game.World()->Scene(), game.Scene());
    EXPECT_EQ(target.Scene(), game.Scene());
    EXPECT_EQ(cWorld::PlayerHub(), game.PlayerHub(0));
}

TEST_F(GameLevelTest, EachFrameTellsTheWorldTheSecondsSinceThePreviousFrame)
{
    // This first update sets the time reference before any world exists.
    game.Update();
    ASSERT_TRUE(Load());
    auto* world = static_cast<cFrameTimeWorld*>(game.World());
    ASSERT_TRUE(world->IsA(cFrameTimeWorld::Class())) << "made from cWorld's only descendant";
    // 60 ticks of 17 clock units each make 1020, which the world is expected to see as about one
    // second.
    for (int32_t i = 0; i < 60; ++i)
        Tick();
    game.Update();
    // Two updates in a row without a tick in between must report zero seconds.
    game.Update();
    ASSERT_EQ(world->frameTimes.size(), 2u);
    EXPECT_NEAR(world->frameTimes[0], 1.0f, 0.02f) << "sixty ticks of the scheduler's clock";
    EXPECT_EQ(world->frameTimes[1], 0.0f) << "no time passed since";
}

// Seen when the game object posts 2: the world is about to go.
struct cUnloadingWorld {
    // Whether the world reported itself as destroying at the moment code 2 was posted.
    bool destroying = false;
    // The default scene's atmosphere at that same moment.
    c3DAtmosphere* sceneAtmosphere = nullptr;
};

TEST_F(GameLevelTest, UnloadingUnlinksTheAtmosphereAndMarksTheWorldDestroyingBeforeItGoes)
{
    // The callback captures nothing, so what it sees goes into a static, which is reset before
    // each run.
    static cUnloadingWorld seen;
    seen = {};
    messages.Subscribe(&game, [](cObject* receiver, const cMessage&) {
        const auto* game = static_cast<cGame*>(receiver);
        // Stores the state at the moment the game object posts kGameWorldUnloading, before the
        // world is removed.
        seen = {game->World()->Destroying(), game->Scene()->Atmosphere()};
    }, {cGame::Class()->Index(), kGameWorldUnloading}, &game);
    ASSERT_TRUE(Load());
    EXPECT_FALSE(game.World()->Destroying());
    auto* atmosphere = static_cast<cAtmosphereResource*>(cClassRecord::CreateInstance(cAtmosphereResource::Class(), 0));
    atmosphere->SetName(cString("levels/track01/sky.atmosphere"));
    atmosphere->CreateDefault();
    resources.AddResource(atmosphere);
    game.World()->SetAtmosphere(atmosphere);
    ASSERT_NE(game.Scene()->Atmosphere(), nullptr);

    game.UnloadWorld();
    EXPECT_TRUE(seen.destroying);
    EXPECT_EQ(seen.sceneAtmosphere, nullptr) << "the default scene keeps no atmosphere of the old world";
}

TEST_F(GameLevelTest, SplitScreenHidesTheEntitiesInvisibleFromThatManyPlayers)
{
    ASSERT_TRUE(Load());
    auto* base = static_cast<cEntityBase*>(cClassRecord::CreateInstance(cEntityBase::Class(), 0));
    // The test holds its own reference to the template and to the model and releases both after
    // the world is unloaded.
    base->AddRef();
    base->SetName(cString("props/sign.base"));
    auto* model = static_cast<cTestModelResource*>(cClassRecord::CreateInstance(cTestModelResource::Class(), 0));
    model->AddRef();
    base->GetClass()->Properties().FindProperty("Model")->SetObject(base, -1, model);
    std::vector<cEntity*> signs;
    for (int32_t visibility = 1; visibility <= 4; ++visibility) {
        signs.push_back(game.World()->CreateEntity(base, cString("sign")));
        ASSERT_NE(signs.back()->GetModelNode(), nullptr);
        signs.back()->SetSplitScreenVisibility(visibility);
    }

    struct Case {
        int32_t players;
        // Whether the entity at each visibility from 1 to 4 should be hidden for that number of
        // players.
        std::vector<bool> hidden;   // of visibility 1 to 4
    } cases[] = {
        {1, {false, false, false, false}},
        {2, {false, true, false, false}},
        {3, {false, true, true, false}},
        {4, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        for (cEntity* sign : signs)
            sign->GetModelNode()->SetState(k3DNodeHidden | k3DNodeFlagsChanged, false);
        game.ApplySplitScreenVisibility(c.players);
        for (size_t i = 0; i < signs.size(); ++i) {
            const c3DNode* node = signs[i]->GetModelNode();
            EXPECT_EQ(node->HasState(k3DNodeHidden), c.hidden[i]) << c.players << " players, visibility " << i + 1;
            EXPECT_EQ(node->HasState(k3DNodeFlagsChanged), c.hidden[i]) << c.players << " players, visibility " << i + 1;
        }
    }
    game.ApplySplitScreenVisibility(1);
    // Going back to one player does not un-hide a sign that was hidden for four players.
    EXPECT_TRUE(signs[3]->GetModelNode()->HasState(k3DNodeHidden)) << "nothing is shown again";
    game.UnloadWorld();
    model->Release();
    base->Release();
}

}  // namespace
