/*
 * Tests the scene against a single-threaded queue whose journal also keeps payloads. The fixture
 * makes a scene, holds one reference to it and sets it up, which queues the twin's creation. The
 * tests cover command order, the atmosphere link, view counts and modes of render requests,
 * top-level node bookkeeping, and what destruction does to remaining nodes. Twin() ends the batch
 * and drains before reading the render side, so queued commands have run by the time it returns.
 */
#include "engine/scene/scene/three_d_scene.h"

#include <gtest/gtest.h>

#include "engine/render/commands/scene_commands.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/core/reflection/property.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"

#include <string>
#include <vector>

namespace {

// Read in place of a set-atmosphere payload, to see which atmosphere cell the command carried.
struct cAtmosphereLink {
    cRIHandleCell* scene;
    cRIHandleCell* atmosphere;
};

// A scene set up over a single-threaded queue whose journal records commands and payloads.
class ThreeDScene : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // Passing true makes the journal keep payloads as well as command names.
        queue->Journal().Start(true);
        // The test holds the scene's only reference until TearDown, unless a test releases it and
        // clears the pointer first.
        scene->AddRef();
        scene->SetupProperties(0);
    }
    void TearDown() override
    {
        // Null when a test has already destroyed the scene itself.
        if (scene != nullptr)
            scene->Release();
        delete queue;
    }

    static c3DNode* NewNode(const char* name)
    {
        auto* node = new c3DNode();
        node->AddRef();
        node->SetName(name);
        return node;
    }
    // Ends the batch and drains the queue, so every queued command has reached the render side
    // before the twin is looked up.
    cRIScene* Twin() const
    {
        queue->EnqueueEndOfBatch();
        queue->Drain();
        return TwinOf<cRIScene>(scene->RenderCell());
    }
    std::vector<std::string> Commands() const { return queue->Journal().Commands(); }

    cRC3DToRI* queue = new (5) cRC3DToRI();
    c3DScene* scene = new c3DScene();
};

TEST_F(ThreeDScene, CreationNamingAndTheAtmosphereLinkReachTheTwinInOrder)
{
    scene->SetName("main");
    c3DNode* sky = NewNode("sky");
    const cAtmosphereSettings settings;
    auto* atmosphere = new c3DAtmosphere(settings);
    atmosphere->AddRef();
    // The sky model is set through the reflected SkyModel property, the same way loading would set
    // it.
    c3DAtmosphere::Class()->Properties().FindProperty("SkyModel")->SetObject(atmosphere, -1, sky);
    scene->SetAtmosphere(atmosphere);
    // Unlinking straight after linking still queues two separate link commands, in order.
    scene->SetAtmosphere(nullptr);

    EXPECT_EQ(Commands(), (std::vector<std::string>{"cRC3DToRI::ExecCreateScene", "cRC3DToRI::ExecSetSceneName",
                                                    "cRC3DToRI::ExecSetSceneAtmosphere",
                                                    "cRC3DToRI::ExecSetSceneAtmosphere"}));
    // The sky node stays in the scene after the atmosphere is unlinked.
    EXPECT_EQ(sky->Scene(), scene) << "the atmosphere's node follows it into the scene";
    EXPECT_TRUE(scene->Nodes().Contains(sky));
    EXPECT_EQ(scene->Atmosphere(), nullptr);
    const auto entries = queue->Journal().Entries();
    // The last journal entry is the unlink, and its payload carries no atmosphere cell.
    EXPECT_EQ(entries.back().PayloadAs<cAtmosphereLink>().atmosphere, nullptr) << "a null atmosphere unlinks";

    cRIScene* twin = Twin();
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->GetName().CStr(), "main");
    EXPECT_EQ(twin->Atmosphere(), nullptr);
    atmosphere->Release();
    sky->Release();
}

TEST_F(ThreeDScene, RenderingGivesOneViewForOneCameraAndFourForFour)
{
    cRIHandleCell* cells[4];
    cRICamera* twins[4];
    for (int i = 0; i < 4; ++i) {
        cells[i] = AllocateHandleCell();
        // Each camera cell gets a render twin, so the views decoded from a record can be compared
        // with these twins.
        twins[i] = new cRICamera(cRICameraDesc{});
        StoreTwin(cells[i], twins[i]);
    }
    const auto lastViews = [this] {
        // Decodes the record of the most recent render request into views.
        return SceneViewsOf(queue->Journal().Entries().back().PayloadAs<cRIRenderSceneRecord>());
    };
    c3DSceneCameras one;
    one.cameras[0] = cells[0];
    scene->Render(one);
    cRISceneViews views = lastViews();
    // Only slot 0 is filled, so one view results.
    EXPECT_EQ(views.count, 1);
    EXPECT_EQ(views.mode, kRISceneSetB | kRISceneSetA);
    EXPECT_EQ(views.cameras[0], twins[0]);

    c3DSceneCameras four;
    for (int i = 0; i < 4; ++i)
        four.cameras[i] = cells[i];
    // A level-of-detail camera may reuse another view's cell; here slot 2 uses camera 0.
    four.lodCameras[2] = cells[0];
    scene->RenderDrawOnly(four);
    views = lastViews();
    EXPECT_EQ(views.count, 4);
    EXPECT_EQ(views.mode, kRISceneSetA);
    EXPECT_EQ(views.cameras[3], twins[3]);
    EXPECT_EQ(views.lodCameras[2], twins[0]);
    // Slots that were not filled stay null in the views.
    EXPECT_EQ(views.lodCameras[1], nullptr);
    // Draining runs both render requests on a scene with no nodes.
    ASSERT_NE(Twin(), nullptr) << "both requests run on a scene without roots";
    for (cRIHandleCell* cell : cells)
        ReleaseTwinAndFreeCell(cell);
}

TEST_F(ThreeDScene, TheNodeSetHoldsEachTopLevelNodeOnceAndLosesItWhenItMovesOrDies)
{
    c3DNode* a = NewNode("a");
    c3DNode* b = NewNode("b");
    a->SetScene(scene);
    // a is already in the set through SetScene, so adding it again does not add a second entry.
    scene->AddNode(a);
    EXPECT_EQ(scene->Nodes().Count(), 1) << "an equal entry is not added twice";
    scene->RemoveNode(b);
    EXPECT_EQ(scene->Nodes().Count(), 1) << "removing an absent node does nothing";

    b->SetScene(scene);
    // Becoming a child keeps b in the scene, but not as a top-level entry.
    a->AddChild(b);
    EXPECT_FALSE(scene->Nodes().Contains(b)) << "a child is no top-level node";
    EXPECT_EQ(b->Scene(), scene);
    // Moving the root out of the scene takes its whole subtree with it.
    a->SetScene(nullptr);
    EXPECT_EQ(scene->Nodes().Count(), 0);
    EXPECT_EQ(b->Scene(), nullptr) << "the subtree moves with its root";

    a->SetScene(scene);
    // Destroying a top-level node while it is in the scene leaves the set empty.
    a->Release();
    b->Release();
    EXPECT_EQ(scene->Nodes().Count(), 0) << "a destroyed node leaves the set";
}

TEST_F(ThreeDScene, DestructionMarksEveryRemainingNodeAndItsChildrenOutOfTheScene)
{
    c3DNode* root = NewNode("root");
    c3DNode* child = NewNode("child");
    root->AddChild(child);
    root->SetScene(scene);
    for (c3DNode* node : {root, child}) {
        // Frozen is set and flags-changed cleared beforehand, so the destructor's changes show up
        // as state flips.
        node->SetState(k3DNodeFrozen, true);
        node->SetState(k3DNodeFlagsChanged, false);
    }
    cRIHandleCell* cell = scene->RenderCell();
    // This is the only reference, so releasing it runs the destructor.
    scene->Release();
    scene = nullptr;

    for (c3DNode* node : {root, child}) {
        EXPECT_FALSE(node->HasState(k3DNodeFrozen)) << node->GetName().CStr();
        EXPECT_TRUE(node->HasState(k3DNodeFlagsChanged)) << node->GetName().CStr();
        EXPECT_EQ(node->Scene(), nullptr);
    }
    const auto entries = queue->Journal().Entries();
    // The destructor's last queued command releases the twin through the scene's own cell.
    EXPECT_EQ(entries.back().command, "cRC3DToRI::ExecReleaseTwin");
    EXPECT_EQ(entries.back().PayloadAs<cRIHandleCell*>(), cell);
    child->Release();
    root->Release();
}

}  // namespace
