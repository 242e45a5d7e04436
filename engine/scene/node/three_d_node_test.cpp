/*
 * Builds a root, child and grandchild for each test and checks the c3DNode tree: world matrices
 * recomputed lazily after an ancestor moves, storage values spread by a write to the subtree,
 * depth-first name search and collection order, and the order of reflected properties. The fixture
 * takes a reference on the root and drops it in TearDown; the child and grandchild are held by
 * their parents through AddChild.
 */
#include "engine/scene/node/three_d_node.h"

#include "engine/core/reflection/property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ThreeDNode : public testing::Test {
protected:
    // Runs once before any fixture exists, so the class hierarchy is finalised before the member
    // initialisers below create nodes.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Drops the reference taken in the root's initialiser; the other nodes are reached only
    // through the root's children.
    void TearDown() override { root->Release(); }

    // root -> child -> grandchild
    c3DNode* Node(c3DNode* parent)
    {
        // Made through the class record rather than c3DNode::Create, so the node gets no
        // description, and the tests never initialise it.
        auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
        if (parent != nullptr) {
            parent->AddChild(node);
        }
        return node;
    }
    // A matrix whose translation along the first axis is x, so chained nodes add their x values.
    static mat4x3 At(float x)
    {
        mat4x3 m = kMat4x3Identity;
        m.m[0][3] = x;
        return m;
    }

    // Members initialise in declaration order, so the root exists before the child and the child
    // before the grandchild.
    c3DNode* root = [this] {
        c3DNode* node = Node(nullptr);
        node->AddRef();
        return node;
    }();
    c3DNode* child = Node(root);
    c3DNode* grandchild = Node(child);
};

TEST_F(ThreeDNode, MovingTheRootMovesTheGrandchildOnItsNextRead)
{
    // The root stays at identity, so the grandchild's world x is 0 + 2 + 3 = 5; after the root
    // moves to 10 it becomes 10 + 2 + 3 = 15.
    child->SetLocalMatrix(At(2));
    grandchild->SetLocalMatrix(At(3));
    EXPECT_EQ(grandchild->GetWorldMatrix().m[0][3], 5.0f);
    EXPECT_TRUE(grandchild->HasState(k3DNodeWorldMatrixValid));

    root->SetLocalMatrix(At(10));
    EXPECT_FALSE(grandchild->HasState(k3DNodeWorldMatrixValid)) << "the setter only marks";
    EXPECT_EQ(grandchild->GetWorldMatrix().m[0][3], 15.0f);
}

TEST_F(ThreeDNode, StorageValuesReachOnlyTheNodesThatHaveTheProperty)
{
    // Only the root and grandchild get the owner slot, while the colour reaches the whole subtree,
    // so the root ends with two properties and the child with only the colour.
    root->AddStorageProperty(k3DStorageOwner, false);
    root->AddStorageProperty(k3DStorageModelColor, true);
    grandchild->AddStorageProperty(k3DStorageOwner, false);

    // The child lacks the owner property and so stores nothing from this write, yet as a node with
    // a storage it is still marked changed.
    root->SetStorageValue(k3DStorageOwner, float4{1, 1, 1, 1}, true);
    root->SetStorageValue(k3DStorageModelColor, float4{0.5f, 0, 0, 1}, true);

    EXPECT_EQ(child->StorageValue(k3DStorageModelColor)->x, 0.5f);
    EXPECT_EQ(grandchild->StorageValue(k3DStorageModelColor)->x, 0.5f);
    EXPECT_EQ(child->StorageValue(k3DStorageOwner), nullptr);
    EXPECT_EQ(child->StorageOwner(), nullptr);
    EXPECT_NE(grandchild->StorageOwner(), nullptr);
    EXPECT_TRUE(child->HasState(k3DNodeStorageChanged));
    EXPECT_EQ(root->StorageProperties().Count(), 2);
}

TEST_F(ThreeDNode, NameSearchesVisitANodeBeforeItsChildrenAndEarlierChildrenFirst)
{
    // root "body" -> child "wheel" -> grandchild "wheel"; root -> later "wheel_rear" -> "wheel"
    c3DNode* later = Node(root);
    c3DNode* laterChild = Node(later);
    root->SetName("body");
    child->SetName("wheel");
    grandchild->SetName("wheel");
    later->SetName("wheel_rear");
    laterChild->SetName("wheel");

    // The child is visited before its own matching grandchild and before the later branch, so it
    // is the first match.
    EXPECT_EQ(c3DNode::FindByName(root, "wheel"), child) << "the parent before its matching child";
    EXPECT_EQ(c3DNode::FindByName(root, "wheel_rear"), later);
    EXPECT_EQ(c3DNode::FindByName(root, "whee"), nullptr) << "same length, not a prefix";
    EXPECT_EQ(c3DNode::FindByName(nullptr, "wheel"), nullptr);

    cArray<cString> all;
    // An empty exclusion keeps all five names in visiting order: root, child, grandchild, then the
    // later branch and its child.
    c3DNode::CollectNamesExcluding(root, all, cString());
    ASSERT_EQ(all.Count(), 5);
    const char* order[] = {"body", "wheel", "wheel", "wheel_rear", "wheel"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(all[i].EqualsCStr(order[i])) << i;

    cArray<cString> kept;
    // Only "wheel_rear" contains "rear", so four of the five names remain.
    c3DNode::CollectNamesExcluding(root, kept, "rear");
    EXPECT_EQ(kept.Count(), 4);
}

}  // namespace

TEST(ThreeDNodeProperties, ThePropertiesAreDeclaredInTheirReflectedOrder)
{
    std::vector<std::string> names;
    for (const cProperty* property : c3DNode::Class()->Properties().Declared())
        names.emplace_back(property->Name().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"Saved3DFlags", "SubMeshes", "LocalMatrix", "LocalAABBox", "Type",
                                               "Children", "Storage", "Visible", "TravelStop", "GroupRoot",
                                               "LODPreset"}));
}
