#pragma once
// Fixture of the race tests that draw the race's frames: the race fixture with the window and
// render servers of the headless frame harness beside the game's servers, so that the main window
// and the render command queue exist and each race frame the race driver runs reaches the
// recording device. It also makes the race camera set, which the track's camera set-up fills, and
// once the world runs shows the game's scene through the game's camera in the main target, as the
// race flow sets it up.

#include "engine/platform/main_target/main_target.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/scene/three_d_scene.h"
#include "game/race/camera_manager.h"
#include "host/d3d9/d3d9_host.h"
#include "tests/frame/headless_run.h"
#include "tests/race/race_test_fixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RaceFrameTest : public RaceTest {
protected:
    // The frame harness's window and render servers; the game fixture owns the message server,
    // the main target, the global objects and the resource manager. With `threaded`, also the
    // thread system, whose visualization thread then drains the render command queue.
    static std::vector<std::string> WindowAndRenderServers(bool threaded)
    {
        std::vector<std::string> servers = {"cLocalSettings", "cInputManager", "cWindowManagerWin32",
                                            "cRIPlatformWDX9", "c3DHub",        "cUISystem"};
        if (threaded)
            servers.push_back("cThreadSystem");
        return servers;
    }

    void StartFrameServers() override
    {
        d3d9_host::ResetHost();
        run.emplace(WindowAndRenderServers(threaded));
        std::string error;
        ASSERT_TRUE(run->Start(&error)) << error;
        ASSERT_TRUE(run->RunMainLoopPass());
        queue = cRC3DToRI::Current();
        ASSERT_NE(queue, nullptr);
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RaceTest::SetUp());
        cameras.reset(CameraManager::Create(StringHash(CameraManager::kName)));
        ASSERT_NE(cameras, nullptr);
    }
    void TearDown() override
    {
        target.SetScene(nullptr);
        for (auto& camera : target.PlayerCameras)
            camera = nullptr;
        RaceTest::TearDown();
        cameras.reset();
        run.reset();
    }

    // The main target shows the game's scene through the game's camera; call once the world runs.
    void ShowGameScene()
    {
        ASSERT_NE(game.Scene(), nullptr);
        ASSERT_NE(game.Camera(), nullptr);
        target.SetScene(game.Scene());
        target.PlayerCameras[0] = game.Camera();
    }

    bool threaded = false;   // set before SetUp: the frames go to the visualization thread
    std::optional<cHeadlessRun> run;
    std::unique_ptr<CameraManager> cameras;
    cRC3DToRI* queue = nullptr;
};
