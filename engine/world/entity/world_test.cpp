/*
 * Tests for cWorld. WorldTest creates a world through its class record and subscribes a recorder
 * to world message codes 0 to 8, so each test compares the sequence of codes a step posts. Those
 * tests cover entity naming, creation, destruction and placement, removal during an update pass,
 * the game and running start order, random reseeding, and freezing under game visibility.
 * WorldScripts builds on WorldLuaTest and covers mission scripts, the Lua destroy callback, scene
 * and atmosphere linking, and the values the render queue receives. One test checks the
 * entity-names enumeration.
 */
#include "engine/world/entity/entity_test_support.h"

#include "engine/core/app/app_control.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/render/commands/atmosphere_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/atmosphere/atmosphere_resource.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/world/entity/world_enums.h"
#include "engine/world/lua/world_lua_test_support.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/entity/world.h"

#include <string>

namespace {

using Codes = std::vector<int32_t>;

// Copies exactly Length() characters rather than reading up to a terminator, so EXPECT_EQ compares
// and prints the name as ordinary text.
std::string WorldText(const cString& text)
{
    return std::string(text.Text(), static_cast<size_t>(text.Length()));
}

class WorldTest : public EntityTest {
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        // posted() is a function-local static shared by every test, so codes left from an earlier
        // test are cleared first.
        posted().clear();
        world = static_cast<cWorld*>(cClassRecord::CreateInstance(cWorld::Class(), 0));
        // Only codes 0 through 8 of the world class, posted by this world, reach Record; any other
        // code never appears in posted().
        for (int32_t code = 0; code <= 8; ++code) {
            server.Subscribe(&game, &Record, {cWorld::Class()->Index(), code}, world);
        }
    }
    void TearDown() override
    {
        world->Destroy();
        // duringUpdate is static and its lambda captures a test's locals by reference, so it is
        // cleared before those locals go out of scope.
        cJournalEntity::duringUpdate = nullptr;
        EntityTest::TearDown();
    }
    // The codes of the world messages posted so far.
    static void Record(cObject*, const cMessage& message) { posted().push_back(message.type.b); }
    static Codes& posted()
    {
        static Codes codes;
        return codes;
    }
    // Returns the list and empties it in one step, so each check sees only the codes posted since
    // the previous take.
    Codes TakePosted() { return std::exchange(posted(), {}); }
    // The world derives default entity names from this name; for example, "props/barrel.base"
    // gives "barrel - 0", "barrel - 1" and so on.
    cEntityBase* Template(const char* name)
    {
        auto* base = Make<cJournalEntityBase>();
        base->SetName(cString(name));
        base->StartAll();
        return base;
    }

    cWorld* world = nullptr;
};

TEST_F(WorldTest, CreatingAndDestroyingEntitiesPostsSevenAndEight)
{
    // Drops whatever setup posted, so the next expectation starts from an empty list.
    TakePosted();
    cEntityBase* barrel = Template("props/barrel.base");
    cEntity* first = world->CreateEntity(barrel, cString());
    cEntity* second = world->CreateEntity(barrel, cString());
    // Each CreateEntity posts one code 7. A default name takes the lowest free index, so the two
    // barrels get 0 and 1.
    EXPECT_EQ(TakePosted(), (Codes{7, 7}));
    EXPECT_EQ(WorldText(first->GetName()), "barrel - 0");
    EXPECT_EQ(WorldText(second->GetName()), "barrel - 1");

    world->DestroyEntity(first);
    EXPECT_EQ(TakePosted(), (Codes{8}));
    // Once "barrel - 0" is destroyed, its index is free again while "barrel - 1" still exists, so
    // the new barrel reuses 0.
    EXPECT_EQ(WorldText(world->CreateEntity(barrel, cString())->GetName()), "barrel - 0");
    TakePosted();

    // Instantiate makes an entity that is never added to the world's list.
    cEntity* stranger = Instantiate(barrel);
    world->DestroyEntity(stranger);
    EXPECT_EQ(TakePosted(), Codes{}) << "an entity outside the world is left alone";
    EXPECT_EQ(world->FindEntity(cString("barrel - 1")), nullptr) << "names with \" - \" are never found";
    // A substring match finds the second barrel, whose full name is "barrel - 1".
    EXPECT_EQ(world->FindEntityContaining(cString("rel - 1")), second);
}

TEST_F(WorldTest, PlaceEntityMakesAnEntityOfAResourceAtAPosition)
{
    // The manager lives on the heap and is deleted only after the cone is destroyed, at the end of
    // the test.
    auto* resources = new cResourceManager;
    auto* resource = static_cast<cEntityResource*>(cClassRecord::CreateInstance(cEntityResource::Class(), 0));
    resource->SetName(cString("props/cone.base"));
    ASSERT_TRUE(LoadBaseText(*resource, kConeBaseFile));
    resources->AddResource(resource);
    TakePosted();

    // A mixed-case path with backslashes still resolves to the resource registered as
    // "props/cone.base".
    cEntity* cone = world->PlaceEntity(cString("Props\\Cone.base"), {1, 2, 3}, cString());
    EXPECT_EQ(world->PlaceEntity(cString("props/missing.base"), {0, 0, 0}, cString()), nullptr);

    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(WorldText(cone->GetName()), "cone - 0");
    // Row 2, column 3 holds the z of {1, 2, 3}, so the translation sits in the matrix's fourth
    // column.
    EXPECT_EQ(cone->GetWorldMatrix().m[2][3], 3.0f);
    EXPECT_EQ(cone->ComponentCount(), 2);
    EXPECT_TRUE(cone->HasFlags(kObjectInitialised));
    EXPECT_EQ(TakePosted(), (Codes{7})) << "one entity, none for the missing resource";
    world->DestroyEntity(cone);
    delete resources;
}

TEST_F(WorldTest, EntityDestroyedDuringTheUpdatePassLeavesNoSlotAfterIt)
{
    cEntityBase* base = Template("props/lamp.base");
    cEntity* a = world->CreateEntity(base, cString("a"));
    cEntity* b = world->CreateEntity(base, cString("b"));
    cEntity* c = world->CreateEntity(base, cString("c"));
    // Runs inside each journal entity's update. While a is updated it destroys b, which has not
    // had its turn yet.
    cJournalEntity::duringUpdate = [&](cJournalEntity* entity) {
        if (entity == a) {
            world->DestroyEntity(b);
        }
    };
    Journal().clear();

    // The pass covers a and c only, and the list closes up to [a, c] with no null slot where b
    // was.
    world->Update(1.0f / 60.0f);

    EXPECT_EQ(Journal().size(), 2u) << "the destroyed entity is not updated";
    ASSERT_EQ(world->Entities().Count(), 2);
    EXPECT_EQ(world->Entities()[0], a);
    EXPECT_EQ(world->Entities()[1], c);
}

TEST_F(WorldTest, GameStartsOnceAcrossStopAndStart)
{
    world->Init();
    // Init posts code 0 and nothing else.
    EXPECT_EQ(TakePosted(), (Codes{0}));

    // Run 0 starts the game and running groups and then stops running; run 1 starts both groups
    // again. The second run adds only 3 and 4, so the game group does not start a second time once
    // Started is true.
    for (int run = 0; run < 2; ++run) {
        world->StartGameGroup();
        world->StartRunningGroup();
        if (run == 0) {
            EXPECT_TRUE(world->Running());
            world->StopRunningGroup();
        }
    }

    EXPECT_EQ(TakePosted(), (Codes{1, 2, 3, 4, 5, 6, 3, 4}));
    EXPECT_TRUE(world->Started());
}

TEST_F(WorldTest, SavedStartedSkipsTheGameStart)
{
    // Sets Started from the text "1" through reflection, as loading a saved level would, so the
    // world counts as already started.
    world->GetClass()->Properties().FindProperty("Started")->FromString(world, -1, cStringW(u"1"));
    TakePosted();
    world->StartGameGroup();
    EXPECT_EQ(TakePosted(), Codes{});
}

TEST_F(WorldTest, GameStartReseedsTheRandomGeneratorFromTheLocalTime)
{
    // The two 32-bit halves of the time value differ. The expected generator is seeded with the
    // low half alone, so the test holds only if the high half has no effect on the seed.
    world->SetLocalTimeSource([]() -> uint64_t { return (uint64_t{0x7EA0C0C} << 32) | (13u << 24 | 5u << 18 | 42u << 12); });
    cRandom expected;
    expected.MarkMemberOwned();
    expected.Seed(13u << 24 | 5u << 18 | 42u << 12);

    world->StartGameGroup();

    // Comparing the first draw of each generator is enough to show both got the same seed.
    EXPECT_EQ(world->Random()->Next(), expected.Next());
}

TEST_F(WorldTest, GameVisibilityFreezesTheNodesOfFreezedTemplates)
{
    auto* base = Template("props/tree.base");
    // Gives the template a model, so the entity it creates has a model node whose frozen state can
    // be checked.
    base->GetClass()->Properties().FindProperty("Model")->SetObject(base, -1, Make<cTestModelResource>());
    cEntity* tree = world->CreateEntity(base, cString());

    // The template has kEntityBaseFreezed set, which the first check needs. Game visibility
    // freezes the node, leaving game visibility unfreezes it, and after the flag is cleared game
    // visibility no longer freezes.
    world->SetGameVisibility(true);
    EXPECT_TRUE(tree->GetModelNode()->HasState(k3DNodeFrozen));
    world->SetGameVisibility(false);
    EXPECT_FALSE(tree->GetModelNode()->HasState(k3DNodeFrozen));
    base->ClearFlags(kEntityBaseFreezed);
    world->SetGameVisibility(true);
    EXPECT_FALSE(tree->GetModelNode()->HasState(k3DNodeFrozen));
}

}  // namespace

namespace {

// Uses WorldLuaTest's helpers: MakeWorld, SetProperty, AddScript, Run and Global, which reads a
// Lua global back as text.
class WorldScripts : public WorldLuaTest {};

TEST_F(WorldScripts, GameStartRunsTheMissionScriptsAndInitOnlyForAMission)
{
    AddScript("game/script/common/autoinit.lua", "order = (order or '') .. 'auto '");
    AddScript("game/script/missions/m01/mission.lua", "order = (order or '') .. 'mission '");
    AddScript("game/script/missions/m01/intro.lua", "order = (order or '') .. 'intro '");
    // Each case sets MissionID, LuaFileOverride and Started and then starts the game. order
    // records which scripts ran and in what sequence, and init records whether Init was called.
    const struct {
        const char16_t* mission;
        const char16_t* file;
        const char16_t* started;
        const char* order;
        const char* init;
        const char* why;
    } cases[] = {
        {u"m01", u"", u"0", "auto mission ", "true", "the mission's script, then Init with the world"},
        {u"m01", u"intro", u"0", "auto intro ", "true", "the file override names the script"},
        {u"", u"", u"0", "nil", "nil", "no mission: no script and no Init"},
        {u"m01", u"", u"1", "nil", "nil", "a level saved as started skips the game start"},
    };
    for (const auto& c : cases) {
        // Gives each case a fresh world and Lua state; the "nil" rows show that order does not
        // carry over from earlier cases.
        MakeWorld();
        SetProperty("MissionID", c.mission);
        SetProperty("LuaFileOverride", c.file);
        SetProperty("Started", c.started);
        // init becomes true only when Init receives a non-nil world and FindEntity is already
        // registered by the time Init runs.
        ASSERT_TRUE(Run("function Init(w) init = (w ~= nil) and FindEntity ~= nil end"));
        world->StartGameGroup();
        EXPECT_EQ(Global("order"), c.order) << c.why;
        EXPECT_EQ(Global("init"), c.init) << c.why;
    }
}

TEST_F(WorldScripts, DestroyedEntitiesAreReportedToLuaInGameModeOnly)
{
    cAppControl control;
    control.MarkMemberOwned();
    auto* base = Make<cJournalEntityBase>();
    base->SetName(cString("props/crate.base"));
    base->StartAll();
    ASSERT_TRUE(Run("gone = 0 function Entity_Destroyed(who) gone = gone + 1 end"));

    // gone is never reset, so "1" in every row means only the first row, game mode with the world
    // not being destroyed, reached Entity_Destroyed. The editor-mode destruction and the one
    // during world destruction were not reported.
    const struct {
        int32_t mode;
        bool destroying;
        const char* gone;
    } cases[] = {{kAppModeGame, false, "1"}, {kAppModeEditor, false, "1"}, {kAppModeGame, true, "1"}};
    for (const auto& c : cases) {
        control.Mode = c.mode;
        world->SetDestroying(c.destroying);
        world->DestroyEntity(world->CreateEntity(base, cString()));
        EXPECT_EQ(Global("gone"), c.gone) << "mode " << c.mode << (c.destroying ? ", destroying" : "");
    }
}

// The scene source is a captureless lambda, so the scene can only reach it through this global.
c3DScene* gScene = nullptr;

TEST_F(WorldScripts, TheWorldLinksTheCurrentSceneAndSetsItsAtmosphere)
{
    c3DEngine engine;
    engine.MarkMemberOwned();
    cMainTarget target;
    target.MarkMemberOwned();
    c3DScene scene;
    scene.MarkMemberOwned();
    gScene = &scene;
    // The source is set only around MakeWorld, because the world takes its scene when it is made;
    // it is reset so later tests do not see this stack scene.
    cWorld::SetSceneSource([] { return gScene; });
    MakeWorld();
    cWorld::SetSceneSource(nullptr);
    EXPECT_EQ(world->Scene(), &scene);
    EXPECT_EQ(target.Scene(), &scene);
    EXPECT_EQ(target.LuaState(), world->Lua());
    EXPECT_EQ(target.RandomGenerator(), world->Random());
    EXPECT_EQ(target.GraphList(), &world->Graphs());
    EXPECT_EQ(world->Lua()->GetReportChannel(), 8);

    auto* atmosphere = static_cast<cAtmosphereResource*>(cClassRecord::CreateInstance(cAtmosphereResource::Class(), 0));
    atmosphere->SetName(cString("levels/track01/sky.atmosphere"));
    atmosphere->CreateDefault();
    resources.AddResource(atmosphere);
    const cProperty* property = world->GetClass()->Properties().FindProperty("Atmosphere");
    // Setting the property through reflection creates an atmosphere object and links it to the
    // scene. Its content is the resource's settings, and reading the property back returns the
    // resource.
    property->SetObject(world, -1, atmosphere);
    EXPECT_EQ(world->Atmosphere(), atmosphere);
    EXPECT_EQ(property->GetObject(world, -1), atmosphere);
    ASSERT_NE(world->AtmosphereObject(), nullptr);
    EXPECT_EQ(scene.Atmosphere(), world->AtmosphereObject());
    EXPECT_EQ(world->AtmosphereContent(), atmosphere->Settings());

    // Clearing the atmosphere drops the world's object and resource and also unlinks the scene's
    // atmosphere.
    world->SetAtmosphere(nullptr);
    EXPECT_EQ(world->AtmosphereObject(), nullptr);
    EXPECT_EQ(world->Atmosphere(), nullptr);
    EXPECT_EQ(scene.Atmosphere(), nullptr) << "a null atmosphere unlinks the scene's";

    // The scaler is changed on the main target, and OnSave copies the target's value into the
    // world.
    target.TerrainUvScaler = 2.5f;
    world->OnSave(true, nullptr);
    EXPECT_EQ(world->GlobalTerrainMeshUvScaler(), 2.5f) << "a save takes the scaler changed while editing";
    // Destroying the world clears the target's graph-list pointer, which pointed into the world's
    // own Graphs.
    world->Destroy();
    world = nullptr;
    EXPECT_EQ(target.GraphList(), nullptr) << "no pointer into a destroyed world";
}

}  // namespace

namespace {

// Expects the no-selection entry, then one default-named entity and one explicitly named "lamp",
// in creation order; each text appears in both ValueTexts and Names.
TEST_F(WorldTest, EntityNamesEnumerationListsTheWorldsEntitiesAfterNoSelection)
{
    cEntityBase* base = Template("props/barrel.base");
    world->CreateEntity(base, cString());
    world->CreateEntity(base, cString("lamp"));
    ecWorldEntityNames names;
    names.MarkMemberOwned();
    names.Fill(nullptr);
    ASSERT_EQ(names.ValueTexts().Count(), 3);
    const char16_t* expected[] = {u"!ENTITY NOT SELECTED", u"barrel - 0", u"lamp"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(names.ValueTexts()[i] == cStringW(expected[i])) << i;
        EXPECT_TRUE(names.Names()[i] == cStringW(expected[i])) << i;
    }
}

}  // namespace

// The level's atmosphere values, not the defaults, reach the render twin.
TEST_F(WorldScripts, TheAtmosphereIsMadeFromTheResourcesSettings)
{
    c3DEngine engine;
    engine.MarkMemberOwned();
    auto* queue = new (5) cRC3DToRI();
    MakeWorld();
    auto* atmosphere = static_cast<cAtmosphereResource*>(cClassRecord::CreateInstance(cAtmosphereResource::Class(), 0));
    atmosphere->SetName(cString("levels/track01/Sky.atmosphere"));
    atmosphere->CreateDefault();
    atmosphere->Settings()->SunColor = {0.5f, 0.25f, 0.125f, 1};
    atmosphere->Settings()->SetFogBounds({30, 400});
    resources.AddResource(atmosphere);

    // Journaling starts before SetAtmosphere, so the set-atmosphere command is captured. If
    // several are captured, the last one's payload is kept.
    queue->Journal().Start(true);
    world->SetAtmosphere(atmosphere);
    ASSERT_NE(world->AtmosphereObject(), nullptr);
    // SettingsName is the resource name in lower case ("Sky" becomes "sky"), while GetName keeps
    // the resource's original case.
    EXPECT_EQ(world->AtmosphereObject()->SettingsName(), cString("levels/track01/sky.atmosphere"));
    EXPECT_EQ(world->AtmosphereObject()->GetName(), atmosphere->GetName()) << "named after its resource";
    cRIAtmosphereValues sent{};
    for (const cRIQueueJournal::Entry& entry : queue->Journal().Entries()) {
        if (entry.command == "cRC3DToRI::ExecSetAtmosphere")
            sent = entry.PayloadAs<cRIAtmosphereRecord>().values;
    }
    // The sun colour and fog bound set on the resource, not the defaults, arrive in the payload.
    EXPECT_FLOAT_EQ(sent.sunColor.y, 0.25f);
    EXPECT_FLOAT_EQ(sent.fogBounds.y, 400);

    world->SetAtmosphere(nullptr);
    // The batch is closed and drained before the queue is deleted.
    queue->EnqueueEndOfBatch();
    queue->Drain();
    delete queue;
}
