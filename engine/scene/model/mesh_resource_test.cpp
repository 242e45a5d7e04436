/*
 * Tests cMeshResource and cModelResource with object files built from small node trees. The
 * fixture loads a mesh from a "car" tree whose "body" child holds a "paint" sub-mesh, and it
 * creates an empty model set-up named "car". Model() loads a model of that mesh from the set-up
 * under a given name, and the caller releases the result. The tests cover mesh loading and damage,
 * a node assembled from raw bytes, null children, terrain naming, storage naming, reference counts
 * on reload, independent sub-meshes per model, foreign roots, and user params.
 */
#include "engine/scene/model/mesh_resource.h"

#include "engine/scene/model/model_test_trees.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

using namespace model_test;

namespace {

class MeshAndModel : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // The tree's own reference is dropped once the mesh has loaded from its bytes; the mesh
        // keeps the node it read, not this tree.
        c3DNode* tree = Node("car");
        tree->AddRef();
        SubMesh(Node("body", tree), "paint");
        mesh = new cMeshResource();
        mesh->AddRef();
        mesh->SetName(cString("car.mdd"));
        ASSERT_TRUE(Load(*mesh, ObjectFile(tree)));
        tree->Release();
        setup = static_cast<cModelSetup*>(cClassRecord::CreateInstance(cModelSetup::Class(), 0));
        setup->AddRef();
        setup->SetName(cString("car"));
    }
    void TearDown() override
    {
        setup->Release();
        mesh->Release();
    }

    cModelResource* Model(const char* name)
    {
        auto* model = new cModelResource();
        model->AddRef();
        model->SetName(cString(name));
        // The mesh resource must be set before loading, because Load clones that mesh's node.
        model->SetMeshResource(mesh);
        EXPECT_TRUE(Load(*model, ObjectFile(setup)));
        return model;
    }

    cMeshResource* mesh = nullptr;
    cModelSetup* setup = nullptr;
};

}  // namespace

TEST_F(MeshAndModel, AMeshKeepsOnlyANodeAndADamagedPayloadLeavesNone)
{
    ASSERT_NE(mesh->Node(), nullptr);
    EXPECT_TRUE(mesh->Node()->HasFlags(kObjectInitialised));
    ASSERT_EQ(mesh->Node()->ChildCount(), 1);
    EXPECT_EQ(mesh->Node()->ChildAt(0)->Parent(), mesh->Node()) << "loading links the parents";
    ASSERT_EQ(mesh->Node()->ChildAt(0)->SubMeshCount(), 1);

    // A set-up as root loads true but leaves no node; a payload cut one byte short loads false and
    // also leaves no node.
    EXPECT_TRUE(Load(*mesh, ObjectFile(setup))) << "another class is no damage";
    EXPECT_EQ(mesh->GetContent(), nullptr);

    c3DNode* tree = Node("tree");
    tree->AddRef();
    const std::vector<uint8_t> bytes = ObjectFile(tree);
    EXPECT_FALSE(Load(*mesh, bytes, bytes.size() - 1));
    EXPECT_EQ(mesh->GetContent(), nullptr);
    tree->Release();
}

TEST_F(MeshAndModel, AMeshReadsANodeAssembledByteByByte)
{
    // Property types, one class with the node's name, then the root record.
    FixtureBytes file;
    file.String8("String").U16(1).String8("");
    file.String8("c3DNode").U16(7).String8("Name").U16(1).String8("").String8("");
    file.U32(0).U16(7).String8("hull");
    ASSERT_TRUE(Load(*mesh, file.Bytes()));
    ASSERT_NE(mesh->Node(), nullptr);
    EXPECT_EQ(mesh->Node()->GetName(), cString("hull"));
}

// A file whose node lists a null child (a hostile or damaged file) loads without it and
// unloads cleanly.
TEST_F(MeshAndModel, ANullChildInTheFileIsDroppedAtLoadAndTheMeshUnloadsCleanly)
{
    c3DNode* tree = Node("car");
    tree->AddRef();
    Node("body", tree);
    const cProperty* children = c3DNode::Class()->Properties().FindProperty("Children");
    ASSERT_NE(children, nullptr);
    // Inserting null at index 0 through the reflected Children property writes a null child into
    // the file. The loaded node then has only "body", with its parent linked.
    children->InsertObjectAt(tree, 0, nullptr);
    ASSERT_EQ(tree->ChildCount(), 2);
    const std::vector<uint8_t> file = ObjectFile(tree);
    tree->Release();

    auto* loaded = new cMeshResource();
    loaded->AddRef();
    ASSERT_TRUE(Load(*loaded, file));
    ASSERT_NE(loaded->Node(), nullptr);
    ASSERT_EQ(loaded->Node()->ChildCount(), 1);
    EXPECT_EQ(loaded->Node()->ChildAt(0)->Parent(), loaded->Node());
    loaded->Release();
}

TEST_F(MeshAndModel, OnlyAnUnderscoreBeforeTerrainMakesATerrainModel)
{
    // k3DNodeFlagsChanged is expected exactly when k3DNodeTerrainModel is set, because Load marks
    // the node dirty only for terrain models. "track-terrain.mds" fails because it has a hyphen
    // instead of an underscore.
    struct Case {
        const char* name;
        bool terrain;
    } cases[] = {
        {"track_terrain.mds", true},
        {"Track_TERRAIN_a.mds", true},   // resource names are lower-cased
        {"trackterrain.mds", false},
        {"terrain.mds", false},
        {"track-terrain.mds", false},
    };
    for (const Case& c : cases) {
        cModelResource* model = Model(c.name);
        ASSERT_NE(model->Node(), nullptr) << c.name;
        EXPECT_EQ(model->Node()->HasState(k3DNodeTerrainModel), c.terrain) << c.name;
        EXPECT_EQ(model->Node()->HasState(k3DNodeFlagsChanged), c.terrain) << c.name;
        model->Release();
    }
}

TEST_F(MeshAndModel, AModelNodeCarriesItsLowerCasedNameInStorageThree)
{
    ASSERT_TRUE(mesh->Node()->StorageProperties().IsEmpty());
    // A storage property added to the mesh's node survives into the model's clone, with the name
    // property appended after it; the mesh's own node gets no storage text.
    mesh->Node()->AddStorageProperty(k3DStorageModelColor, false);
    cModelResource* model = Model("Cars/Red.MDS");
    c3DNode* node = model->Node();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->StorageText(), nullptr);
    EXPECT_EQ(*node->StorageText(), cString("cars/red.mds"));
    EXPECT_TRUE(node->HasStorageProperty(k3DStorageModelColor)) << "kept";
    EXPECT_TRUE(node->HasState(k3DNodeStorageChanged));
    EXPECT_EQ(mesh->Node()->StorageText(), nullptr) << "the mesh's node is not touched";
    model->Release();
}

TEST_F(MeshAndModel, ReloadingAModelReleasesItsOldNodeOnce)
{
    cModelResource* model = Model("car.mds");
    c3DNode* old = model->Node();
    // The extra reference brings the first node's count to 2. Reloading releases the model's
    // reference once, leaving 1, and the model gets a different clone.
    old->AddRef();
    ASSERT_EQ(old->RefCount(), 2);
    ASSERT_TRUE(Load(*model, ObjectFile(setup)));
    EXPECT_NE(model->Node(), old);
    EXPECT_EQ(old->RefCount(), 1);
    old->Release();
    // Unload drops the node but leaves the set-up in place.
    model->Unload();
    EXPECT_EQ(model->GetContent(), nullptr);
    EXPECT_NE(model->ModelSetup(), nullptr) << "the set-up stays";
    model->Release();
}

TEST_F(MeshAndModel, TwoModelsOfOneMeshChangeTheirSubMeshesIndependently)
{
    // A "body" set-up whose "paint" sub-mesh set-up has LodDrop 0.5 is in place only while
    // "dressed.mds" loads; clearing Children before "plain.mds" leaves that model undressed. The
    // three paint sub-meshes are distinct objects, and only the dressed one reports LodScale 0.5.
    cMSNode* body = static_cast<cMSNode*>(cClassRecord::CreateInstance(cMSNode::Class(), 0));
    body->SetName(cString("body"));
    auto* paint = static_cast<cMSSubMesh*>(cClassRecord::CreateInstance(cMSSubMesh::Class(), 0));
    paint->SetName(cString("paint"));
    paint->LodDrop = 0.5f;
    body->SubMeshes.PushBack(paint);
    setup->Children.PushBack(body);
    cModelResource* dressed = Model("dressed.mds");
    setup->Children.Clear();
    cModelResource* plain = Model("plain.mds");

    c3DSubMesh* meshPaint = mesh->Node()->ChildAt(0)->SubMeshAt(0);
    c3DSubMesh* dressedPaint = dressed->Node()->ChildAt(0)->SubMeshAt(0);
    c3DSubMesh* plainPaint = plain->Node()->ChildAt(0)->SubMeshAt(0);
    EXPECT_NE(dressedPaint, meshPaint);
    EXPECT_NE(dressedPaint, plainPaint);
    EXPECT_NE(plainPaint, meshPaint);
    EXPECT_FLOAT_EQ(dressedPaint->LodScale(), 0.5f);
    EXPECT_FLOAT_EQ(plainPaint->LodScale(), 1.0f);
    EXPECT_FLOAT_EQ(meshPaint->LodScale(), 1.0f);
    dressed->Release();
    plain->Release();
}

TEST_F(MeshAndModel, AModelWithoutMeshNodeHasNoNodeAndAForeignRootIsRefused)
{
    auto* model = new cModelResource();
    model->AddRef();
    // With no mesh resource set, the load succeeds with no node. Once the mesh is set, a file
    // whose root is a node is refused: Load answers false and both the node and the set-up are
    // null.
    EXPECT_TRUE(Load(*model, ObjectFile(setup)));
    EXPECT_EQ(model->GetContent(), nullptr);
    model->SetMeshResource(mesh);
    EXPECT_FALSE(Load(*model, ObjectFile(mesh->Node())));
    EXPECT_EQ(model->GetContent(), nullptr);
    EXPECT_EQ(model->ModelSetup(), nullptr);
    model->Release();
}

TEST_F(MeshAndModel, AModelsUserParamReachesItsMesh)
{
    cModelResource* model = Model("car.mds");
    // The words land in the model and, through MeshResource, in the mesh as well.
    const uint32_t words[4] = {1, 2, 3, 4};
    model->SetUserParam(words);
    EXPECT_EQ(model->UserParam()[2], 3u);
    EXPECT_EQ(mesh->UserParam()[0], 1u);
    EXPECT_EQ(mesh->UserParam()[3], 4u);
    model->Release();
}
