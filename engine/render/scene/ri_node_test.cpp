/*
 * Exercises node bookkeeping and culling. It covers world boxes and switch bits, root registration
 * as parents and scenes change, reference ownership between parent and child, and a table of
 * culling cases. It then covers LOD presets, the restricted switch, the sub-mesh LOD limit and
 * boxless nodes against distance-limited layers. Each culling check counts the items that reached
 * the enabled "Opaque" bucket, with the layers cleared between runs.
 */
#include "engine/render/scene/ri_node.h"

#include "engine/render/scene/ri_scene.h"
#include "engine/render/scene/scene_test_fixture.h"

class RenderNodeTest : public RenderSceneTest {
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        // Every sub-mesh uses this material, so Items() counts what Cull hands to the layer system
        // for it.
        m_material = Material("n.mat", {{"Opaque"}});
        m_opaque = Enabled("Opaque");
    }

    int32_t Items() const { return m_opaque->items.Count(); }

    cRIMaterial* m_material = nullptr;
    cRIBucket* m_opaque = nullptr;
};

TEST_F(RenderNodeTest, WorldBoundsFollowTheMatrixAndTheLocalBox)
{
    cRINode node;
    EXPECT_STREQ(node.GetName().CStr(), "DefaultRINode");
    EXPECT_TRUE(node.HasFlags(kRINodeDrawn));
    EXPECT_FALSE(node.HasFlags(kRINodeHasBox));
    // Row 0 sends local y to world x scaled by -2, so the box's 0..4 in y becomes 10 - 8 .. 10 in
    // x.
    const mat4x3 world{{{0, -2, 0, 10}, {2, 0, 0, 20}, {0, 0, 1, 30}}};   // 90 degrees about z, scale 2 in x, y
    node.SetWorldMatrix(world);
    node.SetBoundingBox({{0, 0, 0}, {2, 4, 6}});
    EXPECT_TRUE(node.HasFlags(kRINodeHasBox));
    const c3DLocalBox& box = node.WorldBox();
    EXPECT_FLOAT_EQ(box.min.x, 2.0f);
    EXPECT_FLOAT_EQ(box.max.x, 10.0f);
    EXPECT_FLOAT_EQ(box.min.y, 20.0f);
    EXPECT_FLOAT_EQ(box.max.y, 24.0f);
    EXPECT_FLOAT_EQ(box.min.z, 30.0f);
    EXPECT_FLOAT_EQ(box.max.z, 36.0f);
    EXPECT_FLOAT_EQ(node.WorldBoxTransform().m[0][1], -4.0f) << "axis scaled by the half extent";
    node.SetNodeFlags(0x7F);
    EXPECT_TRUE(node.HasFlags(kRINodeSwitches));
    // Switches replace the previous ones instead of adding to them: 0x1 leaves only kRINodeHasBox.
    node.SetNodeFlags(0x1);
    EXPECT_TRUE(node.HasFlags(kRINodeHasBox));
    EXPECT_FALSE(node.HasFlags(kRINodeDrawn)) << "switch 1 cleared";
}

TEST_F(RenderNodeTest, ParentsAndScenesDecideWhoIsARoot)
{
    auto* scene = Own(new cRIScene());
    cRINode* parent = Node({});
    cRINode* child = Node({});
    child->SetScene(scene);
    EXPECT_TRUE(scene->Roots().Contains(child));
    // The child had a scene and the parent has none. Gaining a parent removes the child from the
    // scene's roots and gives it the parent's null scene.
    child->SetParent(parent);
    EXPECT_FALSE(scene->Roots().Contains(child)) << "a parented node is no root";
    EXPECT_EQ(child->Scene(), nullptr) << "it takes the parent's scene";
    parent->SetScene(scene);
    EXPECT_TRUE(scene->Roots().Contains(parent));
    EXPECT_EQ(child->Scene(), nullptr) << "children are not moved with a later scene change";
    child->SetParent(nullptr);
    ASSERT_TRUE(parent->Children().IsEmpty());
    child->SetParent(parent);
    child->SetScene(scene);
    EXPECT_FALSE(scene->Roots().Contains(child));
    child->SetParent(nullptr);
    // Unparenting does not call SetScene, so the scene link stays but AddNode never runs.
    EXPECT_EQ(child->Scene(), scene) << "freed from its parent it keeps the scene ...";
    EXPECT_FALSE(scene->Roots().Contains(child)) << "... but is no root until a scene command";
    // Clearing the scene and setting it again is what registers the node as a root.
    child->SetScene(nullptr);
    child->SetScene(scene);
    EXPECT_TRUE(scene->Roots().Contains(child));
}

TEST_F(RenderNodeTest, ChildrenHeldOnlyByTheirParentGoWithIt)
{
    cRINode* parent = new cRINode();
    parent->AddRef();
    auto* child = new cRINode();
    cWPtr watch(child);
    child->AddRef();
    child->SetParent(parent);
    // From here on, only the parent's reference keeps the child alive.
    child->Release();
    ASSERT_TRUE(watch);
    parent->Release();
    EXPECT_FALSE(watch) << "the last reference was the parent's";
}

TEST_F(RenderNodeTest, CullingTable)
{
    cRICamera* camera = Camera();
    cRICamera* behind = Camera({0, 0, 100});
    struct Case {
        const char* what;
        // 0x3 means boxed and drawn, 0x7 adds the skip bit, 0x1 is boxed but not drawn, and 0x2 is
        // drawn without a box.
        uint32_t switches;
        float3 position;
        bool box;
        uint32_t mask;
        int32_t cameras;
        int32_t items;
        // The mask Cull passed with the item. 0x1 is wholly inside camera 0, 0x0 is crossing, and
        // 0x6 is culled for camera 0 (2) and inside camera 1 (1 << 2).
        uint32_t itemMask;
    };
    const Case cases[] = {
        {"in view", 0x3, {0, 0, 10}, true, 0, 1, 1, 0x1},
        {"crossing the near plane", 0x3, {0, 0, 1}, true, 0, 1, 1, 0x0},
        {"behind", 0x3, {0, 0, -10}, true, 0, 1, 0, 0},
        {"switch 2 skips the node", 0x7, {0, 0, 10}, true, 0, 1, 0, 0},
        {"not drawn", 0x1, {0, 0, 10}, true, 0, 1, 0, 0},
        {"no box: wholly inside", 0x2, {0, 0, -10}, false, 0, 1, 1, 0x1},
        {"arrives culled", 0x3, {0, 0, 10}, true, 0x2, 1, 0, 0},
        {"arrives inside: not tested again", 0x3, {0, 0, -10}, true, 0x1, 1, 1, 0x1},
        {"no cameras", 0x3, {0, 0, 10}, true, 0, 0, 0, 0},
        {"second camera sees it, first does not", 0x3, {0, 0, 50}, true, 0, 2, 1, 0x6},
    };
    for (const Case& c : cases) {
        cRINode* node = Node({SubMesh(m_material)}, c.position, c.box);
        node->SetNodeFlags(c.switches);
        m_layers->ClearAllLayers();
        // With two cameras, the one behind comes first, so its result sits in bits 0-1.
        std::vector<cRICamera*> cameras = {behind, camera};
        if (c.cameras == 1)
            cameras = {camera};
        if (c.cameras == 0)
            cameras.clear();
        // With no LOD cameras, each view camera makes its own LOD decision.
        const std::vector<cRICamera*> lod(cameras.size(), nullptr);
        node->Cull(cameras.data(), c.mask, lod.data(), int32_t(cameras.size()));
        EXPECT_EQ(Items(), c.items) << c.what;
        if (Items() > 0) {
            EXPECT_EQ(m_opaque->items[0].cameraMask, c.itemMask) << c.what;
        }
    }
}

TEST_F(RenderNodeTest, ASubMeshlessNodePassesItsMaskToASingleChildButTestsItselfForTwo)
{
    cRICamera* camera = Camera();
    // The parent lies behind the camera, so whenever it is tested it culls that camera for its
    // whole subtree.
    cRINode* parent = Node({}, {0, 0, -50});
    parent->SetNodeFlags(0x3);
    cRINode* child = Node({SubMesh(m_material)}, {0, 0, 10});
    child->SetNodeFlags(0x3);
    child->SetParent(parent);
    Cull(parent, {camera});
    EXPECT_EQ(Items(), 1) << "one child: the parent is not tested";

    cRINode* second = Node({SubMesh(m_material)}, {0, 0, 20});
    second->SetParent(parent);
    m_layers->ClearAllLayers();
    Cull(parent, {camera});
    EXPECT_EQ(Items(), 0) << "two children: the parent is tested and culls the camera for both";

    parent->SetNodeFlags(0x1);
    m_layers->ClearAllLayers();
    Cull(parent, {camera});
    EXPECT_EQ(Items(), 2) << "neither drawn nor tested: the mask passes unchanged";
    // 0x9 sets the box and tested bits without the drawn bit, so the parent is tested even though
    // it is not drawn.
    parent->SetNodeFlags(0x9);
    m_layers->ClearAllLayers();
    Cull(parent, {camera});
    EXPECT_EQ(Items(), 0) << "switch 3 tests it for its children's sake";
}

TEST_F(RenderNodeTest, PresetsPickLevelsDropFarNodesAndTheirChildren)
{
    cRICamera* camera = Camera({0, 0, 0}, true);
    auto* preset = Own(new c3DLODPreset());
    preset->InsertRatio(0.5f, -1);
    preset->InsertRatio(0.9f, -1);
    cRINode* parent = Node({SubMesh(m_material)}, {0, 0, 10});
    parent->SetNodeFlags(0x3);
    parent->SetLODPreset(preset);
    cRINode* child = Node({SubMesh(m_material)}, {0, 0, 10});
    child->SetNodeFlags(0x3);
    child->SetParent(parent);

    Cull(parent, {camera});
    EXPECT_EQ(parent->LODLevel(), 2) << "1 - 0.7 * 12 / 100 = 0.916: beyond both ratios";
    EXPECT_EQ(child->LODPreset(), m_layers->DefaultLODPreset()) << "a node without a preset takes the default";
    EXPECT_EQ(Items(), 2);

    // Both nodes now draw nothing. Since the camera saw the parent before this change, the
    // parent's level must now be below 0, and that culls the camera in the mask the child
    // receives.
    preset->Drop = 0.9f;
    m_layers->ClearAllLayers();
    Cull(parent, {camera});
    EXPECT_EQ(Items(), 0) << "beyond Drop: neither the node nor its children draw for that camera";

    cRICamera* plain = Camera();
    m_layers->ClearAllLayers();
    Cull(parent, {plain});
    EXPECT_EQ(Items(), 2) << "a camera without the distance switch measures nothing";
    EXPECT_EQ(m_opaque->items[0].fade, 1.0f);
}

TEST_F(RenderNodeTest, TheRestrictedSwitchActsOnlyAsTheFirstCamera)
{
    cRICamera* restricted = Camera({0, 0, 0}, false, true);
    cRICamera* plain = Camera();
    cRINode* node = Node({SubMesh(m_material), SubMesh(m_material, 2, 0x4)});
    node->SetNodeFlags(0x3);
    // With the restricted camera first, only the sub-mesh carrying flag 0x1000 is added. In second
    // place, its switch is not read.
    Cull(node, {restricted, plain});
    ASSERT_EQ(Items(), 1);
    EXPECT_TRUE(m_opaque->items[0].subMesh->HasFlags(0x1000));
    m_layers->ClearAllLayers();
    Cull(node, {plain, restricted});
    EXPECT_EQ(Items(), 2);
}

TEST_F(RenderNodeTest, SubMeshesAtOrBelowTheNearestFactorAreLeftOut)
{
    cRICamera* camera = Camera({0, 0, 0}, true);
    cRISubMesh* coarse = SubMesh(m_material);
    // Cull keeps a sub-mesh only when its maximum factor is strictly above the nearest measured
    // factor.
    coarse->SetLodParams(0.9f, nullptr, 0);
    cRISubMesh* fine = SubMesh(m_material);
    cRINode* node = Node({coarse, fine}, {0, 0, 10});
    node->SetNodeFlags(0x3);
    Cull(node, {camera});
    ASSERT_EQ(Items(), 1) << "0.916 is beyond the coarse sub-mesh's 0.9";
    EXPECT_EQ(m_opaque->items[0].subMesh, fine);
}

TEST_F(RenderNodeTest, ABoxlessNodeIsNearForDistanceLimitedLayersWhereverItsOriginLies)
{
    cRICamera* camera = Camera({0, 0, 0}, true);
    // The limit is stored squared, like the distance Cull hands to the layer system.
    m_opaque->maxDistanceSq = 50.0f * 50.0f;
    const struct {
        const char* what;
        float3 origin;
    } cases[] = {
        {"origin at the camera: measured from behind", {0, 0, 0}},
        {"origin behind the camera", {0, 0, -10}},
        {"origin beyond the layer's limit", {0, 0, 1000}},
    };
    for (const auto& c : cases) {
        cRINode* node = Node({SubMesh(m_material)}, c.origin, false);
        // Switch 0x2 alone means drawn with no box, so Cull sets the factor and distance to 0
        // whatever the measure gave.
        node->SetNodeFlags(0x2);
        m_layers->ClearAllLayers();
        Cull(node, {camera});
        EXPECT_EQ(Items(), 1) << c.what;
    }

    // A boxed node keeps its measured distance, which at 1000 units lies beyond the 50-unit limit.
    cRINode* boxed = Node({SubMesh(m_material)}, {0, 0, 1000});
    boxed->SetNodeFlags(0x3);
    m_layers->ClearAllLayers();
    Cull(boxed, {camera});
    EXPECT_EQ(Items(), 0) << "a boxed node beyond the limit still goes";
}
