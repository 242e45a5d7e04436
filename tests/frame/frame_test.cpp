// The headless end-to-end frame, window to device: the servers of a run (window manager, render
// platform, 3D hub, UI system and their neighbours), a mounted package of programs and
// materials, the main window's own 3D context, a scene with one mesh node and a camera shown in
// the main window, and three frames of the frame protocol around the window's render operation,
// checked in the recording device's journal. Run once single-threaded and once with the
// visualization thread.

#include "tests/frame/frame_journal.h"
#include "tests/frame/frame_package.h"
#include "tests/frame/frame_scene.h"
#include "tests/frame/headless_run.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/render/shaders/shader_cache_resource.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The render-target views a single-view frame binds, Bloom's among them, the context's own
// buffers last; then the shadow maps' views, which the shadow step draws before the scene.
const char* const kTargetViews[] = {"SceneRTView",        "SceneDSView",         "OffScreenParticleRTView",
                                    "DistortRTView",      "BloomRTView",         "HiPassRTView",
                                    "FinalRTView",        "DefaultRTView",       "DefaultDSView",
                                    "DynamicShadowRTView", "StaticShadowRTView", "ESMView"};
constexpr size_t kBackBufferView = 7;
constexpr size_t kFirstShadowView = 9;

// The render twins' cells of the target views, null for a view without a target.
std::vector<cRIHandleCell*> TargetViewCells()
{
    std::vector<cRIHandleCell*> cells;
    c3DRendererImplCPP* renderer = c3DRenderer::Instance()->Implementation();
    for (const char* name : kTargetViews) {
        const c3DRendererResourceDecl* record = renderer->FindResource(cString(name));
        cObject* target = record != nullptr ? record->object : nullptr;
        cells.push_back(target != nullptr && target->IsA(c3DRenderTarget::Class())
                            ? static_cast<c3DRenderTarget*>(target)->RenderCell()
                            : nullptr);
    }
    return cells;
}

// Each binding as "colour view + depth view", by the views' surfaces, leaving out the shadow
// maps' bindings: this test follows the scene's own targets.
std::vector<std::string> NamedSceneBindings(const std::vector<cTargetBinding>& bindings,
                                            const std::vector<uint32_t>& surfaces)
{
    std::map<uint32_t, std::string> names{{0u, "none"}};
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (surfaces[i] != 0)
            names.emplace(surfaces[i], kTargetViews[i]);
    }
    auto name = [&](uint32_t id) { return names.count(id) != 0 ? names[id] : "#" + std::to_string(id); };
    std::vector<std::string> named;
    for (const cTargetBinding& binding : bindings) {
        const bool shadowMap = std::find(surfaces.begin() + kFirstShadowView, surfaces.end(), binding.colour) !=
                               surfaces.end();
        if (!shadowMap || binding.colour == 0)
            named.push_back(name(binding.colour) + " + " + name(binding.depth));
    }
    return named;
}

// The frame's one draw into the scene target is the mesh, with its material's programs and the
// node's constants.
void ExpectMeshDrawn(size_t draws, const cRenderSideIds& ids, const mat4x3& world)
{
    ASSERT_NE(ids.surfaces[0], 0u) << "the scene target has a surface";
    std::vector<d3d9_host::cDrawSnapshot> sceneDraws;
    for (size_t draw = 0; draw < draws; ++draw) {
        const d3d9_host::cDrawSnapshot snapshot = d3d9_host::DrawSnapshot(draw);
        if (snapshot.renderTargets[0] == ids.surfaces[0])
            sceneDraws.push_back(snapshot);
    }
    ASSERT_EQ(sceneDraws.size(), 1u) << "the mesh, drawn in \"Opaque\" into the scene target";
    const d3d9_host::cDrawSnapshot& mesh = sceneDraws[0];
    EXPECT_EQ(mesh.call, "DrawIndexedPrimitive");
    EXPECT_EQ(mesh.depthStencil, ids.surfaces[1]) << "with the scene's depth";
    EXPECT_NE(ids.vertexShader, 0u);
    EXPECT_EQ(mesh.vertexShader, ids.vertexShader) << "the mesh material's vertex program";
    EXPECT_NE(ids.pixelShader, 0u);
    EXPECT_EQ(mesh.pixelShader, ids.pixelShader) << "its fragment program";
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(std::memcmp(mesh.vertexConstants[kFrameWorldMatricesRegister + row], world.m[row], sizeof world.m[row]), 0)
            << "WorldMatrices row " << row << ": the node's world matrix";
    }
    for (int component = 0; component < 4; ++component) {
        EXPECT_EQ(mesh.vertexConstants[kFrameObjectColorRegister][component], 1.0f) << "ObjectColor: white, no fade";
        EXPECT_EQ(mesh.pixelConstants[kFramePixelObjectColorRegister][component], 1.0f) << "ObjectColor on the pixel stage";
    }
}

// A full-screen effect draws into the back buffer that the frame presents.
void ExpectBackBufferDrawn(size_t draws, const cRenderSideIds& ids)
{
    const uint32_t backBuffer = ids.surfaces[kBackBufferView];
    ASSERT_NE(backBuffer, 0u) << "the context's back buffer has a surface";
    size_t written = 0;
    for (size_t draw = 0; draw < draws; ++draw)
        written += d3d9_host::DrawSnapshot(draw).renderTargets[0] == backBuffer ? 1 : 0;
    EXPECT_GE(written, 1u) << "the presented back buffer is written by a draw";
}

// The journal is emptied at the end, so that once the run is gone it holds the teardown alone.
void DrawThreeFrames(bool threaded)
{
    d3d9_host::ResetHost();
    cHeadlessRun run(FrameServers(threaded));
    run.WriteExport(kFramePackageName, FramePackageBytes());
    std::string error;
    ASSERT_TRUE(run.Start(&error)) << error;
    const auto direct3d = d3d9_host::JournalOf("Direct3DCreate9");
    ASSERT_EQ(direct3d.size(), 1u);
    EXPECT_NE(std::stoul(direct3d[0].arguments) & D3D_SDK_DEBUG_BIT, 0u) << "the device checks in strict mode";
    cRC3DToRI* queue = cRC3DToRI::Current();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->IsSingleThreaded(), !threaded);
    ASSERT_TRUE(MountFramePackage(*cResourceManager::Instance()));

    cWindow* window = cWindowManager::Instance()->GetMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Context(), nullptr) << "the main window's 3D context";
    ASSERT_TRUE(window->Context()->IsA(c3DContext::Class()));
    const auto& context = *static_cast<const c3DContext*>(window->Context());
    cMeshScene scene(*c3DEngine::Current());
    window->SetScene(scene.scene);
    window->SetView(scene.camera);

    // Bloom's targets come between Distort and Final. The first frame's context switch binds the
    // context's own buffers first; later frames find them bound from the frame before.
    const std::vector<std::string> singleView = {"SceneRTView + SceneDSView", "OffScreenParticleRTView + none",
                                                 "DistortRTView + none",      "BloomRTView + none",
                                                 "HiPassRTView + none",       "FinalRTView + none",
                                                 "DefaultRTView + DefaultDSView"};
    std::vector<std::string> firstFrame = singleView;
    firstFrame.insert(firstFrame.begin(), "DefaultRTView + DefaultDSView");
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        mat4x3 local = scene.node->LocalMatrix();   // one step further away each frame
        Mat4x3SetColumn(local, 3, {0, 0, kFrameMeshDistance + float(frame)});
        scene.node->SetLocalMatrix(local);
        d3d9_host::ClearJournal();
        ASSERT_TRUE(run.RunMainLoopPass());
        RunFrame(*queue, *window, context);
        const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
        const size_t draws = d3d9_host::DrawCount();
        const cRenderSideIds ids = ReadRenderSideIds(*queue, TargetViewCells(), kFrameMeshShader);

        EXPECT_EQ(NamedSceneBindings(TargetBindings(journal), ids.surfaces), frame == 0 ? firstFrame : singleView);
        ExpectMeshDrawn(draws, ids, scene.node->GetWorldMatrix());
        ExpectBackBufferDrawn(draws, ids);
        EXPECT_EQ(d3d9_host::CallCount("Present") + d3d9_host::CallCount("SwapChain::Present"), 1u);
        EXPECT_EQ(d3d9_host::Errors(), std::vector<std::string>{}) << "strict mode";
    }
    window->SetScene(nullptr);
    window->SetView(nullptr);
    d3d9_host::ClearJournal();
}

// The teardown calls the device from its owner's thread only: the idle visualization thread
// lends it to the main thread for the releases.
void ExpectNoForeignCall()
{
    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    EXPECT_FALSE(journal.empty()) << "the teardown releases device objects";
    for (const d3d9_host::cJournalEntry& entry : journal)
        EXPECT_FALSE(entry.foreign) << entry.call << "(" << entry.arguments << ")";
}

}  // namespace

TEST(HeadlessFrame, ThreeFramesFromTheMainWindowReachTheDeviceSingleThreaded)
{
    DrawThreeFrames(false);
    ExpectNoForeignCall();
}

TEST(HeadlessFrameThreaded, ThreeFramesFromTheMainWindowReachTheDeviceThroughTheVisualizationThread)
{
    DrawThreeFrames(true);
    ExpectNoForeignCall();
}
