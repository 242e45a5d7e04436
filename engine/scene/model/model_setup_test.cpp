/*
 * Tests of the model set-up. The fixture makes a node tree rooted at "car" and a set-up also named
 * "car", and each test hangs nodes and sub-meshes under both. Each test then runs ApplyToModel or
 * ReadFrom and checks shadow flags, LOD scales, stored names and terrain storage. Further tests
 * cover the suffix-stripping table, a round trip through binary object files into a model
 * resource, and the node-name enumeration that finds its model two owners up.
 */
#include "engine/scene/model/model_setup.h"

#include "engine/scene/model/mesh_resource.h"
#include "engine/scene/model/model_test_trees.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace model_test;

namespace {

class ModelSetup : public testing::Test {
protected:
    // Runs once before any test, so the class records are final before CreateInstance is called on
    // them.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // model and setup each get one reference here, which TearDown releases.
        model = Node("car");
        model->AddRef();
        setup = static_cast<cModelSetup*>(cClassRecord::CreateInstance(cModelSetup::Class(), 0));
        setup->AddRef();
        setup->SetName(cString("car"));
    }
    void TearDown() override
    {
        setup->Release();
        model->Release();
    }

    // Creating through the class factory runs the constructor of T, so a cMSTerrainNode arrives
    // named "_TerrainNodes" with its header bit and terrain sub-mesh. A null name keeps that
    // constructor's name.
    template <typename T = cMSNode>
    T* SetupNode(const char* name, cMSNode* parent)
    {
        auto* node = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        if (name != nullptr)
            node->SetName(cString(name));
        parent->Children.PushBack(node);
        return node;
    }
    // The name goes through cMSSubMesh::SetName, so numeric suffixes are cut here: "paint_3" is
    // stored as "paint".
    static cMSSubMesh* SetupSubMesh(cMSNode* node, const char* name, bool shadow)
    {
        auto* subMesh = static_cast<cMSSubMesh*>(cClassRecord::CreateInstance(cMSSubMesh::Class(), 0));
        subMesh->SetName(cString(name));
        subMesh->ShadowCaster = shadow;
        node->SubMeshes.PushBack(subMesh);
        return subMesh;
    }

    c3DNode* model = nullptr;
    cModelSetup* setup = nullptr;
};

}  // namespace

// Trace of "body_1_12": the "_" before "12" is cut, giving "body_1", then the "_" before "1" is
// cut, giving "body". "a_2147483648" stays whole because that value is one past the largest
// positive 32-bit integer.
TEST(ModelSetupNames, SubMeshNamesLoseTheirNumericSuffixes)
{
    struct Case {
        const char* name;
        const char* stored;
    } cases[] = {
        {"body_1_12", "body"},       // both suffixes, the last first
        {"body_01", "body_01"},      // a leading zero is not what "%d" prints
        {"body_", "body_"},          // no digits
        {"body_-3", "body"},         // negative numbers count
        {"_7", ""},                  // the whole name can go
        {"body_-0", "body_-0"},      // "%d" never prints -0
        {"glass_2_x", "glass_2_x"},  // the last underscore decides
        {"a_2147483647", "a"},       // the largest 32-bit value
        {"a_2147483648", "a_2147483648"},
        {"a_-2147483648", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripNumericSuffixes(cString(c.name)), cString(c.stored)) << c.name;
}

// The generated node stands in for "wheel", so the set-up's false shadow switch lands on its
// "tyre". Wheel's own "tyre" keeps the true that the SubMesh helper set.
TEST_F(ModelSetup, AGeneratedNodeReceivesItsParentsSetUpAndTheParentNothing)
{
    c3DNode* wheel = Node("wheel", model);
    c3DSubMesh* own = SubMesh(wheel, "tyre");
    c3DNode* generated = Node(kExporterGeneratedNode, wheel);
    c3DSubMesh* exported = SubMesh(generated, "tyre");
    SetupSubMesh(SetupNode("wheel", setup), "tyre", false);

    setup->ApplyToModel(model);

    EXPECT_FALSE(exported->HasFlags(kSubMeshShadowCaster));
    EXPECT_TRUE(own->HasFlags(kSubMeshShadowCaster));
}

// "arm" was added before the shallow "door", so pre-order reaches arm's "door" first, and only
// that one is dressed.
TEST_F(ModelSetup, OnlyTheFirstOfTwoSameNamedNodesInPreOrderIsDressed)
{
    c3DNode* arm = Node("arm", model);
    c3DSubMesh* deep = SubMesh(Node("door", arm), "panel");
    c3DSubMesh* shallow = SubMesh(Node("door", model), "panel");
    SetupSubMesh(SetupNode("door", setup), "panel", false);

    setup->ApplyToModel(model);

    EXPECT_FALSE(deep->HasFlags(kSubMeshShadowCaster));
    EXPECT_TRUE(shallow->HasFlags(kSubMeshShadowCaster));
}

// The two "glass" set-ups claim the two "glass" sub-meshes in order. A LodDrop of 7 exceeds 1.01,
// so Apply rewrites it to 1 in both the sub-mesh and the set-up. "mirror" and "nowhere" find no
// namesake.
TEST_F(ModelSetup, TwoSetUpsOfOneNameDressTwoSameNamedSubMeshesInOrderAndUnmatchedOnesChangeNothing)
{
    c3DNode* body = Node("body", model);
    c3DSubMesh* first = SubMesh(body, "glass");
    c3DSubMesh* second = SubMesh(body, "glass");
    cMSNode* bodySetup = SetupNode("body", setup);
    SetupSubMesh(bodySetup, "glass", false)->LodDrop = 0.5f;
    SetupSubMesh(bodySetup, "glass", true)->LodDrop = 7.0f;
    SetupSubMesh(bodySetup, "mirror", false);
    SetupSubMesh(SetupNode("nowhere", setup), "glass", false);

    setup->ApplyToModel(model);

    EXPECT_FALSE(first->HasFlags(kSubMeshShadowCaster));
    EXPECT_FLOAT_EQ(first->LodScale(), 0.5f);
    EXPECT_TRUE(second->HasFlags(kSubMeshShadowCaster));
    EXPECT_FLOAT_EQ(second->LodScale(), 1.0f) << "an out-of-range LodDrop is repaired";
    EXPECT_FLOAT_EQ(bodySetup->SubMeshes[1]->LodDrop, 1.0f) << "in the set-up too";
}

// The unnamed child makes no set-up node of its own; its sub-meshes are read into body's set-up
// with their suffixes cut ("glass_2_3" becomes "glass").
TEST_F(ModelSetup, AnUnnamedOnlyChildLendsItsSubMeshesToItsParent)
{
    c3DNode* body = Node("body", model);
    c3DNode* unnamed = Node("", body);
    SubMesh(unnamed, "paint_1");
    SubMesh(unnamed, "glass_2_3")->SetShadowCaster(false);

    setup->ReadFrom(model);

    ASSERT_EQ(setup->Children.Count(), 1);
    cMSNode* bodySetup = setup->Children[0];
    EXPECT_EQ(bodySetup->GetName(), cString("body"));
    EXPECT_EQ(bodySetup->Children.Count(), 0);
    ASSERT_EQ(bodySetup->SubMeshes.Count(), 2);
    EXPECT_EQ(bodySetup->SubMeshes[0]->GetName(), cString("paint"));
    EXPECT_EQ(bodySetup->SubMeshes[1]->GetName(), cString("glass"));
    EXPECT_TRUE(bodySetup->SubMeshes[0]->ShadowCaster);
    EXPECT_FALSE(bodySetup->SubMeshes[1]->ShadowCaster);
}

// Reading makes one "_TerrainNodes" set-up from north, the first terrain child; south yields
// nothing, and plain becomes an ordinary set-up.
TEST_F(ModelSetup, TerrainSetUpsDressEveryTerrainChildAndReadingKeepsTheFirstTerrainChild)
{
    c3DNode* north = Node("north", model);
    north->SetState(k3DNodeTerrain, true);
    c3DSubMesh* ground = SubMesh(north, "ground");
    ground->SetShadowCaster(false);
    c3DNode* south = Node("south", model);
    south->SetState(k3DNodeTerrain, true);
    SubMesh(south, "rock");
    c3DNode* plain = Node("plain", model);

    setup->ReadFrom(model);
    ASSERT_EQ(setup->Children.Count(), 2) << "north as terrain, south skipped, plain";
    auto* terrain = setup->Children[0];
    ASSERT_TRUE(terrain->IsA(cMSTerrainNode::Class()));
    EXPECT_TRUE(terrain->HasFlags(kMSTerrainNode));
    EXPECT_EQ(terrain->GetName(), cString("_TerrainNodes"));
    ASSERT_EQ(terrain->SubMeshes.Count(), 1);
    EXPECT_EQ(terrain->SubMeshes[0]->GetName(), cString("_TerrainSubMeshes"));
    EXPECT_FALSE(terrain->SubMeshes[0]->ShadowCaster) << "read from north's first sub-mesh";
    EXPECT_EQ(setup->Children[1]->GetName(), cString("plain"));

    // Two terrain set-ups: both reach the root; the later one's constant stays.
    setup->Children.Clear();
    auto* first = SetupNode<cMSTerrainNode>(nullptr, setup);
    first->TerrainConstants0.PushBack(float4{1, 2, 3, 4});
    first->SubMeshes[0]->ShadowCaster = true;
    auto* second = SetupNode<cMSTerrainNode>(nullptr, setup);
    second->SubMeshes[0]->ShadowCaster = true;
    // Both terrain set-ups dress the root's terrain children in turn. The first writes (1, 2, 3,
    // 4); the second, which has no constant, then writes (100, 1, 0, 0), and that value stays.
    setup->ApplyToModel(model);

    EXPECT_EQ(first->Root(), model);
    EXPECT_EQ(second->Root(), model);
    EXPECT_TRUE(ground->HasFlags(kSubMeshShadowCaster));
    for (c3DNode* node : {north, south}) {
        const float4* constant = node->StorageValue(k3DStorageTerrainConstants);
        ASSERT_NE(constant, nullptr);
        EXPECT_FLOAT_EQ(constant->x, 100.0f) << "the second set-up has no constant of its own";
        EXPECT_FLOAT_EQ(constant->y, 1.0f);
        EXPECT_TRUE(node->HasState(k3DNodeStorageChanged));
    }
    EXPECT_EQ(plain->StorageValue(k3DStorageTerrainConstants), nullptr);
}

// The tree and the set-up are saved as binary object files. The mesh resource is loaded from the
// tree, and the model resource is loaded from the set-up after the mesh is attached.
TEST_F(ModelSetup, ASetUpSavedByTheEngineReadsBackAndDressesTheSameWay)
{
    c3DNode* body = Node("body", model);
    c3DSubMesh* paint = SubMesh(body, "paint");
    cMSNode* bodySetup = SetupNode("body", setup);
    SetupSubMesh(bodySetup, "paint_3", false)->MaterialPresetName = cString("Gloss");
    SetupNode<cMSTerrainNode>(nullptr, setup)->TerrainConstants0.PushBack(float4{5, 6, 7, 8});

    auto* mesh = new cMeshResource();
    mesh->AddRef();
    ASSERT_TRUE(Load(*mesh, ObjectFile(model)));
    auto* resource = new cModelResource();
    resource->AddRef();
    resource->SetMeshResource(mesh);
    ASSERT_TRUE(Load(*resource, ObjectFile(setup)));

    cModelSetup* read = resource->ModelSetup();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Children.Count(), 2);
    ASSERT_EQ(read->Children[0]->SubMeshes.Count(), 1);
    EXPECT_EQ(read->Children[0]->SubMeshes[0]->GetName(), cString("paint"));
    EXPECT_EQ(read->Children[0]->SubMeshes[0]->MaterialPresetName, cString("Gloss"));
    EXPECT_TRUE(read->Children[1]->HasFlags(kMSTerrainNode));
    ASSERT_EQ(static_cast<cMSTerrainNode*>(read->Children[1])->TerrainConstants0.Count(), 1);
    EXPECT_EQ(read->Children[1]->SubMeshes.Count(), 1) << "the constructor's terrain sub-mesh is replaced, not kept";
    // resource->Node() is a different tree: its paint sub-mesh takes the set-up's false shadow
    // switch, while the tree that was saved keeps true.
    c3DNode* copy = resource->Node();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->ChildCount(), 1);
    EXPECT_FALSE(copy->ChildAt(0)->SubMeshAt(0)->HasFlags(kSubMeshShadowCaster));
    EXPECT_TRUE(paint->HasFlags(kSubMeshShadowCaster));
    resource->Release();
    mesh->Release();
}

namespace {

// A property owner for the node-name enumeration: its owner pointer and a "Model".
class cNodeNamesTestPart : public cObject {
    BRISOLT_CLASS(cNodeNamesTestPart, cObject);

public:
    // Owner is flagged as the owner pointer, which links leaf to middle to top; "Model" is the
    // property the enumeration looks up.
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyWPtr>("Owner", &cNodeNamesTestPart::Owner).Flag(kPropAttrOwnerPointer);
        declare.Add<cPropertySPtr>("Model", &cNodeNamesTestPart::Model);
    }
    // The pointer is counted, so the test hands over a reference with each assignment.
    ~cNodeNamesTestPart() override
    {
        if (Model != nullptr)
            Model->Release();
    }

    cWPtr Owner;
    cObject* Model = nullptr;   // counted
};

BRISOLT_REGISTER_CLASS(cNodeNamesTestPart);

// Converts the wide texts to UTF-8 std::strings so whole lists compare with EXPECT_EQ.
std::vector<std::string> Texts(const cArray<cStringW>& texts)
{
    std::vector<std::string> out;
    for (const cStringW& text : texts) {
        cString narrow;
        text.ToUTF8(narrow);
        out.emplace_back(narrow.Text(), static_cast<size_t>(narrow.Length()));
    }
    return out;
}

}  // namespace

// Fill starts at leaf and reads top's "Model". The generated node is left out of the list, but its
// child "hub" is still listed.
TEST_F(ModelSetup, TheNodeNameEnumerationListsTheModelTwoOwnersUpInPreOrder)
{
    c3DNode* wheel = Node("wheel", model);
    Node("hub", Node(kExporterGeneratedNode, wheel));
    Node("door", model);
    cNodeNamesTestPart top, middle, leaf;
    middle.Owner = &top;
    leaf.Owner = &middle;
    cAttributeEnum3DNodes names;

    names.Fill(&leaf);
    // With no model Fill returns before clearing, so the values stay as they were.
    EXPECT_TRUE(names.ValueTexts().IsEmpty()) << "no model: the values stay";

    auto* resource = new cModelResource();
    resource->AddRef();
    top.Model = resource;
    names.Fill(&leaf);
    EXPECT_TRUE(names.ValueTexts().IsEmpty()) << "a model resource without node";

    auto* mesh = new cMeshResource();
    mesh->AddRef();
    ASSERT_TRUE(Load(*mesh, ObjectFile(model)));
    resource->SetMeshResource(mesh);
    ASSERT_TRUE(Load(*resource, ObjectFile(setup)));
    names.Fill(&leaf);
    const std::vector<std::string> expected = {"", "car", "wheel", "hub", "door"};
    EXPECT_EQ(Texts(names.ValueTexts()), expected);
    ASSERT_EQ(names.Names().Count(), 5);
    EXPECT_EQ(Texts(names.Names())[0], "No node set -");
    EXPECT_EQ(Texts(names.Names())[1], "");

    // Assigning Model does not release the old pointer, so the resource's reference is dropped by
    // hand. The model gets an extra reference for top's destructor to release.
    model->AddRef();
    top.Model = model;
    resource->Release();
    names.Fill(&leaf);
    EXPECT_EQ(Texts(names.ValueTexts()), expected) << "a node tree directly";
    mesh->Release();
}
