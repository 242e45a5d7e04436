/*
 * Tests the 3D hub: the fourteen server properties it declares, which servers its construction
 * makes, the render-queue commands that Init, Update and Shutdown produce, and its teardown. Each
 * test that makes a hub creates it through the class registry, marks it member-owned, starts the
 * queue's journal so executed command names are recorded, and compares those names with the
 * expected list. The hub, its queue and its shader manager are reached through Current globals, so
 * every such test ends with Shutdown and then Destroy, which leaves those globals cleared for the
 * next test.
 */
#include "engine/scene/hub/three_d_hub.h"

#include "engine/core/app/stub.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/programs/shader_manager.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/queue/test_watchdog.h"
#include "engine/render/queue/visualization_thread.h"
#include "engine/scene/base/font_manager.h"
#include "engine/scene/node/changed_node_list.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The hub tells material resources from others by class (IsA), which needs the finalised
// registry, as every run has it by the time the hub initialises.
class ThreeDHub : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

TEST_F(ThreeDHub, PropertiesAreTheFourteenServersInRegistrationOrderWithTheirFlags)
{
    // One row per declared property, where server is whether the 0x40 flag bit must be set on it.
    struct Expected {
        const char* name;
        bool server;
    };
    // Row i must match declared property i, so this table pins both the names and the order in
    // which they were registered.
    const Expected expected[] = {
        {"3DEngine", true},    {"StorageTypeServer", true}, {"StoragePropertyTable", true},
        {"2DRender", true},    {"3DRenderer", false},       {"3DDebugRenderer", true},
        {"3DToRI", true},      {"LayerSystem", true},       {"ShaderManager", true},
        {"ShaderConstServer", true}, {"FontManager", false}, {"DebugProperties", false},
        {"GFxPlayer", true},   {"RI2DBridge", true},
    };
    // Declared() holds only the properties c3DHub declares itself, so the count does not depend on
    // any base class.
    const auto& properties = c3DHub::Class()->Properties().Declared();
    // ASSERT rather than EXPECT, so a short table stops the test before the loop indexes past the
    // end.
    ASSERT_EQ(properties.Count(), 14);
    for (int32_t i = 0; i < 14; ++i) {
        const cProperty* property = properties[i];
        EXPECT_EQ(property->Name(), cString(expected[i].name));
        // Both bits of the mask must be set on every property, whatever its server column says.
        EXPECT_EQ(property->Flags() & 0x140000u, 0x140000u) << expected[i].name;
        EXPECT_EQ((property->Flags() & 0x40u) != 0, expected[i].server) << expected[i].name;
    }
}

TEST_F(ThreeDHub, MakesTheServersThatHaveFactoriesAndTakesThemDownWithTheQueueEmptied)
{
    // The hub is made through the registry as the engine makes it, so its constructor builds the
    // queue and the members before any check runs.
    c3DHub* hub = static_cast<c3DHub*>(cClassRecord::CreateInstance(c3DHub::Class(), 5));
    ASSERT_NE(hub, nullptr);
    hub->MarkMemberOwned();
    EXPECT_EQ(c3DHub::Current(), hub);
    cRC3DToRI* queue = hub->Queue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(cRC3DToRI::Current(), queue) << "the queue is made first";
    EXPECT_NE(dynamic_cast<cFontManager*>(hub->Member(c3DHub::kFontManager)), nullptr);
    EXPECT_EQ(hub->Member(c3DHub::kFontManager)->RefCount(), -1) << "owned members";
    // Members with no factory are left null by the constructor rather than failing it, as the next
    // check shows for the engine slot.
    EXPECT_EQ(hub->Member(c3DHub::kGFxPlayer), nullptr);
    EXPECT_EQ(hub->Member(c3DHub::k3DEngine), nullptr) << "no factory yet: the member stays null";
    auto* shaders = dynamic_cast<cRIShaderManagerDX9*>(hub->Member(c3DHub::kShaderManager));
    ASSERT_NE(shaders, nullptr) << "the Direct3D 9 shader manager";
    EXPECT_EQ(cRIShaderManagerDX9::Current(), shaders);

    // The journal records only commands executed after Start, so construction-time commands are
    // excluded from the lists below.
    queue->Journal().Start();
    hub->Init();
    // Both commands have already run by the time Init returns, leaving nothing queued.
    EXPECT_TRUE(queue->IsEmpty()) << "the precompilation is synchronous";
    const std::vector<std::string> afterInit = {"cRC3DToRI::ExecAdoptDeviceThread", "cRC3DToRI::ExecPrecompileShaders"};
    EXPECT_EQ(queue->Journal().Commands(), afterInit);

    hub->Shutdown();
    EXPECT_TRUE(queue->IsEmpty());
    const std::vector<std::string> commands = queue->Journal().Commands();
    // Only presence is checked, so other shutdown commands may come before or after it.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecReleaseBridgeObjects"), commands.end())
        << "the bridge drops its render objects before it goes";
    EXPECT_EQ(hub->Member(c3DHub::kFontManager), nullptr);
    EXPECT_EQ(hub->Member(c3DHub::kShaderManager), nullptr);
    EXPECT_EQ(cRIShaderManagerDX9::Current(), nullptr);
    // Shutdown clears the members but keeps the queue, so Destroy is still required to clear the
    // Current pointers checked below.
    EXPECT_EQ(hub->Queue(), queue) << "the queue stays until destruction";

    hub->Destroy();
    EXPECT_EQ(c3DHub::Current(), nullptr);
    EXPECT_EQ(cRC3DToRI::Current(), nullptr);
}

TEST_F(ThreeDHub, EachFramesUpdateSendsTheChangedNodes)
{
    c3DHub* hub = static_cast<c3DHub*>(cClassRecord::CreateInstance(c3DHub::Class(), 5));
    ASSERT_NE(hub, nullptr);
    hub->MarkMemberOwned();
    // The list lives on this test's stack and is made current so node changes are recorded in it;
    // it must be detached before the test returns.
    c3DChangedNodeList changed;
    c3DChangedNodeList::SetCurrent(&changed);
    auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 5));
    ASSERT_NE(node, nullptr);
    node->AddRef();
    node->Init();
    // Setting element [0][3] to 2 moves the node by 2 on x, which makes the local matrix differ
    // from the identity it started with and so puts the node on the changed list.
    mat4x3 moved = kMat4x3Identity;
    moved.m[0][3] = 2.0f;
    node->SetLocalMatrix(moved);
    // Guards the premise: without a recorded change, the Update checks below would prove nothing.
    ASSERT_GT(changed.Count(), 0);

    hub->Queue()->Journal().Start();
    // Update takes every node off the changed list and queues a world matrix for each.
    hub->Update();
    EXPECT_EQ(changed.Count(), 0);
    const std::vector<std::string> commands = hub->Queue()->Journal().Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecSetNodeWorldMatrix"), commands.end());
    // With the list now empty, a second Update must add no commands, so the journal length stays
    // the same.
    hub->Update();
    EXPECT_EQ(hub->Queue()->Journal().Commands().size(), commands.size()) << "nothing changed since";

    // Cleared before the node is released and before the stack list goes out of scope, so no
    // global pointer is left pointing at it.
    c3DChangedNodeList::SetCurrent(nullptr);
    node->Release();
    hub->Shutdown();
    hub->Destroy();
}

TEST_F(ThreeDHub, InitQueuesTheShaderPrecompilationOnlyWhenTheApplicationIsNotQuitting)
{
    struct Case {
        bool quitting;
        std::vector<std::string> commands;
    };
    // The only difference between the cases is the missing precompile command when a quit has been
    // requested; the device thread is adopted either way.
    const Case cases[] = {
        {false, {"cRC3DToRI::ExecAdoptDeviceThread", "cRC3DToRI::ExecPrecompileShaders"}},
        {true, {"cRC3DToRI::ExecAdoptDeviceThread"}},
    };
    for (const Case& c : cases) {
        // A fresh stub for each case, so a quit requested in one case does not carry over to the
        // next.
        cStub application;
        if (c.quitting)
            application.RequestQuit();
        c3DHub* hub = static_cast<c3DHub*>(cClassRecord::CreateInstance(c3DHub::Class(), 5));
        ASSERT_NE(hub, nullptr);
        hub->MarkMemberOwned();
        cRC3DToRI* queue = hub->Queue();
        ASSERT_NE(queue, nullptr);
        queue->Journal().Start();
        hub->Init();
        // Streaming the flag labels which case failed, since both cases run inside one test.
        EXPECT_EQ(queue->Journal().Commands(), c.commands) << "quitting " << c.quitting;
        hub->Shutdown();
        hub->Destroy();
    }
}

// The stub-content tool and a start that fails early make and destroy the servers without the
// thread system's Init: the visualization thread never drains, so the queue runs inline.
TEST_F(ThreeDHub, AHubNeverInitialisedIsTakenDownWhileTheVisualizationThreadWaitsForItsWake)
{
    auto* threads = new cThreadSystem();   // made before the watchdog (test_watchdog.h)
    cTestWatchdog watchdog;
    // Constructing the thread system alone makes a visualization thread current, without Init
    // being called.
    ASSERT_NE(cVisualizationThread::Current(), nullptr);
    c3DHub* hub = static_cast<c3DHub*>(cClassRecord::CreateInstance(c3DHub::Class(), 5));
    ASSERT_NE(hub, nullptr);
    hub->MarkMemberOwned();
    ASSERT_NE(hub->Queue(), nullptr) << "the constructor makes the servers";
    hub->Shutdown();
    hub->Destroy();
    EXPECT_EQ(cRC3DToRI::Current(), nullptr);
    // The thread system goes last, after the hub has destroyed its queue and cleared the current
    // queue pointer.
    threads->Destroy();
}

namespace {

// Names the hub asked for, in call order; file-scope so the plain function pointer below can reach
// it.
std::vector<std::string> g_materialsAskedFor;

// Stands in as the material maker and returns null, so nothing is built and only the request order
// is observed.
cObject* RecordMaterialRequest(const cString& name)
{
    g_materialsAskedFor.emplace_back(name.CStr());
    return nullptr;
}

}  // namespace

TEST_F(ThreeDHub, InitAsksEveryLoadedMaterialResourceForItsMaterialInListOrder)
{
    cStub application;
    cResourceManager resources;
    // Two .mat names surround a non-material name, so the check shows both that plain resources
    // are skipped and that list order is kept.
    for (const char* name : {"cars/body.mat", "cars/body.psts", "system/error.mat"}) {
        // The type depends only on the suffix: .mat gives a cMaterialResource, any other name
        // gives a plain cResource.
        const bool material = std::string(name).ends_with(".mat");
        cResource* resource = material ? new cMaterialResource : new cResource;
        resource->SetName(cString(name));
        resources.AddResource(resource);
    }
    SetMaterialMaker(RecordMaterialRequest);
    // Cleared after the maker is installed and before the hub exists, so only requests made during
    // this test are recorded.
    g_materialsAskedFor.clear();
    c3DHub* hub = static_cast<c3DHub*>(cClassRecord::CreateInstance(c3DHub::Class(), 5));
    ASSERT_NE(hub, nullptr);
    hub->MarkMemberOwned();
    hub->Init();
    // The maker is reset before any assertion, so a failed check does not leave the recording hook
    // installed for later tests.
    SetMaterialMaker(nullptr);
    // The .psts entry is absent because it is not a material resource, and the two material names
    // appear in the order they were added.
    EXPECT_EQ(g_materialsAskedFor, (std::vector<std::string>{"cars/body.mat", "system/error.mat"}));
    hub->Shutdown();
    hub->Destroy();
}
