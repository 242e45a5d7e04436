/*
 * Tests the run-time name rule and how PlaceBatches turns a model's content into batches. The
 * fixture makes a counted component and a placement node whose world position has x = 12, and
 * Batch builds one-sub-mesh batched geometries, either as children owned by their parent or as
 * roots tracked in made for TearDown. Each PlaceBatches case uses a fresh component, so no batches
 * carry over between cases.
 */
#include "engine/world/detail/detail_object_component.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DetailObjects : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // Created from its class record and held by the fixture's own reference until TearDown.
        component = static_cast<cDetailObjectComponent*>(
            cClassRecord::CreateInstance(cDetailObjectComponent::Class(), 0));
        component->AddRef();
        at = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
        at->AddRef();
        mat4x3 placement = kMat4x3Identity;
        // Row 0, column 3 is the x translation: every placed batch must show 12 there.
        placement.m[0][3] = 12.0f;
        at->SetLocalMatrix(placement);
    }
    void TearDown() override
    {
        component->Release();
        at->Release();
        for (c3DNode* node : made)
            node->Release();
    }

    // A batched geometry with one sub-mesh, under `parent` when given.
    c3DBatchedGeometry* Batch(c3DNode* parent, bool dual)
    {
        auto* batch = static_cast<c3DBatchedGeometry*>(cClassRecord::CreateInstance(c3DBatchedGeometry::Class(), 0));
        batch->SetDualRoot(dual);
        batch->AddSubMesh(static_cast<c3DSubMesh*>(cClassRecord::CreateInstance(c3DSubMesh::Class(), 0)));
        // Children go to the parent; only roots are counted here and released in TearDown.
        if (parent != nullptr) {
            parent->AddChild(batch);
        } else {
            batch->AddRef();
            made.push_back(batch);
        }
        return batch;
    }

    cDetailObjectComponent* component = nullptr;
    c3DNode* at = nullptr;
    std::vector<c3DNode*> made;
};

}  // namespace

TEST(DetailObjectNames, TheLastFourCharactersGiveWayToTheRuntimeSuffix)
{
    struct Case {
        const char* name;
        const char* runtime;
    } cases[] = {
        {"levels/a/Grass.mds", "levels/a/Grass_runtime.mds"},
        {"bush.MDS", "bush_runtime.mds"},
        {"a.md", "_runtime.mds"},     // four characters or fewer: all of it
        {"abcde", "a_runtime.mds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetailObjectRuntimeName(cString(c.name)), cString(c.runtime)) << c.name;
}

TEST_F(DetailObjects, InitRewritesTheNameInPlaceAndWithoutModelBuildsNothing)
{
    component->SetDetObjMdsName(cString("levels\\A\\Grass.mds"));
    // No model of that name is found, so Init only rewrites the name, keeping the backslashes.
    component->Init();
    EXPECT_EQ(component->GetDetObjMdsName(), cString("levels\\A\\Grass_runtime.mds"));
    EXPECT_EQ(component->Geometry(), nullptr);
    EXPECT_EQ(component->DualGeometry(), nullptr);
}

TEST_F(DetailObjects, TheRuntimeModelsChildrenChooseTheBatches)
{
    struct Case {
        const char* what;
        int children;
        bool onlyChildDual;
        bool geometry;
        bool dual;
    } cases[] = {
        {"the content itself", 0, false, true, false},
        {"one main child", 1, false, true, false},
        {"one dual child: only the dual batch", 1, true, false, true},
        {"two children", 2, false, true, true},
        {"three children: nothing", 3, false, false, false},
    };
    for (const Case& c : cases) {
        // Childless content is made dual, yet must come out as the main batch: the no-children
        // path clears DualRoot.
        c3DBatchedGeometry* content = Batch(nullptr, c.children == 0);
        for (int i = 0; i < c.children; ++i)
            Batch(content, c.onlyChildDual || i == 1);
        auto* detail = static_cast<cDetailObjectComponent*>(
            cClassRecord::CreateInstance(cDetailObjectComponent::Class(), 0));
        detail->AddRef();
        detail->PlaceBatches(content, at);

        ASSERT_EQ(detail->Geometry() != nullptr, c.geometry) << c.what;
        ASSERT_EQ(detail->DualGeometry() != nullptr, c.dual) << c.what;
        if (c3DBatchedGeometry* main = detail->Geometry()) {
            EXPECT_FALSE(main->DualRoot()) << c.what;
            EXPECT_TRUE(main->Ready()) << c.what;
            EXPECT_FLOAT_EQ(main->LocalMatrix().m[0][3], 12.0f) << c.what;
            EXPECT_TRUE(main->SubMeshAt(0)->HasFlags(kSubMeshInstanced)) << c.what;
            // Only copies made from children go through PrepareBatch and get the build switch.
            EXPECT_EQ(main->BuildSwitch(), c.children > 0) << c.what;
            // A copy, never the content node itself.
            EXPECT_NE(main, content) << c.what;
        }
        if (c3DBatchedGeometry* dual = detail->DualGeometry()) {
            EXPECT_TRUE(dual->DualRoot()) << c.what;
            EXPECT_TRUE(dual->BuildSwitch()) << c.what;
            EXPECT_FLOAT_EQ(dual->LocalMatrix().m[0][3], 12.0f) << c.what;
            EXPECT_TRUE(dual->SubMeshAt(0)->HasFlags(kSubMeshInstanced)) << c.what;
        }
        detail->Release();
    }
}

TEST_F(DetailObjects, ANodeThatIsNoBatchedGeometryBuildsNothing)
{
    c3DBatchedGeometry* content = Batch(nullptr, false);
    Batch(content, false);
    // The second child is a plain node, so its copy fails and neither batch is kept.
    content->AddChild(static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0)));
    component->PlaceBatches(content, at);
    EXPECT_EQ(component->Geometry(), nullptr);
    EXPECT_EQ(component->DualGeometry(), nullptr);
}
