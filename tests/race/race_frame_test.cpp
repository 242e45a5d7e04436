// The race's frames on the recording device: the graphic component system in a headless run of
// the frame servers with the effect server, the main window's own 3D context and a scene of one
// mesh seen through the main target's first camera. The queue's journal shows the commands of a
// frame; the skip rules leave whole frames out; the effect server runs its passes once per frame;
// the shown view is drawn shaken while a camera shake is held; and with the visualization thread,
// a frame waits for the one before it.

#include "tests/frame/frame_package.h"
#include "tests/frame/frame_scene.h"
#include "tests/frame/headless_run.h"

#include "engine/core/math/mat4x4.h"
#include "engine/effects/camera_shake_sse.h"
#include "engine/effects/effect_server.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_desc.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/queue/render_command.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/platform/string_hash.h"
#include "game/race/camera_manager.h"
#include "game/race/camera_shake_offset.h"
#include "game/race/path_camera.h"
#include "game/race/race_camera_curves.h"
#include "game/race/systems/graphic_component_system.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/win32/window_messages.h"
#include "host/win32/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The commands that open and close a frame; the scene render's own commands come between them.
const std::vector<std::string> kOpening = {"cRC3DToRI::ExecFrameMarker", "cRC3DToRI::ExecSetContext",
                                           "cRC3DToRI::ExecSetRenderTargets", "cRC3DToRI::ExecUpdateTime",
                                           "cRC3DToRI::ExecBeginScene"};
// The four closing commands end with two end-of-batch commands, so a recorded frame's last two
// entries are both batch ends.
const std::vector<std::string> kClosing = {"cRC3DToRI::ExecUpdateFrameStats", "cRC3DToRI::ExecEndScene",
                                           "cRC3DToRI::ExecEndOfBatch", "cRC3DToRI::ExecEndOfBatch"};

// The frame's opening and closing commands.
std::pair<std::vector<std::string>, std::vector<std::string>> OpeningAndClosing(const std::vector<std::string>& commands)
{
    // A recording shorter than the nine opening and closing commands comes back whole as the
    // opening with an empty closing; a skipped frame's empty list gives ({}, {}), which fails the
    // comparison with (kOpening, kClosing) instead of slicing out of range.
    if (commands.size() < kOpening.size() + kClosing.size())
        return {commands, {}};
    // Otherwise the first five and the last four commands are returned; with twelve commands,
    // entries 0 to 4 and 8 to 11, and the scene's commands in between are not compared.
    return {{commands.begin(), commands.begin() + std::ssize(kOpening)}, {commands.end() - std::ssize(kClosing), commands.end()}};
}

// The frame harness's servers plus the effect server, so that BeginFrame and Render drive the
// effect passes that EffectPassesRunOncePerFrame counts.
std::vector<std::string> FrameServersWithEffects(bool threaded)
{
    std::vector<std::string> servers = FrameServers(threaded);
    servers.push_back("cEffectServer");
    return servers;
}

// The run, its main window with its 3D context, the mesh scene shown by the main target through
// its first camera, and the race's graphic component system.
class RaceFrameRun {
public:
    // The comma expression resets the d3d9 host before the server list is built and m_run is
    // constructed, since there is no earlier point in member initialisation to run it.
    explicit RaceFrameRun(bool threaded) : m_run((d3d9_host::ResetHost(), FrameServersWithEffects(threaded)))
    {
        // The package export is written before Start, which mounts it from the resource manager.
        m_run.WriteExport(kFramePackageName, FramePackageBytes());
    }
    // Members are destroyed in reverse declaration order, which would end m_run first; resetting
    // graphics and scene in the body ends them while the run's servers still exist.
    ~RaceFrameRun()
    {
        // The main target is unhooked from the scene and camera first, so it holds no pointer into
        // the scene destroyed two lines below; the target may be absent when Start failed early.
        if (cMainTarget* target = cMainTarget::Instance()) {
            target->SetScene(nullptr);
            target->PlayerCameras[0] = nullptr;
        }
        graphics.reset();
        scene.reset();
    }

    // A failed ASSERT returns from Start early, so callers wrap it in ASSERT_NO_FATAL_FAILURE; the
    // order matters because the queue, the mounted package, the window's 3D context and the engine
    // must all exist before the scene and the graphic component system are built.
    void Start()
    {
        std::string error;
        ASSERT_TRUE(m_run.Start(&error)) << error;
        queue = cRC3DToRI::Current();
        ASSERT_NE(queue, nullptr);
        ASSERT_TRUE(MountFramePackage(*cResourceManager::Instance()));
        window = cWindowManager::Instance()->GetMainWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->Context(), nullptr);
        scene = std::make_unique<cMeshScene>(*c3DEngine::Current());
        cMainTarget::Instance()->SetScene(scene->scene);
        cMainTarget::Instance()->PlayerCameras[0] = scene->camera;
        graphics = std::make_unique<GraphicComponentSystem>();
        // One main loop pass after the set-up lets the servers update once before any frame is
        // recorded.
        ASSERT_TRUE(m_run.RunMainLoopPass());
    }

    // The window's Win32 handle, which the skip cases use to minimise the window or send it
    // activation messages.
    HWND Native() const { return static_cast<const cWindowDescWin32*>(window->Desc())->Native; }

    // One race frame as the race flow runs it (without the camera controllers).
    void Frame()
    {
        graphics->BeginFrame();
        graphics->Render();
        // A skipped frame never reaches EndFrame, as in the race flow.
        if (!graphics->SkipFrame())
            graphics->EndFrame();
    }

    // The commands one frame queues.
    std::vector<std::string> RecordFrame()
    {
        // The journal only holds what is queued between Start and Stop, so a skipped frame returns
        // an empty list.
        queue->Journal().Start();
        Frame();
        queue->Journal().Stop();
        return queue->Journal().Commands();
    }

    cRC3DToRI* queue = nullptr;
    cWindow* window = nullptr;
    std::unique_ptr<cMeshScene> scene;
    std::unique_ptr<GraphicComponentSystem> graphics;

private:
    cHeadlessRun m_run;
};

TEST(RaceFrame, OneFrameQueuesTheFrameProtocolAroundTheScene)
{
    RaceFrameRun run(false);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    // Clearing the device journal makes the Present count below cover only the recorded frame;
    // either Present form counts, and exactly one is expected.
    d3d9_host::ClearJournal();
    const std::vector<std::string> commands = run.RecordFrame();
    EXPECT_EQ(OpeningAndClosing(commands), std::make_pair(kOpening, kClosing));
    EXPECT_GT(commands.size(), 12u) << "the scene's commands between the scene's begin and the frame statistics";
    EXPECT_FALSE(run.graphics->SkipFrame());
    EXPECT_EQ(d3d9_host::CallCount("Present") + d3d9_host::CallCount("SwapChain::Present"), 1u);

    // With the camera removed from the main target, the next frame must still queue a clear.
    run.scene->camera->SetViewMatrix(kMat4x3Identity);
    cMainTarget::Instance()->PlayerCameras[0] = nullptr;
    const std::vector<std::string> black = run.RecordFrame();
    EXPECT_NE(std::find(black.begin(), black.end(), "cRC3DToRI::ExecClear"), black.end())
        << "without a camera the frame is cleared to black";
}

TEST(RaceFrame, SkippedFramesQueueNothingAndTheNextFrameResumes)
{
    RaceFrameRun run(false);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    struct Case {
        const char* why;
        void (*skip)(RaceFrameRun&);
        void (*resume)(RaceFrameRun&);
    } const cases[] = {
        {"minimised", [](RaceFrameRun& r) { ShowWindow(r.Native(), SW_MINIMIZE); },
         [](RaceFrameRun& r) { ShowWindow(r.Native(), SW_SHOWNORMAL); }},
        {"inactive", [](RaceFrameRun& r) { SendMessageA(r.Native(), WM_ACTIVATEAPP, 0, 0); },
         [](RaceFrameRun& r) { SendMessageA(r.Native(), WM_ACTIVATEAPP, 1, 0); }},
        {"asked to close", [](RaceFrameRun& r) { r.window->CloseRequested = 1; },
         [](RaceFrameRun& r) { r.window->CloseRequested = 0; }},
    };
    // All cases share one run in order, so each resume has to undo its skip fully before the next
    // case begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.skip(run);
        // The device journal's size before the skipped frame; an unchanged size afterwards shows
        // that no device call was made.
        const size_t deviceCalls = d3d9_host::Journal().size();
        EXPECT_EQ(run.RecordFrame(), std::vector<std::string>{});
        EXPECT_TRUE(run.graphics->SkipFrame());
        EXPECT_EQ(d3d9_host::Journal().size(), deviceCalls) << "the device hears nothing";
        c.resume(run);
        EXPECT_EQ(OpeningAndClosing(run.RecordFrame()), std::make_pair(kOpening, kClosing));
        EXPECT_FALSE(run.graphics->SkipFrame());
    }
}

TEST(RaceFrame, EffectPassesRunOncePerFrame)
{
    RaceFrameRun run(false);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    cEffectServer* effects = cEffectServer::Instance();
    ASSERT_NE(effects, nullptr);
    // The phase goes 1 after the main loop pass, 2 after BeginFrame, stays 2 on a repeated
    // BeginFrame and drops to 0 after Render.
    ASSERT_EQ(effects->FramePhase(), 1) << "the main loop pass ran the server's own update";
    run.graphics->BeginFrame();
    EXPECT_EQ(effects->FramePhase(), 2) << "update and visible pass";
    run.graphics->BeginFrame();
    EXPECT_EQ(effects->FramePhase(), 2) << "a second call runs neither again";
    run.graphics->Render();
    EXPECT_EQ(effects->FramePhase(), 0) << "the closing pass";
    run.graphics->EndFrame();

    // While minimised, BeginFrame and Render still advance the phase although the frame is
    // skipped; the window is restored at the end so the run finishes with it shown.
    ShowWindow(run.Native(), SW_MINIMIZE);
    run.graphics->BeginFrame();
    EXPECT_EQ(effects->FramePhase(), 2) << "a skipped frame still drives the effects";
    run.graphics->Render();
    EXPECT_EQ(effects->FramePhase(), 0);
    ShowWindow(run.Native(), SW_SHOWNORMAL);
}

TEST(RaceFrame, CameraStateBecomesTheViewAndProjection)
{
    RaceFrameRun run(false);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    c3DCamera& camera = *run.scene->camera;
    mat4x4 projection = camera.Projection();
    // Scales of 2 and 3 give a vertical-to-horizontal ratio of 3/2; the depth terms 1000/999 and
    // -1000/999 equal f/(f-n) and -nf/(f-n) for near 1 and far 1000, which the post-processing
    // parameters report back below.
    projection.m[0][0] = 2.0f;
    projection.m[1][1] = 3.0f;
    projection.m[2][2] = 1000.0f / 999.0f;
    projection.m[2][3] = -1000.0f / 999.0f;
    camera.SetProjectionMatrix(projection);

    CameraState state;
    // Eye (1, 2, 3) and target (1, 2, 13) are ten apart along +z; in the scene the eye's z becomes
    // -3 and the view looks down -z.
    state.eye = {1.0f, 2.0f, 3.0f};
    state.target = {1.0f, 2.0f, 13.0f};
    state.fov = 90.0f;
    run.queue->Journal().Start(true);
    ApplyCameraState(state, camera);
    run.queue->Journal().Stop();
    // A fov of 90 gives tan(45°) = 1 as the horizontal scale, and the vertical scale follows at 1
    // × 3/2 = 1.5.
    EXPECT_NEAR(camera.Projection().m[0][0], 1.0f, 1e-6f) << "fov 90: horizontal scale 1";
    EXPECT_NEAR(camera.Projection().m[1][1], 1.5f, 1e-6f) << "the vertical scale keeps its ratio";
    const float3 eye = Mat4x3Column(camera.WorldMatrix(), 3);
    EXPECT_NEAR(eye.z, -3.0f, 1e-5f) << "z negated into the scene";
    EXPECT_NEAR(Mat4x3Column(camera.WorldMatrix(), 2).z, -1.0f, 1e-5f) << "looking down the scene's -z";

    // The layout the payload is read back as: eight bytes ahead of the four float parameters.
    struct cPostParams {
        uint8_t cell[8];
        float params[4];
    };
    bool queued = false;
    for (const cRIQueueJournal::Entry& entry : run.queue->Journal().Entries()) {
        if (entry.command != "cRC3DToRI::ExecSetCameraPostParams")
            continue;
        queued = true;
        const auto record = entry.PayloadAs<cPostParams>();
        // Expected 10 from eye to target, focus 1, and near 1 and far 1000 from the depth terms
        // set above.
        EXPECT_NEAR(record.params[0], 10.0f, 1e-5f) << "eye to target";
        EXPECT_NEAR(record.params[1], 1.0f, 1e-5f) << "focus distance";
        EXPECT_NEAR(record.params[2], 1.0f, 1e-3f) << "near";
        EXPECT_NEAR(record.params[3], 1000.0f, 0.5f) << "far";
    }
    EXPECT_TRUE(queued) << "the post-processing parameters";
}

TEST(RaceFrame, ViewportsShowTheCurrentViewOrElseTheFirst)
{
    RaceFrameRun run(false);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    CameraManager* cameras = CameraManager::Create(StringHash(CameraManager::kName));
    ASSERT_NE(cameras, nullptr);
    c3DCamera& camera = *run.scene->camera;
    const mat4x3 before = camera.ViewMatrix();
    run.graphics->RenderViewports();
    // Compared bytewise: with no views added, RenderViewports leaves the camera's view matrix as
    // it was.
    EXPECT_EQ(std::memcmp(&camera.ViewMatrix(), &before, sizeof before), 0) << "no views: the cameras stay";

    // A path camera whose point and target segments each collapse to one point, so its eye rests
    // at (x, 5, 0) looking towards (x, 0, 10).
    auto still = [](float x) {
        const auto point = std::make_shared<LinearSegment>(float3{x, 5.0f, 0.0f}, float3{x, 5.0f, 0.0f});
        const auto target = std::make_shared<LinearSegment>(float3{x, 0.0f, 10.0f}, float3{x, 0.0f, 10.0f});
        return PathCamera(2.0f, false, {point}, {target});
    };
    cameras->AddController(1, still(-7.0f));
    cameras->AddController(2, still(4.0f));
    cameras->AddView(1, 1);
    cameras->AddView(2, 2);
    struct Case {
        uint32_t currentView;
        float eyeX;
    } const cases[] = {{2, 4.0f}, {1, -7.0f}, {StringHash("SINGLE_PLAYER_CAMERA"), -7.0f}};
    for (const Case& c : cases) {
        run.graphics->currentView = c.currentView;
        run.graphics->RenderViewports();
        EXPECT_NEAR(Mat4x3Column(camera.WorldMatrix(), 3).x, c.eyeX, 1e-4f) << c.currentView;
    }
    // The manager comes from Create as a raw pointer and is deleted here by the test.
    delete cameras;
}

TEST(RaceFrame, TheShownViewShakesByTheHeldShakeAndComesToRest)
{
    RaceFrameRun run(false);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    CameraManager* cameras = CameraManager::Create(StringHash(CameraManager::kName));
    ASSERT_NE(cameras, nullptr);
    c3DCamera& camera = *run.scene->camera;
    // The manager drives the scene's camera, the one Start gave the main target.
    ASSERT_EQ(cameras->DrivenCamera(), &camera);
    const auto point = std::make_shared<LinearSegment>(float3{0.0f, 5.0f, 0.0f}, float3{0.0f, 5.0f, 0.0f});
    const auto target = std::make_shared<LinearSegment>(float3{0.0f, 0.0f, 10.0f}, float3{0.0f, 0.0f, 10.0f});
    cameras->AddController(1, PathCamera(2.0f, false, {point}, {target}));
    cameras->AddView(1, 1);
    run.graphics->currentView = 1;
    // Renders the viewports and returns the drawn camera's position column.
    auto drawnEye = [&] {
        run.graphics->RenderViewports();
        return Mat4x3Column(camera.WorldMatrix(), 3);
    };
    const float3 rest = drawnEye();

    cCameraShakeSSE shake;
    shake.MarkMemberOwned();
    // A strength of 1 on the camera, taken in by one Update; each of the next three frames draws
    // the eye exactly kCameraShakeDistance from rest and somewhere new each time.
    shake.AddStrength(&camera, 1.0f);
    shake.Update();
    float3 previous = rest;
    for (int32_t frame = 0; frame < 3; ++frame) {
        const float3 eye = drawnEye();
        EXPECT_NEAR(Length(eye - rest), kCameraShakeDistance, 1e-4f) << "frame " << frame;
        EXPECT_GT(Length(eye - previous), 0.0f) << "frame " << frame;
        previous = eye;
    }
    // Only the drawn camera is offset; the view's own eye stays at (0, 5, 0).
    EXPECT_NEAR(Length(cameras->Views().front().state.eye - float3{0.0f, 5.0f, 0.0f}), 0.0f, 1e-6f)
        << "the view's own state is not shaken";

    // A second Update with no strength added since the last one brings the drawn eye back to rest.
    shake.Update();
    EXPECT_NEAR(Length(drawnEye() - rest), 0.0f, 1e-6f) << "no report: back at rest";
    delete cameras;
}

// A command that holds the visualization thread until released.
std::atomic<bool> s_released{false};
struct cHoldRecord {};
void ExecHold(cHoldRecord&)
{
    // Spins in 1 ms sleeps until s_released is set, holding whichever thread executes the command.
    while (!s_released.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
constexpr auto kHold = MakeRICommand<cHoldRecord, ExecHold>("RaceFrameTest::Hold");

TEST(RaceFrameThreaded, BeginFrameWaitsForThePreviousFrameMarker)
{
    RaceFrameRun run(true);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    // One full frame first, so a previous frame marker exists to wait on.
    run.Frame();
    s_released = false;
    // The hold is queued ahead of BeginFrame's marker, so the visualization thread cannot reach
    // that marker until it is released.
    run.queue->Enqueue(kHold);
    run.graphics->BeginFrame();   // its marker waits behind the held command
    run.queue->EnqueueEndOfBatch();
    const uint32_t submitted = run.queue->SubmittedFrames();
    // Submission stays at most one frame ahead of completion.
    EXPECT_LE(submitted - run.queue->CompletedFrame(), 1u);

    // Sets the flag after 100 ms; the second BeginFrame can only return once the marker behind the
    // hold completes, so finding the flag set proves it waited.
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s_released = true;
    });
    run.graphics->BeginFrame();
    EXPECT_TRUE(s_released.load()) << "the second frame waited for the first one's marker";
    EXPECT_EQ(run.queue->SubmittedFrames(), submitted + 1);
    EXPECT_GE(run.queue->CompletedFrame(), submitted) << "the first frame's marker was reached";
    EXPECT_LE(run.queue->SubmittedFrames() - run.queue->CompletedFrame(), 1u) << "never two frames ahead";
    // The release thread is joined before the frame begun above is rendered and ended.
    release.join();
    run.graphics->Render();
    run.graphics->EndFrame();
}

}  // namespace
