/*
 * Runs the object render commands end to end over a single-threaded queue. Each test takes handle
 * cells from the fixture, enqueues commands against them on m_queue, runs the batch, then reads
 * the twins the commands left in the cells. The tests cover cameras, a node tree with a light and
 * a scene, render targets with viewports and layers, repeated create and destroy cycles checked
 * for leaks, and the per-view constant blocks. Weak pointers taken on twins show that a destroy
 * command frees the twin.
 */
#include "engine/render/commands/camera_commands.h"
#include "engine/render/commands/commands_test_fixture.h"
#include "engine/render/commands/layer_commands.h"
#include "engine/render/commands/node_commands.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/commands/scene_commands.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/scene/ri_scene.h"

#include <vector>

// Render commands that create, change and destroy cameras, nodes, lights, scenes, render targets
// and viewports, over a single-threaded queue.
using ObjectCommandsTest = RenderCommandsTest;

TEST_F(ObjectCommandsTest, CameraCommandsReachTheTwin)
{
    // The camera's twin exists only after Run, so every command here acts on a cell whose twin is
    // made by the first command of the same batch.
    cRIHandleCell* cell = AllocateHandleCell();
    cRICameraDesc desc;
    desc.name = "cam";
    desc.distanceSwitch = true;
    EnqueueCreateCamera(*m_queue, cell, desc);
    EnqueueSetCameraName(*m_queue, cell, cString("renamed"));
    // The expected Position().x of 5 is the x shared by both points given to Mat4x3ViewMatrix.
    EnqueueSetCameraMatrices(*m_queue, cell, Mat4x3ViewMatrix({5, 0, 1}, {5, 0, 0}, {0, 1, 0}), kMat4x4Identity);
    cRIFrustum frustum{};
    frustum.count = 3;
    EnqueueSetCameraFrustum(*m_queue, cell, frustum);
    EnqueueSetCameraBlurPercentZ(*m_queue, cell, 0.5f);
    EnqueueSetCameraBlurPercentW(*m_queue, cell, 0.25f);
    const float post[4] = {1, 2, 3, 4};
    EnqueueSetCameraPostParams(*m_queue, cell, post);
    Run();
    const cRICamera* camera = TwinOf<cRICamera>(cell);
    ASSERT_NE(camera, nullptr);
    // A weak pointer on the camera twin; it reads false once the destroy command has freed the
    // camera.
    cWPtr watch(cell->twin);
    EXPECT_STREQ(camera->GetName().CStr(), "renamed");
    EXPECT_TRUE(camera->DistanceSwitch());
    EXPECT_FLOAT_EQ(camera->Position().x, 5.0f);
    EXPECT_EQ(camera->Frustum().count, 3);
    // BlurPercentZ lands in element 2 and BlurPercentW in element 3 of the blur vector; the post
    // params are read back as the DOF parameters, so element 1 is 2.
    EXPECT_EQ(camera->BlurPercent()[2], 0.5f);
    EXPECT_EQ(camera->BlurPercent()[3], 0.25f);
    EXPECT_EQ(camera->DOFParams()[1], 2.0f);
    EnqueueDestroyCamera(*m_queue, cell);
    Run();
    EXPECT_FALSE(watch);
}

TEST_F(ObjectCommandsTest, NodeCommandsBuildATreeInAScene)
{
    cRIHandleCell* scene = AllocateHandleCell();
    cRIHandleCell* parent = AllocateHandleCell();
    cRIHandleCell* child = AllocateHandleCell();
    cRIHandleCell* light = AllocateHandleCell();
    cRIHandleCell* subMesh = AllocateHandleCell();
    // The sub-mesh twin is stored straight into its cell, not made by a command; the cell is
    // released with EnqueueReleaseTwin at the end.
    StoreTwin(subMesh, SubMesh(Material("c.mat", {{"Opaque"}})));
    EnqueueCreateScene(*m_queue, scene);
    EnqueueSetSceneName(*m_queue, scene, cString("world"));
    // Both nodes get the same owner value 0x100; only the root's owner is checked.
    for (cRIHandleCell* cell : {parent, child})
        EnqueueCreateNode(*m_queue, cell, 0x100);
    EnqueueCreateLight(*m_queue, light, 0x200);
    EnqueueSetNodeName(*m_queue, parent, cString("root"));
    EnqueueSetNodeScene(*m_queue, parent, scene);
    EnqueueSetNodeParent(*m_queue, child, parent);
    // The light is parented with the node command, so the root ends with two children: the plain
    // node and the light.
    EnqueueSetNodeParent(*m_queue, light, parent);
    // 0x13 sets switches 0, 1 and 4, which by the header replace flag bits 10, 11 and 14 of the
    // child's render node.
    EnqueueSetNodeFlags(*m_queue, child, 0x13);
    EnqueueSetNodeBoundingBox(*m_queue, child, {{0, 0, 0}, {2, 2, 2}});
    mat4x3 world = kMat4x3Identity;
    world.m[0][3] = 7;
    // The box is local: with the translation 7 in row 0, its max x of 2 becomes a world max x of 2
    // + 7 = 9.
    EnqueueSetNodeWorldMatrix(*m_queue, child, world);
    // The same sub-mesh twice around a null cell: the null is dropped and the duplicate kept,
    // giving a count of 2.
    cRIHandleCell* const subMeshes[] = {subMesh, nullptr, subMesh};
    EnqueueSetNodeSubMeshes(*m_queue, child, subMeshes, 3);
    // Own keeps one reference for the test, the child's twin takes a second, and the queued record
    // holds a third until it has run.
    auto* preset = Own(new c3DLODPreset());
    EnqueueSetNodeLODPreset(*m_queue, child, preset);
    cRILightValues values;
    values.intensity = 2.0f;
    values.priority = 9;
    EnqueueSetLightValues(*m_queue, light, values);
    // Sent to the child, a plain node, as well as to the light; nothing is asserted for the child.
    EnqueueSetLightValues(*m_queue, child, values);
    EnqueueInitializeNode(*m_queue, child);
    Run();

    auto* rootTwin = TwinOf<cRINode>(parent);
    auto* childTwin = TwinOf<cRINode>(child);
    auto* sceneTwin = TwinOf<cRIScene>(scene);
    ASSERT_NE(childTwin, nullptr);
    EXPECT_STREQ(sceneTwin->GetName().CStr(), "world");
    EXPECT_STREQ(rootTwin->GetName().CStr(), "root");
    EXPECT_EQ(rootTwin->Owner(), 0x100u);
    // Only the root was given the scene, and it is the one looked for among the scene's roots.
    EXPECT_TRUE(sceneTwin->Roots().Contains(rootTwin));
    EXPECT_EQ(rootTwin->Children().Count(), 2);
    EXPECT_EQ(childTwin->Parent(), rootTwin);
    EXPECT_TRUE(childTwin->HasFlags(kRINodeSetB | kRINodeHasBox | kRINodeDrawn));
    EXPECT_EQ(childTwin->WorldBox().max.x, 9.0f);
    EXPECT_EQ(childTwin->SubMeshes().Count(), 2) << "an empty cell is left out";
    EXPECT_EQ(childTwin->LODPreset(), preset);
    auto* lightTwin = TwinOf<cRILight>(light);
    // The intensity of 2 is expected in element 11 of the light's value block.
    EXPECT_EQ(lightTwin->Block()[11], 2.0f);
    EXPECT_EQ(lightTwin->Priority(), 9u);
    EXPECT_EQ(preset->RefCount(), 2) << "the command's reference is gone";

    // Clearing the preset and destroying the root in one batch: the preset drops to Own's
    // reference alone, and the root leaves both the scene and its two children.
    EnqueueSetNodeLODPreset(*m_queue, child, nullptr);
    EnqueueDestroyNode(*m_queue, parent);
    Run();
    EXPECT_EQ(preset->RefCount(), 1);
    EXPECT_EQ(sceneTwin->Roots().Count(), 0) << "the destroyed root left the scene";
    EXPECT_EQ(childTwin->Parent(), nullptr) << "children keep living on their cells' references";
    // The children's cells still hold their twins, so each is destroyed on its own; the scene goes
    // after the nodes that were in it.
    for (cRIHandleCell* cell : {child, light})
        EnqueueDestroyNode(*m_queue, cell);
    EnqueueReleaseTwin(*m_queue, subMesh);
    EnqueueDestroyScene(*m_queue, scene);
    Run();
}

TEST_F(ObjectCommandsTest, TargetsViewportsAndLayersRoundTripInOneBatch)
{
    cRIHandleCell* target = AllocateHandleCell();
    cRIHandleCell* viewport = AllocateHandleCell();
    // An 8 by 8 device colour target with no texture cell; the value 5 is read back from the twin.
    cRIRenderTargetCells desc;
    desc.name = "rt";
    desc.value = 5;
    desc.surfaceDesc.kind = 6;
    desc.surfaceDesc.format = kFormatA8R8G8B8;
    desc.surfaceDesc.flags = kMemoryDevice | kFlagColourTarget;
    desc.surfaceDesc.width = desc.surfaceDesc.height = 8;
    // Baseline surface count: the check after creation must see exactly one more, the check after
    // destruction the baseline again.
    const int surfaces = d3d9_host::LiveObjects(eD3D9Kind::Surface);
    EnqueueCreateRenderTarget(*m_queue, target, desc);
    EnqueueCreateViewport(*m_queue, viewport, 1, 2, 3, 4, 0.25f, 0.5f);
    // Only colour slot 0 is bound, with a null depth cell.
    cRIHandleCell* const colour[4] = {target, nullptr, nullptr, nullptr};
    EnqueueSetRenderTargets(*m_queue, colour, nullptr);
    EnqueueSetViewport(*m_queue, viewport);
    // A max distance of 3 is stored squared, as 9.
    EnqueueSetLayerMaxDistance(*m_queue, cString("Opaque"), 3.0f);
    EnqueueLayerSystemSwitchOn(*m_queue);
    // Creation, binding, layer changes and switch-on run in one batch, so each command sees the
    // twins made before it in that batch.
    Run();
    const auto* twin = TwinOf<cRIRenderTarget>(target);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Value(), 5u);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), surfaces + 1) << "no texture: a surface of its own";
    EXPECT_EQ(m_platform->StateCache().RenderTarget(0), twin);
    EXPECT_EQ(d3d9_host::JournalOf("SetViewport").back().arguments, "{1 2 3 4 0.25 0.5}");
    EXPECT_TRUE(m_layers->Switch());
    EXPECT_EQ(m_layers->Layer(0)->maxDistanceSq, 9.0f);

    EnqueueResetAllLayerBounds(*m_queue);
    EnqueueLayerSystemSwitchOff(*m_queue);
    // All four colour slots null unbinds the target in the same batch that destroys it.
    cRIHandleCell* const none[4] = {};
    EnqueueSetRenderTargets(*m_queue, none, nullptr);
    EnqueueDestroyRenderTarget(*m_queue, target);
    EnqueueDestroyViewport(*m_queue, viewport);
    Run();
    EXPECT_FALSE(m_layers->Layer(0)->enabled);
    EXPECT_FALSE(m_layers->Switch());
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), surfaces);
}

TEST_F(ObjectCommandsTest, TwinsMadeAndDestroyedInLoopsLeaveNothingBehind)
{
    // Baselines taken before the loop, so any surface, image or mesh reference a cycle leaves
    // behind shows as a difference after 200 cycles.
    const int surfaces = d3d9_host::LiveObjects(eD3D9Kind::Surface);
    const int32_t images = m_platform->Registry().images.Count();
    cRISubMesh* mesh = SubMesh(Material("soak.mat", {{"Opaque"}}));
    const int32_t meshReferences = mesh->RefCount();
    std::vector<cWPtr> watches;
    // Even frames run the creation batch on its own and watch the new twins; odd frames send
    // creation and destruction in a single batch, so the destroy commands meet twins made in that
    // same batch.
    for (int frame = 0; frame < 200; ++frame) {
        cRIHandleCell* cells[6];
        for (cRIHandleCell*& cell : cells)
            cell = AllocateHandleCell();
        cRIHandleCell* subMesh = AllocateHandleCell();
        // Every frame's sub-mesh cell holds the same mesh, so each cycle adds and removes a
        // reference on it.
        StoreTwin(subMesh, mesh);
        EnqueueCreateScene(*m_queue, cells[0]);
        EnqueueCreateNode(*m_queue, cells[1], 0);
        EnqueueCreateLight(*m_queue, cells[2], 0);
        EnqueueSetNodeScene(*m_queue, cells[1], cells[0]);
        EnqueueSetNodeParent(*m_queue, cells[2], cells[1]);
        EnqueueSetNodeSubMeshes(*m_queue, cells[1], &subMesh, 1);
        EnqueueCreateCamera(*m_queue, cells[3], cRICameraDesc{});
        cRIRenderTargetCells target;
        target.surfaceDesc.kind = 6;
        target.surfaceDesc.format = kFormatA8R8G8B8;
        target.surfaceDesc.flags = kMemoryDevice | kFlagColourTarget;
        target.surfaceDesc.width = target.surfaceDesc.height = 4;
        EnqueueCreateRenderTarget(*m_queue, cells[4], target);
        EnqueueCreateViewport(*m_queue, cells[5], 0, 0, 4, 4, 0, 1);
        // The node is added to layer 0 and all layers cleared in the same batch, before the node
        // is destroyed.
        EnqueueAddNodeToLayer(*m_queue, cells[1], 0);
        EnqueueClearAllLayers(*m_queue);
        if (frame % 2 == 0) {
            Run();
            // Watches are replaced only on even frames; on odd frames the previous ones are
            // checked again and must stay false.
            watches.clear();
            for (cRIHandleCell* cell : cells)
                watches.emplace_back(cell->twin);
        }
        // The child light goes before its parent node, and the nodes before their scene.
        EnqueueDestroyNode(*m_queue, cells[2]);
        EnqueueDestroyNode(*m_queue, cells[1]);
        EnqueueDestroyScene(*m_queue, cells[0]);
        EnqueueDestroyCamera(*m_queue, cells[3]);
        EnqueueDestroyRenderTarget(*m_queue, cells[4]);
        EnqueueDestroyViewport(*m_queue, cells[5]);
        EnqueueReleaseTwin(*m_queue, subMesh);
        Run();
        for (const cWPtr& watch : watches)
            ASSERT_FALSE(watch) << "frame " << frame;
    }
    EXPECT_EQ(mesh->RefCount(), meshReferences);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), surfaces);
    EXPECT_EQ(m_platform->Registry().images.Count(), images) << "the targets' images left the registry";
    // After 200 add-and-clear cycles the layer count is still 1.
    EXPECT_EQ(m_layers->LayerCount(), 1);
}

TEST_F(ObjectCommandsTest, ViewCommandsFillTheViewConstantBlocks)
{
    // Cameras go to views 0 and 1; views 2 and 3 get null cells and so no camera.
    cRIHandleCell* cameras[4] = {AllocateHandleCell(), AllocateHandleCell(), nullptr, nullptr};
    cRICameraDesc desc;
    // The expected CamPos values follow the points given to Mat4x3ViewMatrix: z 3 for view 0, x 7
    // for view 1.
    desc.view = Mat4x3ViewMatrix({1, 2, 4}, {1, 2, 3}, {0, 1, 0});
    EnqueueCreateCamera(*m_queue, cameras[0], desc);
    desc.view = Mat4x3ViewMatrix({7, 0, 1}, {7, 0, 0}, {0, 1, 0});
    EnqueueCreateCamera(*m_queue, cameras[1], desc);
    EnqueueSetCameras(*m_queue, cameras);
    // Shadow data for two views; view 0's stays zeroed and only view 1's is filled and checked.
    cRIViewShadow shadows[2] = {};
    shadows[1].matrix = kMat4x4Identity;
    shadows[1].matrix.m[0][3] = 5.0f;
    shadows[1].intervals[0] = 10.0f;
    shadows[1].add[3] = 2.0f;
    EnqueueSetViewMatrices(*m_queue, shadows, 2);
    Run();
    // Maps a well-known constant row to the register index used with ViewRegister: its valueOffset
    // divided by 4.
    const auto reg = [this](int32_t row) {
        return int32_t(m_server->Constant(m_server->WellKnownIndex(row)).valueOffset / 4);
    };
    EXPECT_EQ(m_platform->ViewRegister(0, reg(4))[2], 3.0f) << "view 0's CamPos";
    EXPECT_EQ(m_platform->ViewRegister(1, reg(4))[0], 7.0f) << "view 1's CamPos";
    EXPECT_EQ(ViewCamera(1), TwinOf<cRICamera>(cameras[1]));
    EXPECT_EQ(ViewCamera(2), nullptr);
    EXPECT_EQ(m_platform->ViewRegister(1, reg(9))[3], 5.0f) << "DynamicShadowMatrix0 row 0, copied unchanged";
    EXPECT_EQ(m_platform->ViewRegister(1, reg(8))[0], 10.0f) << "CASCADESHADOWINTERVALS";
    EXPECT_EQ(m_platform->ViewRegister(1, reg(11))[3], 2.0f) << "DynamicToStaticShadowAdd";
    EXPECT_EQ(m_platform->ViewRegister(1, 26)[0], 0.0f) << "the split-screen register is left alone";
    // Both cameras are destroyed; view 1's camera entry must then read null.
    EnqueueDestroyCamera(*m_queue, cameras[0]);
    EnqueueDestroyCamera(*m_queue, cameras[1]);
    Run();
    EXPECT_EQ(ViewCamera(1), nullptr) << "a destroyed camera leaves its view";
}
