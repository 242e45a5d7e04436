/*
 * Tests RaceLevelNodes against a live EntityDatabase, PlaylistSystem and component database. SetUp
 * clears them and makes a cPREntityBase, whose Instantiate gives each test's named nodes. TearDown
 * releases the nodes and the base, and removes the cone set-up, because the set-up registry is
 * static and would otherwise carry over into other tests.
 */
#include "game/app/race_level_nodes.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/frontend/playlist_system.h"
#include "game/race/pr_entity.h"
#include "game/race/pr_entity_base.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Written by RecordSetUp, so a test can check which body and node a registered set-up was given.
GameEntityBody* g_setUpBody = nullptr;
cPREntity* g_setUpNode = nullptr;

void RecordSetUp(GameEntityBody& body, cPREntity& node)
{
    g_setUpBody = &body;
    g_setUpNode = &node;
}

class RaceLevelNodesTest : public ::testing::Test {
protected:
    // Every test needs the class hierarchy finalized, and this happens once for the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        game.MarkMemberOwned();
        server.MarkMemberOwned();
        world.MarkMemberOwned();
        game.SetFlags(kObjectInitialised);
        ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
        playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        playlist->Clear();
        database.Clear();
        // The prototype that each test's nodes are instantiated from. It holds its own reference
        // until TearDown.
        base = static_cast<cPREntityBase*>(cClassRecord::CreateInstance(cPREntityBase::Class(), 0));
        base->AddRef();
    }
    void TearDown() override
    {
        // Registered by a test, so it is removed here to keep the static registry empty between
        // tests.
        RaceLevelNodes::SetPropSetUp(ConeEntityType::kTypeId, nullptr);
        database.Clear();
        ComponentDatabase::Instance()->Clear();
        playlist->Clear();
        for (cObject* node : nodes)
            node->Release();
        base->Release();
    }

    cPREntity* Node(const char* name)
    {
        // Each node is referenced and kept in nodes, so TearDown releases exactly what was made.
        auto* node = static_cast<cPREntity*>(base->Instantiate(0));
        node->AddRef();
        node->SetName(cString(name));
        nodes.push_back(node);
        return node;
    }

    cMessageServer server;
    cGame game;
    cWorld world;
    PlaylistSystem* playlist = nullptr;
    EntityDatabase& database = EntityDatabase::Get();
    cPREntityBase* base = nullptr;
    std::vector<cObject*> nodes;
};

}  // namespace

TEST_F(RaceLevelNodesTest, LayoutIsTheCurrentRaceOrTheLastOne)
{
    RaceLevelNodes spawner(database, nullptr);
    const LayoutFlags none = spawner.RaceLayout();
    EXPECT_FALSE(none.reverse || none.shortLayout || none.shortcuts);
    // With no race at all, barrels is expected set while the other flags are clear.
    EXPECT_TRUE(none.barrels) << "no race";

    RaceSettings first;
    first.reverse = 1;
    first.barrels = 0;
    RaceSettings second;
    second.shortLayout = 1;
    second.shortcuts = 1;
    second.barrels = 1;
    playlist->AddRace(first, "a", 0);
    playlist->AddRace(second, "b", 1);

    // Here the current race is the first one added, whose reverse was set and barrels cleared.
    LayoutFlags layout = spawner.RaceLayout();
    EXPECT_TRUE(layout.reverse);
    EXPECT_FALSE(layout.barrels);

    // Index 7 is past both races, and the expectations below are those of the second race, "b".
    playlist->Data.currentRaceIndex = 7;
    layout = spawner.RaceLayout();
    EXPECT_FALSE(layout.reverse) << "past the end: the last race";
    EXPECT_TRUE(layout.shortLayout);
    EXPECT_TRUE(layout.shortcuts);
    EXPECT_TRUE(layout.barrels);
}

TEST_F(RaceLevelNodesTest, PropsBecomeEntitiesOfTheirTypeUnderTheNodesName)
{
    RaceLevelNodes spawner(database, nullptr);
    RaceLevelNodes::SetPropSetUp(ConeEntityType::kTypeId, &RecordSetUp);
    const struct {
        const char* name;
        int32_t category;
        uint32_t typeId;
    } props[] = {
        {"Barrel_A", kCategoryExplodingBarrel, ExplodingBarrelEntityType::kTypeId},
        {"Oil_A", kCategoryOilBarrel, OilBarrelEntityType::kTypeId},
        {"Cone_A", kCategoryCone, ConeEntityType::kTypeId},
        {"Tyre_A", kCategoryTyre, TyreEntityType::kTypeId},
        {"Water_A", kCategoryWaterBarrel, WaterBarrelEntityType::kTypeId},
    };
    for (const auto& prop : props) {
        cPREntity* node = Node(prop.name);
        spawner.SpawnProp(*node, prop.category);
        const auto entity = database.FindEntity(prop.typeId, StringHash(prop.name));
        ASSERT_NE(entity, nullptr) << prop.category;
        EXPECT_EQ(entity->EngineEntity(), node);
        EXPECT_EQ(entity->GetParent(), nullptr);
    }
    EXPECT_EQ(database.EntityCount(), 5u);
    // nodes[2] is "Cone_A", the third entry of props, and it is the only category given a set-up.
    EXPECT_EQ(g_setUpNode, nodes[2]) << "the cone's set-up ran with its node";
    EXPECT_EQ(g_setUpBody, &database.FindEntity(ConeEntityType::kTypeId, StringHash("Cone_A"))->Body());

    // Spawning the same node again adds a second cone under the same name hash, so both share one
    // id.
    spawner.SpawnProp(*g_setUpNode, kCategoryCone);
    const auto& cones = database.GetEntitiesOfType(ConeEntityType::kTypeId)->Active();
    ASSERT_EQ(cones.size(), 2u) << "a node spawns once per call";
    EXPECT_EQ(cones[1]->GetId(), cones[0]->GetId());

    // kCategoryTyreStack has no case in MakePropBody, so no entity is created and the count stays
    // 6: the five props plus the second cone.
    spawner.SpawnProp(*Node("stack"), kCategoryTyreStack);
    EXPECT_EQ(database.EntityCount(), 6u) << "no prop for other categories";
}

TEST_F(RaceLevelNodesTest, CollisionMeshesGoToTheBuilder)
{
    std::vector<uint32_t> calls;
    RaceLevelNodes spawner(database, [&](const uint8_t* bytes, uint32_t size, uint32_t group, uint32_t material) {
        // The first mesh byte is recorded with the other arguments, so the test can check that the
        // pointer was passed through unchanged.
        calls = {bytes[0], size, group, material};
    });
    const uint8_t mesh[] = {9, 8, 7};
    spawner.CreateCollisionMesh(mesh, 3, 5, 6);
    EXPECT_EQ(calls, (std::vector<uint32_t>{9, 3, 5, 6}));
}
