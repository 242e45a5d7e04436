/*
 * Tests level nodes against a recording spawner. The fixture sets up the game, message server,
 * world and app control in game mode. It installs the spawner for each test and removes it in
 * TearDown. Objects made through Make or Instantiate are referenced once and recorded, then
 * released in reverse order at the end of the test. Template builds a level-node template whose
 * model holds one scene node, optionally with a collision mesh. Node instantiates that template
 * under a given name. The spawner records each prop as "name:category" and each mesh call as its
 * size, group and material.
 */
#include "game/race/pr_entity.h"

#include "engine/core/app/app_control.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/property.h"
#include "engine/physics/ph_resource.h"
#include "engine/platform/string_hash.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource.h"
#include "engine/world/game/game.h"
#include "engine/world/entity/world.h"
#include "game/race/level_node_spawner.h"
#include "game/race/phb_material_enum.h"
#include "game/race/pr_entity_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A model whose content is one scene node.
class cLevelNodeTestModel : public cResource {
    BRISOLT_CLASS(cLevelNodeTestModel, cResource);

public:
    // The root scene node is referenced for the whole life of the model and released in its
    // destructor.
    cLevelNodeTestModel() : m_root(static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0)))
    {
        m_root->AddRef();
    }
    ~cLevelNodeTestModel() override { m_root->Release(); }
    cObject* GetContent() override { return m_root; }

private:
    c3DNode* m_root;
};

BRISOLT_REGISTER_CLASS(cLevelNodeTestModel);

namespace {

constexpr int32_t kRoad = 9;
// Loaded as the mesh resource's bytes; the tests check only their count.
const uint8_t kMeshBytes[] = {'N', 'X', 'S', 1, 2, 3};

struct MeshCall {
    uint32_t size;
    uint32_t group;
    uint32_t material;
    bool operator==(const MeshCall&) const = default;
};

// The layout is set by each test. The prop and mesh calls accumulate until the test clears them.
class RecordingSpawner : public LevelNodeSpawner {
public:
    LayoutFlags RaceLayout() const override { return layout; }
    void SpawnProp(cPREntity& node, int32_t category) override
    {
        props.push_back(std::string(node.GetName().Text(), node.GetName().Length()) + ":" + std::to_string(category));
    }
    void CreateCollisionMesh(const uint8_t*, uint32_t size, uint32_t group, uint32_t material) override
    {
        meshes.push_back({size, group, material});
    }

    LayoutFlags layout;
    std::vector<std::string> props;
    std::vector<MeshCall> meshes;
};

class LevelNodeTest : public ::testing::Test {
protected:
    // Runs once for the whole suite; the class hierarchy must be finalized before IsA checks and
    // instantiation can work.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // These objects live inside the fixture, so they are marked as member-owned rather than
        // released through reference counts.
        game.MarkMemberOwned();
        server.MarkMemberOwned();
        game.SetFlags(kObjectInitialised);
        world.MarkMemberOwned();
        appControl.MarkMemberOwned();
        appControl.Mode = kAppModeGame;
        // Every test begins with the recording spawner installed; a test can remove it to simulate
        // no race.
        LevelNodeSpawner::Install(&spawner);
    }
    void TearDown() override
    {
        // The spawner is removed before the objects are released.
        LevelNodeSpawner::Install(nullptr);
        // Releasing in reverse order lets objects made later, such as nodes, go before the
        // templates and resources they were made from.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            (*it)->Release();
    }

    template <typename T>
    T* Make()
    {
        auto* object = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        object->AddRef();
        owned.push_back(object);
        return object;
    }
    // Releases an object made here before the end, freeing a level node's name.
    void Release(cObject* object)
    {
        // The object must have been made by this fixture; it is taken off the list so that
        // TearDown does not release it a second time.
        owned.erase(std::find(owned.begin(), owned.end(), object));
        object->Release();
    }
    cEntity* Instantiate(cEntityBase* base)
    {
        auto* entity = static_cast<cEntity*>(base->Instantiate(0));
        entity->AddRef();
        owned.push_back(entity);
        return entity;
    }

    cPHBResource* Mesh()
    {
        auto* mesh = Make<cPHBResource>();
        // The stream reads the fixed bytes without a header.
        cFixMemoryStream stream(kMeshBytes, sizeof(kMeshBytes));
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(mesh->Load(stream));
        return mesh;
    }
    // A template with a model and, when material is not negative, a collision mesh of it.
    cPREntityBase* Template(int32_t category, int32_t material = -1)
    {
        auto* base = Make<cPREntityBase>();
        base->Category = category;
        // The "Model" property is set through reflection to a fresh test model, which gives each
        // instantiated node a scene node to hide or mark.
        base->GetClass()->Properties().FindProperty("Model")->SetObject(base, -1, Make<cLevelNodeTestModel>());
        if (material >= 0) {
            base->SetPhysicsBin(Mesh());
            base->PhysicsMaterial = material;
        }
        return base;
    }
    cPREntity* Node(cPREntityBase* base, const char* name)
    {
        auto* node = static_cast<cPREntity*>(Instantiate(base));
        node->SetName(cString(name));
        return node;
    }

    cMessageServer server;
    cGame game;
    cWorld world;
    cAppControl appControl;
    RecordingSpawner spawner;
    std::vector<cObject*> owned;
};

TEST_F(LevelNodeTest, TemplateAndNodeClassesPair)
{
    cPREntityBase* base = Template(kRoad);
    cEntity* node = Instantiate(base);
    ASSERT_TRUE(node->IsA(cPREntity::Class()));
    EXPECT_EQ(static_cast<cPREntity*>(node)->GetPREntityBase(), base);
    EXPECT_EQ(base->PhysicsBin(), nullptr);
    EXPECT_EQ(base->PhysicsMaterial, 0);
    EXPECT_NE(base->GetClass()->Properties().FindProperty("PhysicsMaterial"), nullptr);
}

TEST_F(LevelNodeTest, RaceSettingsChooseThePropsAndHideTheRejectedNodes)
{
    struct NodeSpec {
        const char* name;
        int32_t category;
    };
    // There are eight nodes covering five prop categories, a tyre stack and two road nodes. The
    // names and categories together decide each node's acceptance per layout.
    const NodeSpec nodes[] = {
        {"Cone_1", kCategoryCone},
        {"FORWARD_oil_1", kCategoryOilBarrel},
        {"reverse_tyre_1", kCategoryTyre},
        {"stack_short_1", kCategoryTyreStack},
        {"water_long_1", kCategoryWaterBarrel},
        {"barrel_long_timetrial_1", kCategoryExplodingBarrel},
        {"forward_position0_a", kRoad},
        {"wall_1", kRoad},
    };
    struct Race {
        LayoutFlags layout;
        std::vector<std::string> props;
        // A '1' at position i means node i's scene node is hidden.
        const char* hidden;   // one character per node
    };
    // In the first race, nodes 2, 3 and 6 are hidden. Five nodes are accepted, but only four are
    // props, because wall_1 is a road node. Those four appear with categories 23, 21, 26 and 20.
    const Race races[] = {
        {{.reverse = false, .shortLayout = false, .shortcuts = true, .barrels = true},
         {"Cone_1:23", "FORWARD_oil_1:21", "water_long_1:26", "barrel_long_timetrial_1:20"},
         "00110010"},
        {{.reverse = true, .shortLayout = true, .shortcuts = true, .barrels = false},
         {"reverse_tyre_1:24"},
         "11001110"},
        {{.reverse = false, .shortLayout = false, .shortcuts = false, .barrels = true},
         {"Cone_1:23", "FORWARD_oil_1:21", "barrel_long_timetrial_1:20"},
         "00111010"},
    };
    for (const Race& race : races) {
        spawner.layout = race.layout;
        spawner.props.clear();
        spawner.meshes.clear();
        std::vector<cPREntity*> made;
        for (const NodeSpec& spec : nodes)
            made.push_back(Node(Template(spec.category, 0), spec.name));
        for (cPREntity* node : made)
            node->StartRunning();

        EXPECT_EQ(spawner.props, race.props);
        std::string hidden;
        for (cPREntity* node : made)
            hidden += node->GetModelNode()->HasState(k3DNodeHidden) ? '1' : '0';
        EXPECT_EQ(hidden, race.hidden);
        const size_t accepted = static_cast<size_t>(std::count(hidden.begin(), hidden.end(), '0'));
        // The tyre stack and wall_1 are accepted without making a prop, so the mesh count follows
        // the number of accepted nodes, not the number of props.
        EXPECT_EQ(spawner.meshes.size(), accepted) << "every accepted node, tyre stacks included, gets its mesh";
        // Releasing the nodes lets the next race reuse their names with fresh nodes.
        for (cPREntity* node : made)
            Release(node);
    }
}

TEST_F(LevelNodeTest, CollisionMeshTakesTheWallGroupAndTheSurfaceMaterial)
{
    const uint32_t wall = StringHash("CollisionGroup_Wall");
    const struct {
        int32_t material;
        MeshCall mesh;
    } cases[] = {
        {0, {sizeof(kMeshBytes), 0, StringHash("collision_tarmac")}},
        {7, {sizeof(kMeshBytes), wall, StringHash(PHBMaterialName(7))}},
        {11, {sizeof(kMeshBytes), 0, StringHash("collision_rumble")}},
        {12, {sizeof(kMeshBytes), 0, StringHash("NONE")}},
        {1000, {sizeof(kMeshBytes), 0, StringHash("NONE")}},
    };
    for (const auto& c : cases) {
        spawner.meshes.clear();
        // Terrain nodes here are accepted by the layout, so each case yields exactly one mesh
        // call.
        Node(Template(kCategoryTerrain, c.material), "ground")->StartRunning();
        ASSERT_EQ(spawner.meshes.size(), 1u) << c.material;
        EXPECT_EQ(spawner.meshes[0], c.mesh) << c.material;
    }

    spawner.meshes.clear();
    // A template with no material argument has no PhysicsBin, so an accepted node records nothing.
    Node(Template(kCategoryTerrain), "no_mesh")->StartRunning();
    EXPECT_TRUE(spawner.meshes.empty()) << "a node without PhysicsBin gets no mesh";
}

TEST_F(LevelNodeTest, TerrainNodesAreMarkedAndNothingSpawnsWithoutARace)
{
    cPREntity* terrain = Node(Template(kCategoryTerrain, 0), "reverse_ground");
    cPREntity* road = Node(Template(kRoad, 0), "reverse_road");
    terrain->Init();
    road->Init();
    EXPECT_TRUE(terrain->GetModelNode()->HasState(kLevelNodeTerrainFlag));
    EXPECT_FALSE(road->GetModelNode()->HasState(kLevelNodeTerrainFlag));

    // Removing the spawner before the start makes Spawn return at once, so there is no hide and no
    // mesh.
    LevelNodeSpawner::Install(nullptr);
    terrain->StartRunning();
    EXPECT_FALSE(terrain->GetModelNode()->HasState(k3DNodeHidden));
    EXPECT_TRUE(spawner.meshes.empty());
}

// The race starts the world once the level is loaded and again once its cars exist: the second
// start of a running node makes no second prop and no second mesh; after a stop it spawns anew.
TEST_F(LevelNodeTest, ANodeSpawnsOnceUntilItStopsRunning)
{
    // A node is started twice, then stopped and started again, to check the
    // once-per-running-period rule.
    cPREntity* barrel = Node(Template(kCategoryOilBarrel, 0), "forward_oil_barrel_1");
    barrel->StartRunning();
    barrel->StartRunning();
    EXPECT_EQ(spawner.props, std::vector<std::string>{"forward_oil_barrel_1:21"});
    EXPECT_EQ(spawner.meshes.size(), 1u);

    barrel->StopRunning();
    barrel->StartRunning();
    EXPECT_EQ(spawner.props.size(), 2u) << "a new running period spawns again";
    EXPECT_EQ(spawner.meshes.size(), 2u);
}

}  // namespace
