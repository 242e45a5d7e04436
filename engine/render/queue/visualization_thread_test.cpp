#include "engine/render/queue/visualization_thread.h"

#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/queue/queue_test_support.h"
#include "host/win32/threads.h"

#include <atomic>
#include <thread>

namespace {

std::atomic<DWORD> gExecutingThread{0};
std::atomic<bool> gGateOpen{true};

struct cGateRecord {
    uint32_t number;
};

// Notes its thread and waits until the test opens the gate.
void ExecGate(cGateRecord& record)
{
    gExecutingThread.store(GetCurrentThreadId());
    while (!gGateOpen.load())
        Sleep(0);
    gQueueLog.push_back("gate " + std::to_string(record.number));
}

constexpr auto kGate = MakeRICommand<cGateRecord, ExecGate>("ExecGate");

}  // namespace

// A thread system (which starts the visualization thread) and, once a test asks, a queue.
class VisualizationThread : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void SetUp() override
    {
        gQueueLog.clear();
        gCorruptRecords = 0;
        gGateOpen = true;
        cRIQueuePlatform::SetCurrent(&m_platform);
        system = new cThreadSystem();
        system->Init();
        thread = cVisualizationThread::Current();
        ASSERT_NE(thread, nullptr);
    }
    void TearDown() override
    {
        gGateOpen = true;
        DestroyQueue();
        if (system != nullptr)
            system->Destroy();
        cRIQueuePlatform::SetCurrent(nullptr);
    }
    void MakeQueue() { queue = new (5) cRC3DToRI(); }
    void DestroyQueue()
    {
        if (queue != nullptr)
            queue->Destroy();
        queue = nullptr;
    }

    cTestWatchdog watchdog;
    cThreadSystem* system = nullptr;
    cVisualizationThread* thread = nullptr;
    cRC3DToRI* queue = nullptr;

private:
    cTestQueuePlatform m_platform;
};

TEST_F(VisualizationThread, ThreadSystemStartsItOnIdealProcessorOneWithExactlyOneRIJob)
{
    int32_t found = 0;
    for (int32_t i = 0; i < system->Threads().Count(); ++i)
        found += system->Threads()[i] == thread ? 1 : 0;
    EXPECT_EQ(found, 1);
    EXPECT_NE(thread->Flags() & kThreadRunning, 0u);
    EXPECT_EQ(cVisualizationThread::Class()->Attributes().GetValue(kClassAttrIdealProcessor, -1), 1);
    ASSERT_EQ(thread->Jobs().GetInstances().Count(), 1);
    EXPECT_EQ(thread->Jobs().GetInstances()[0]->GetClass(), cRIJob::Class()) << "the base job class is never instantiated";
}

TEST_F(VisualizationThread, WithoutAQueueItOnlyYieldsThenDrainsTheQueueOnceOneExists)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(thread->Flags() & kThreadRunning, 0u) << "still running, not blocked";

    MakeQueue();
    EXPECT_FALSE(queue->IsSingleThreaded());
    queue->Enqueue(kGate, 1u);
    queue->Flush();
    EXPECT_EQ(gExecutingThread.load(), thread->Id()) << "executed on the visualization thread";
    EXPECT_EQ(gQueueLog, (std::vector<std::string>{"gate 1", "Present (empty)"}));
}

TEST_F(VisualizationThread, IdleThreadEndsByItselfWhenStopped)
{
    thread->AddRef();
    system->Destroy();
    system = nullptr;
    while (thread->Flags() != 0)
        Sleep(0);   // an idle thread is never blocked: it ends by itself (the watchdog fails a hang)
    thread->Release();
    EXPECT_EQ(cVisualizationThread::Current(), nullptr) << "its destruction clears the current thread";
}

TEST_F(VisualizationThread, FramesArePacedByMarkersAndPresentedOnlyWhenTheQueueIsEmpty)
{
    MakeQueue();
    constexpr uint32_t kFrames = 20;
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        queue->WaitForRenderThread();
        EXPECT_EQ(queue->CompletedFrame(), frame - 1);
        queue->EnqueueFrameMarker();
        queue->Enqueue(kLogged, frame);
        queue->Flush();
        queue->EnqueueEndOfBatch();
        watchdog.Frame();
    }
    queue->WaitForRenderThread();
    EXPECT_EQ(queue->CompletedFrame(), kFrames);
    ASSERT_EQ(gQueueLog.size(), 2 * kFrames);
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        EXPECT_EQ(gQueueLog[2 * (frame - 1)], "command " + std::to_string(frame));
        EXPECT_EQ(gQueueLog[2 * (frame - 1) + 1], "Present (empty)");
    }
}

TEST_F(VisualizationThread, WaitForRenderThreadWaitsUntilTheLatestMarkerHasRun)
{
    MakeQueue();
    gGateOpen = false;
    queue->Enqueue(kGate, 1u);
    queue->EnqueueFrameMarker();
    queue->EnqueueEndOfBatch();

    std::atomic<bool> returned{false};
    std::thread waiter([this, &returned] {
        queue->WaitForRenderThread();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load()) << "the marker waits behind the gate";
    EXPECT_EQ(queue->CompletedFrame(), 0u);
    gGateOpen = true;
    waiter.join();
    EXPECT_EQ(queue->CompletedFrame(), 1u);
}

TEST_F(VisualizationThread, FenceSynchronousCommandAndRecoveryWaitForTheThread)
{
    MakeQueue();
    queue->Enqueue(kLogged, 1u);
    EXPECT_TRUE(queue->EnqueueFence());
    EXPECT_EQ(gQueueLog.size(), 1u);
    EXPECT_TRUE(queue->EnqueueAndWait(kLogged, 2u));
    queue->Enqueue(kLogged, 3u);
    queue->RecoverDevice();
    queue->EnqueueEndOfBatch();
    EXPECT_EQ(gQueueLog, (std::vector<std::string>{"command 1", "command 2", "command 3", "RecoverLostDevice (empty)"}));
}

TEST_F(VisualizationThread, DestroyingTheQueueInAnOpenBatchRunsWhatPendsAndFreesTheThread)
{
    MakeQueue();
    gGateOpen = false;
    queue->Enqueue(kGate, 1u);
    queue->Enqueue(kLogged, 2u);
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gGateOpen = true;
    });
    DestroyQueue();
    opener.join();
    EXPECT_EQ(gQueueLog, (std::vector<std::string>{"gate 1", "command 2", "ReleaseDeviceObjects (empty)"}));

    MakeQueue();
    queue->Enqueue(kLogged, 3u);
    queue->Flush();
    EXPECT_EQ(gQueueLog.back(), "Present (empty)") << "the thread left the old queue's drain and serves the new one";
}

TEST(VisualizationThreadSeed, ThreadsMadeInTheSameSecondShareTheSeedOfThePackedLocalTime)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint32_t before = static_cast<uint32_t>(GetPackedLocalTime());
        auto* first = new (0) cVisualizationThread();
        auto* second = new (0) cVisualizationThread();
        const uint32_t after = static_cast<uint32_t>(GetPackedLocalTime());
        cRandom expected;
        expected.Seed(before);
        const bool sameSecond = before == after;
        if (sameSecond) {
            EXPECT_EQ(first->Random().Index(), cRandom::kStateSize) << "seeded: the first draw regenerates";
            for (int draw = 0; draw < 4; ++draw) {
                const uint32_t value = expected.Next();
                EXPECT_EQ(first->Random().Next(), value);
                EXPECT_EQ(second->Random().Next(), value);
            }
        }
        first->Destroy();
        second->Destroy();
        if (sameSecond)
            return;
    }
    ADD_FAILURE() << "every attempt crossed a second boundary";
}

// Servers made and destroyed without the thread system's Init (a start that fails early, the
// stub-content tool): the thread exists but waits for its wake, so the queue drains inline and
// its destruction does not wait for a drainer that never comes.
TEST(VisualizationThreadNotWoken, LeavesTheQueueSingleThreadedUntilTheThreadSystemInit)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cTestWatchdog watchdog;
    cTestQueuePlatform platform;
    cRIQueuePlatform::SetCurrent(&platform);
    gQueueLog.clear();
    gGateOpen = true;
    auto* system = new cThreadSystem();
    cVisualizationThread* thread = cVisualizationThread::Current();
    ASSERT_NE(thread, nullptr) << "made by the thread system's constructor";
    while ((thread->Flags() & kThreadWaiting) == 0)
        Sleep(0);   // the started thread settles into its wait for the wake

    auto* queue = new (5) cRC3DToRI();
    EXPECT_TRUE(queue->IsSingleThreaded());
    queue->Enqueue(kGate, 1u);
    queue->Destroy();
    EXPECT_EQ(gExecutingThread.load(), GetCurrentThreadId()) << "executed inline by the destruction";
    EXPECT_EQ(gQueueLog, (std::vector<std::string>{"gate 1", "ReleaseDeviceObjects (empty)"}));

    system->Init();
    queue = new (5) cRC3DToRI();
    EXPECT_FALSE(queue->IsSingleThreaded()) << "woken, the thread drains";
    queue->Enqueue(kGate, 2u);
    queue->Flush();
    EXPECT_EQ(gExecutingThread.load(), thread->Id());
    queue->Destroy();
    system->Destroy();
    cRIQueuePlatform::SetCurrent(nullptr);
}
