// The sample race's frames on the recording device (race_frame_fixture.h). Eight computer cars on track01: every countdown and race frame is submitted once, each frame
// queues the frame protocol around the scene, the effect server runs its passes once per frame,
// and the viewport's camera shows the view the race cameras chose.

#include "engine/core/math/mat4x3.h"
#include "engine/effects/effect_server.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/scene/three_d_scene.h"
#include "game/race/camera_manager.h"
#include "game/race/systems/graphic_component_system.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/win32/standard_rand.h"
#include "tests/race/race_frame_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The commands that open and close a frame; the scene render's own commands come between them.
const std::vector<std::string> kFrameOpening = {"cRC3DToRI::ExecFrameMarker", "cRC3DToRI::ExecSetContext",
                                                "cRC3DToRI::ExecSetRenderTargets", "cRC3DToRI::ExecUpdateTime",
                                                "cRC3DToRI::ExecBeginScene"};
// Closing compares the last four commands against this list, so both batch ends must come last,
// back to back.
const std::vector<std::string> kFrameClosing = {"cRC3DToRI::ExecUpdateFrameStats", "cRC3DToRI::ExecEndScene",
                                                "cRC3DToRI::ExecEndOfBatch", "cRC3DToRI::ExecEndOfBatch"};

// Each test records the render queue's journal around one step, so only the commands that step
// queues are compared.
class RaceSampleFrameTest : public RaceFrameTest {
protected:
    // Eight computer cars on track01 on the grid, the world running, with the race cameras the
    // track's camera set-up builds; the main target shows the game's scene through the game's
    // camera, as the race flow sets it up.
    void SetUpSampleRace()
    {
        // Both random sources are reseeded so every test starts from the same grid and the same
        // computer drivers.
        SeedStandardRand(1);
        game.Random().Seed(cRandom::kDefaultSeed);
        RaceSettings settings;
        settings.lapCount = 1;
        ASSERT_NO_FATAL_FAILURE(EnterRace(settings));
        // Every one of the eight cars must be placed; a smaller count stops the set-up before the
        // scene is shown.
        ASSERT_EQ(driver->SetUpRace(std::vector<std::string>(8, "lightning"), 0), 8);
        driver->StartRunning();
        ASSERT_NO_FATAL_FAILURE(ShowGameScene());
    }

    // The commands `step` queues.
    template <typename Step>
    std::vector<std::string> Record(Step step)
    {
        // Starting and stopping the journal around the step leaves out commands queued during
        // set-up or by earlier frames.
        queue->Journal().Start();
        step();
        queue->Journal().Stop();
        return queue->Journal().Commands();
    }
};

// The commands from the frame marker on, the viewports' camera commands before it left out.
std::vector<std::string> FromFrameMarker(const std::vector<std::string>& commands)
{
    // When no frame marker was queued, find returns the end and the result is empty, so the
    // opening and closing checks fail.
    return {std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecFrameMarker"), commands.end()};
}

std::vector<std::string> Opening(const std::vector<std::string>& commands)
{
    // The min keeps a short recording in range: with three commands Opening returns those three,
    // which cannot equal the five-command opening.
    return {commands.begin(), commands.begin() + std::min(commands.size(), kFrameOpening.size())};
}

bool IsCameraCommand(const std::string& command)
{
    return command.starts_with("cRC3DToRI::ExecSetCamera");
}

std::vector<std::string> Closing(const std::vector<std::string>& commands)
{
    // As in Opening, a recording shorter than four commands is returned whole and fails the
    // comparison instead of reading before its start.
    return {commands.end() - std::min(commands.size(), kFrameClosing.size()), commands.end()};
}

TEST_F(RaceSampleFrameTest, EachCountdownAndRaceFrameReachesTheDeviceAroundTheScene)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSampleRace());
    const auto graphics = GetGameSystemAs<GraphicComponentSystem>(StringHash(GraphicComponentSystem::kName));
    ASSERT_NE(graphics, nullptr);

    constexpr int kCountdownFrames = 4;
    constexpr int kRaceFrames = 4;
    // Set-up has already submitted frames and made presents, so both counts are taken here and
    // only their growth is checked.
    const uint32_t before = queue->SubmittedFrames();
    const size_t presentsBefore = d3d9_host::CallCount("Present") + d3d9_host::CallCount("SwapChain::Present");
    driver->RunCountdown(kCountdownFrames);
    driver->StartRace();
    for (int frame = 0; frame < kRaceFrames; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<std::string> all = Record([&] { driver->Frame(); });
        const std::vector<std::string> commands = FromFrameMarker(all);
        EXPECT_FALSE(graphics->SkipFrame());
        // The frame-marker suffix is commands.size() long, so subtracting that from all.end()
        // marks where the frame opens; everything before it must set a viewport camera.
        EXPECT_TRUE(std::all_of(all.begin(), all.end() - std::ssize(commands), IsCameraCommand))
            << "only the viewports' cameras before the frame opens";
        EXPECT_EQ(Opening(commands), kFrameOpening);
        EXPECT_EQ(Closing(commands), kFrameClosing);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecFrameMarker"), 1);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecRenderScene"), 1)
            << "the scene through the viewport's camera";
        EXPECT_NE(std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecAddNodeToLayer"), commands.end())
            << "the track's and cars' nodes drawn";
        // The effect test below shows that BeginFrame leaves phase 2 and Update returns it to 0,
        // so 0 here means the frame's closing pass ran.
        EXPECT_EQ(effects.FramePhase(), 0) << "the frame ran the effect server's closing pass";
        // The tick between frames advances the race, so each recorded frame draws a new world
        // state.
        driver->Tick();
    }
    // Four countdown frames and four race frames give eight, each submitted exactly once.
    EXPECT_EQ(queue->SubmittedFrames() - before, uint32_t(kCountdownFrames + kRaceFrames)) << "one frame each";
    EXPECT_EQ(d3d9_host::CallCount("Present") + d3d9_host::CallCount("SwapChain::Present") - presentsBefore,
              size_t(kCountdownFrames + kRaceFrames))
        << "each frame is presented once";
}

TEST_F(RaceSampleFrameTest, TheEffectPassesRunOncePerRaceFrame)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSampleRace());
    const auto graphics = GetGameSystemAs<GraphicComponentSystem>(StringHash(GraphicComponentSystem::kName));
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(effects.FramePhase(), 0);
    // The order matters: the phase is read after BeginFrame and again after Update, before
    // EndFrame finishes the frame.
    graphics->RenderViewports();
    graphics->BeginFrame();
    EXPECT_EQ(effects.FramePhase(), 2) << "the update and the visible pass";
    graphics->Update();
    EXPECT_EQ(effects.FramePhase(), 0) << "the closing pass";
    graphics->EndFrame();
}

TEST_F(RaceSampleFrameTest, TheViewportCameraShowsEachCountdownAndFlyByView)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSampleRace());
    const auto graphics = GetGameSystemAs<GraphicComponentSystem>(StringHash(GraphicComponentSystem::kName));
    ASSERT_NE(graphics, nullptr);
    driver->RunCountdown(1);
    // The single-player view follows a car, not a path, so only the other views are counted and
    // checked.
    int pathViews = 0;
    for (const RaceCameraSet::View& view : cameras->Views()) {
        if (view.id == RaceCameraSet::kSinglePlayer)
            continue;
        SCOPED_TRACE(view.id);
        ++pathViews;
        // Setting the current view before the frame makes that frame render through the chosen
        // view's camera.
        graphics->currentView = view.id;
        driver->Frame();
        // Column 3 of the world matrix holds the camera's translation, which is its eye position.
        const float3 eye = Mat4x3Column(game.Camera()->WorldMatrix(), 3);
        EXPECT_NEAR(eye.x, view.state.eye.x, 1e-2f);
        EXPECT_NEAR(eye.y, view.state.eye.y, 1e-2f);
        EXPECT_NEAR(eye.z, -view.state.eye.z, 1e-2f) << "z negated into the scene";
    }
    EXPECT_GE(pathViews, 2) << "the countdown and fly-by views of track01";
}

}  // namespace

namespace {

// Each entry of each row is checked; one NaN or infinity makes the whole matrix count as
// non-finite.
bool Finite(const mat4x3& matrix)
{
    for (const auto& row : matrix.m)
        for (float value : row)
            if (!std::isfinite(value))
                return false;
    return true;
}

TEST_F(RaceSampleFrameTest, WithoutAHumanPlayerTheRaceViewKeepsAFiniteCamera)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSampleRace());
    // The sample race has only computer cars, so after the countdown there is no human car for the
    // race view to follow.
    driver->RunCountdown(2);
    driver->StartRace();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        driver->Frame();
        EXPECT_TRUE(Finite(game.Camera()->ViewMatrix())) << "no car to follow leaves the camera where it was";
        driver->Tick();
    }
}

}  // namespace
