// The recording device driven through the render command queue: every device call is made by
// an executor, so on the visualization thread (or, single-threaded, on the test thread), and
// only Present and the release of the device objects run on the test thread, through the
// platform, once the queue is drained.

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/queue/queue_test_support.h"
#include "engine/render/queue/visualization_thread.h"
#include "host/d3d9/d3d9_test_device.h"

#include <thread>

namespace {

// The device and what the commands create on it; touched only by executors and, after a
// drain, by the platform.
struct cDeviceScene {
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    std::thread::id executingThread;
};

struct cSceneRecord {
    cDeviceScene* scene;
};

void ExecTakeDevice(cSceneRecord& record)
{
    record.scene->executingThread = std::this_thread::get_id();
    d3d9_host::SetDeviceThread(record.scene->device, record.scene->executingThread);
}

void ExecCreateObjects(cSceneRecord& record)
{
    cDeviceScene& scene = *record.scene;
    scene.device->CreateVertexBuffer(36, 0, 0, D3DPOOL_MANAGED, &scene.vertices, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    scene.device->CreateVertexDeclaration(elements, &scene.declaration);
}

void ExecBeginScene(cSceneRecord& record)
{
    record.scene->device->BeginScene();
    record.scene->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
}

void ExecDrawTriangle(cSceneRecord& record)
{
    cDeviceScene& scene = *record.scene;
    scene.device->SetVertexDeclaration(scene.declaration);
    scene.device->SetStreamSource(0, scene.vertices, 0, 12);
    scene.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
}

void ExecEndScene(cSceneRecord& record)
{
    record.scene->device->EndScene();
}

constexpr auto kTakeDevice = MakeRICommand<cSceneRecord, ExecTakeDevice>("ExecTakeDevice");
constexpr auto kCreateObjects = MakeRICommand<cSceneRecord, ExecCreateObjects>("ExecCreateObjects");
constexpr auto kBeginScene = MakeRICommand<cSceneRecord, ExecBeginScene>("ExecBeginScene");
constexpr auto kDrawTriangle = MakeRICommand<cSceneRecord, ExecDrawTriangle>("ExecDrawTriangle");
constexpr auto kEndScene = MakeRICommand<cSceneRecord, ExecEndScene>("ExecEndScene");

// Presents and releases on the calling thread, borrowing the device from its owner.
class cDevicePlatform : public cRIQueuePlatform {
public:
    explicit cDevicePlatform(cDeviceScene& scene) : m_scene(scene) {}

    void Present() override { m_scene.device->Present(nullptr, nullptr, nullptr, nullptr); }
    void RecoverLostDevice() override {}
    void ReleaseDeviceObjects() override
    {
        d3d9_host::cDeviceLoan loan(m_scene.device);
        m_scene.vertices->Release();
        m_scene.declaration->Release();
    }

private:
    cDeviceScene& m_scene;
};

// The device test fixture's strict device, with a queue, the device platform and, for
// parameter true, a thread system and so a visualization thread.
class QueueWithDevice : public D3D9DeviceTest, public ::testing::WithParamInterface<bool> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void SetUp() override
    {
        D3D9DeviceTest::SetUp();
        m_scene.device = m_device;
        cRIQueuePlatform::SetCurrent(&m_platform);
        if (m_threads != nullptr)
            m_threads->Init();
        queue = new (5) cRC3DToRI();
        ASSERT_EQ(queue->IsSingleThreaded(), !GetParam());
    }
    void TearDown() override
    {
        if (queue != nullptr)
            queue->Destroy();
        if (m_threads != nullptr) {
            m_threads->Destroy();
            // The stopped visualization thread ends, and unregisters, on its own time: the next
            // test's queue must not take it for one that still drains.
            while (cVisualizationThread::Current() != nullptr)
                std::this_thread::yield();
        }
        cRIQueuePlatform::SetCurrent(nullptr);
        d3d9_host::SetDeviceThread(m_device, std::this_thread::get_id());
        D3D9DeviceTest::TearDown();
    }

    // Made before the watchdog (test_watchdog.h).
    cThreadSystem* m_threads = GetParam() ? new cThreadSystem() : nullptr;
    cTestWatchdog watchdog;
    cRC3DToRI* queue = nullptr;
    cDeviceScene m_scene;

private:
    cDevicePlatform m_platform{m_scene};
};

TEST_P(QueueWithDevice, QueuedCommandsMakeTheDeviceCallsOnTheDrainingThreadAndPresentAfterTheDrain)
{
    queue->EnqueueAndWait(kTakeDevice, &m_scene);
    const std::thread::id drainingThread = m_scene.executingThread;
    EXPECT_EQ(drainingThread == std::this_thread::get_id(), !GetParam())
        << "the visualization thread drains, or single-threaded the test thread";
    queue->EnqueueAndWait(kCreateObjects, &m_scene);
    d3d9_host::ClearJournal();

    constexpr int kFrames = 3;
    for (int frame = 0; frame < kFrames; ++frame) {
        queue->WaitForRenderThread();
        queue->EnqueueFrameMarker();
        queue->Enqueue(kBeginScene, &m_scene);
        queue->Enqueue(kDrawTriangle, &m_scene);
        queue->Enqueue(kEndScene, &m_scene);
        queue->Flush();
        queue->EnqueueEndOfBatch();
        watchdog.Frame();
    }

    EXPECT_EQ(d3d9_host::DrawCount(), size_t(kFrames));
    EXPECT_TRUE(d3d9_host::Errors().empty()) << d3d9_host::Errors().front();
    const std::vector<std::string> frameCalls = {"BeginScene", "Clear", "SetVertexDeclaration", "SetStreamSource",
                                                 "DrawPrimitive", "EndScene", "Present"};
    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    ASSERT_EQ(journal.size(), frameCalls.size() * kFrames);
    for (size_t i = 0; i < journal.size(); ++i) {
        const d3d9_host::cJournalEntry& entry = journal[i];
        EXPECT_EQ(entry.call, frameCalls[i % frameCalls.size()]);
        const bool present = entry.call == "Present";
        EXPECT_EQ(entry.thread, present ? std::this_thread::get_id() : drainingThread) << entry.call;
        EXPECT_FALSE(entry.foreign) << entry.call;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, QueueWithDevice, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVisualizationThread" : "SingleThreaded";
                         });

}  // namespace
