/*
 * Tests how roots enter the scene's sets by their flags, how rebuilds move them, and which sets
 * Render culls for each mode bit. Each root carries one opaque sub-mesh in front of the fixture
 * camera, so the number of items in the Opaque bucket counts the culled roots.
 */
#include "engine/render/scene/ri_scene.h"

#include "engine/render/scene/scene_test_fixture.h"

class RenderSceneSetsTest : public RenderSceneTest {
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        m_scene = Own(new cRIScene());
        m_material = Material("s.mat", {{"Opaque"}});
        m_opaque = Enabled("Opaque");
    }

    // A root of the scene with the given switches.
    cRINode* Root(uint32_t switches)
    {
        cRINode* node = Node({SubMesh(m_material)});
        // The flags go on before SetScene because the scene sorts a node into set A or C by its
        // flags when it is added; flags set afterwards, as on doomed below, count only at the next
        // rebuild.
        node->SetNodeFlags(switches);
        node->SetScene(m_scene);
        return node;
    }

    int32_t Drawn(uint32_t mode)
    {
        // Clearing the layers first makes each count cover this Render call alone.
        m_layers->ClearAllLayers();
        cRISceneViews views;
        views.cameras[0] = m_camera;
        views.count = 1;
        views.mode = mode;
        m_scene->Render(views);
        return m_opaque->items.Count();
    }

    cRIScene* m_scene = nullptr;
    cRIMaterial* m_material = nullptr;
    cRIBucket* m_opaque = nullptr;
    cRICamera* m_camera = Camera();
};

TEST_F(RenderSceneSetsTest, RootsEnterSetAOrSetCAndRebuildsMoveThem)
{
    // By the expectations below, 0x13 is the root that a rebuild with the mode on puts into set B,
    // and 0x43 the root that is filed into set C.
    cRINode* plain = Root(0x3);
    cRINode* setB = Root(0x13);
    cRINode* setC = Root(0x43);
    EXPECT_TRUE(m_scene->SetA().Contains(plain));
    EXPECT_TRUE(m_scene->SetA().Contains(setB)) << "switch 4 matters only to a rebuild";
    EXPECT_TRUE(m_scene->SetC().Contains(setC));
    EXPECT_EQ(Drawn(kRISceneSetA | kRISceneSetB), 2) << "set C is never culled";
    EXPECT_EQ(Drawn(0), 0);

    m_scene->RebuildSets(true);
    EXPECT_TRUE(m_scene->SetB().Contains(setB));
    EXPECT_TRUE(m_scene->SetA().Contains(setC)) << "a rebuild with the mode on puts a switch-6 root into A";
    EXPECT_TRUE(m_scene->SetC().Contains(setC)) << "set C is not touched";
    EXPECT_EQ(Drawn(kRISceneSetB), 1);
    EXPECT_EQ(Drawn(kRISceneSetA), 2);

    m_scene->RebuildSets(false);
    EXPECT_TRUE(m_scene->SetB().Contains(setB)) << "the mode off keeps set B";
    EXPECT_TRUE(m_scene->SetA().Contains(setB));
    EXPECT_FALSE(m_scene->SetA().Contains(setC));
    // Trace: plain and setB are in A, giving 2 items, and setB is also in B, giving 1 more.
    EXPECT_EQ(Drawn(kRISceneSetA | kRISceneSetB), 3) << "a root in A and B is culled twice";
}

TEST_F(RenderSceneSetsTest, RemovingARootLeavesSetBUntilTheNextRebuild)
{
    cRINode* setB = Root(0x13);
    cRINode* setC = Root(0x43);
    m_scene->RebuildSets(true);
    // Leaving the scene removes each node from the roots. setC was in A after the rebuild, so it
    // leaves A but stays in C, while setB stays in B because RemoveNode never touches B.
    setB->SetScene(nullptr);
    setC->SetScene(nullptr);
    EXPECT_FALSE(m_scene->Roots().Contains(setB));
    EXPECT_FALSE(m_scene->SetA().Contains(setC)) << "out of A when there ...";
    EXPECT_TRUE(m_scene->SetC().Contains(setC)) << "... and then left in C";
    EXPECT_TRUE(m_scene->SetB().Contains(setB));
    EXPECT_EQ(Drawn(kRISceneSetB), 1);

    auto* doomed = new cRINode();
    doomed->SetScene(m_scene);
    doomed->SetNodeFlags(0x13);
    m_scene->RebuildSets(true);
    // The rebuild refilled B with doomed alone, since it was the only root left. Deleting doomed
    // leaves a dead entry that ForEach skips, so nothing is drawn for B.
    delete doomed;
    EXPECT_EQ(Drawn(kRISceneSetB), 0) << "a destroyed root reads null and is skipped";
    m_scene->RebuildSets(false);
    // setC is no longer a root, so RemoveNode returns at the roots check and C keeps it.
    m_scene->RemoveNode(setC);
    EXPECT_TRUE(m_scene->SetC().Contains(setC)) << "removing a node that is no root does nothing";
}

TEST_F(RenderSceneSetsTest, RenderingWithoutAFirstCameraDoesNothing)
{
    Root(0x3);
    cRISceneViews views;
    views.mode = kRISceneSetA;
    // views still has no first camera and a count of 0, so Render returns before culling.
    m_scene->Render(views);
    EXPECT_EQ(m_opaque->items.Count(), 0);
}
