#pragma once
// The base of the headless frame tests that play effects: a run of the frame servers with the
// effect server, the frame package mounted, and a mesh scene shown by the main window and the
// main target's game camera. Single-threaded, on the recording device.

#include "tests/frame/frame_package.h"
#include "tests/frame/frame_scene.h"
#include "tests/frame/headless_run.h"

#include "engine/effects/effect_server.h"
#include "engine/platform/main_target/main_target.h"
#include "host/d3d9/d3d9_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class EffectSceneFrame : public testing::Test {
protected:
    void SetUp() override
    {
        d3d9_host::ResetHost();
        std::vector<std::string> servers = FrameServers(false);
        servers.push_back("cEffectServer");
        run.emplace(servers);
        run->WriteExport(kFramePackageName, FramePackageBytes());
        std::string error;
        ASSERT_TRUE(run->Start(&error)) << error;
        queue = cRC3DToRI::Current();
        ASSERT_NE(queue, nullptr);
        ASSERT_TRUE(queue->IsSingleThreaded());
        ASSERT_TRUE(MountFramePackage(*cResourceManager::Instance()));
        window = cWindowManager::Instance()->GetMainWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->Context(), nullptr);
        effects = cEffectServer::Instance();
        ASSERT_NE(effects, nullptr);
        scene.emplace(*c3DEngine::Current());
        window->SetScene(scene->scene);
        window->SetView(scene->camera);
        cMainTarget::Instance()->SetScene(scene->scene);
        cMainTarget::Instance()->SetGameCamera(scene->camera);
    }
    // Derived fixtures release what they made, then call this.
    void TearDown() override
    {
        if (cMainTarget* target = cMainTarget::Instance()) {
            target->SetScene(nullptr);
            target->SetGameCamera(nullptr);
        }
        if (window != nullptr) {
            window->SetScene(nullptr);
            window->SetView(nullptr);
        }
        scene.reset();
        run.reset();
    }

    std::optional<cHeadlessRun> run;
    cRC3DToRI* queue = nullptr;
    cWindow* window = nullptr;
    cEffectServer* effects = nullptr;
    std::optional<cMeshScene> scene;
};
