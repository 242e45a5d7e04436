#include "engine/render/queue/visualization_thread.h"

#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/queue/queue_test_support.h"
#include "host/win32/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<DWORD> gExecutingThread{0};
std::atomic<bool> gGateOpen{true};

struct cGateRecord {
    uint32_t number;
};

// The calling thread's system id, which names it below /proc/self/task.
pid_t SystemThreadId()
{
    return pid_t(syscall(SYS_gettid));
}

std::atomic<pid_t> gDrainingSystemThread{0};   // the system id of the gate's thread

// Notes its thread and waits until the test opens the gate.
void ExecGate(cGateRecord& record)
{
    gDrainingSystemThread.store(SystemThreadId());
    gExecutingThread.store(GetCurrentThreadId());
    while (!gGateOpen.load())
        Sleep(0);
    gQueueLog.push_back("gate " + std::to_string(record.number));
}

constexpr auto kGate = MakeRICommand<cGateRecord, ExecGate>("ExecGate");

struct cPauseRecord {
    uint32_t microseconds;
};

// Holds the visualization thread for a while.
void ExecPause(cPauseRecord& record)
{
    std::this_thread::sleep_for(std::chrono::microseconds(record.microseconds));
}

constexpr auto kPause = MakeRICommand<cPauseRecord, ExecPause>("ExecPause");

// True when the thread is blocked ("S" in its stat line), as a sleeping thread is.
bool IsAsleep(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t state = line.rfind(')') + 2;
    return state < line.size() && line[state] == 'S';
}

// Opens the gate once the visualization thread has reached it and then the waiting thread has
// been seen asleep a few times in a row: by then it has given up yielding and sleeps, looking
// again only between short sleeps, until a wake-up comes.
std::thread OpenTheGateOnceAsleep(pid_t waiter)
{
    gExecutingThread = 0;
    gGateOpen = false;
    return std::thread([waiter] {
        while (gExecutingThread.load() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        for (int asleep = 0; asleep < 5;) {
            asleep = IsAsleep(waiter) ? asleep + 1 : 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        gGateOpen = true;
    });
}

// While it lives, each sleep of an engine thread's wait on the queue lasts until a wake-up ends
// it: a wait whose wake-up is lost then never ends (and the watchdog fails the test), instead of
// only looking again a few milliseconds later.
struct cSleepsEndOnlyByWakeUps {
    cSleepsEndOnlyByWakeUps() { cRC3DToRI::s_slotWaiterSleepMilliseconds = INFINITE; }
    ~cSleepsEndOnlyByWakeUps() { cRC3DToRI::s_slotWaiterSleepMilliseconds = cIdleBackOff::kIdleWaitMilliseconds; }
    cSleepsEndOnlyByWakeUps(const cSleepsEndOnlyByWakeUps&) = delete;
    cSleepsEndOnlyByWakeUps& operator=(const cSleepsEndOnlyByWakeUps&) = delete;
};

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

    cThreadSystem* system = new cThreadSystem();   // made before the watchdog (test_watchdog.h)
    cTestWatchdog watchdog;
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

// Each wait of the frame hand-off on an engine thread (the test's thread is the thread system's
// main thread) behind a command that holds the visualization thread: the waiter yields a few
// times, then sleeps until the visualization thread wakes it, having drained the queue or run the
// fence or frame marker waited for. Its sleeps end only by that wake-up here (they are short
// otherwise, so that a wake-up that never came would only make the wait look again).
TEST_F(VisualizationThread, EveryWaitOfTheHandOffSleepsUntilTheThreadWakesIt)
{
    cSleepsEndOnlyByWakeUps onlyWakeUps;
    MakeQueue();
    const pid_t self = SystemThreadId();
    struct cWait {
        const char* name;
        void (*wait)(cRC3DToRI& queue);
    };
    const cWait waits[] = {
        {"Flush", [](cRC3DToRI& queue) { queue.Flush(); }},
        {"EnqueueAndWait", [](cRC3DToRI& queue) { EXPECT_TRUE(queue.EnqueueAndWait(kLogged, 7u)); }},
        {"EnqueueFence", [](cRC3DToRI& queue) { EXPECT_TRUE(queue.EnqueueFence()); }},
        {"WaitForRenderThread",
         [](cRC3DToRI& queue) {
             queue.EnqueueFrameMarker();
             queue.WaitForRenderThread();
             EXPECT_EQ(queue.CompletedFrame(), queue.SubmittedFrames());
         }},
        {"RecoverDevice", [](cRC3DToRI& queue) { queue.RecoverDevice(); }},
    };
    for (const cWait& wait : waits) {
        SCOPED_TRACE(wait.name);
        std::thread opener = OpenTheGateOnceAsleep(self);
        queue->Enqueue(kGate, 1u);
        wait.wait(*queue);
        opener.join();
        queue->EnqueueEndOfBatch();
        queue->EnqueueFence();
        watchdog.Frame();
    }
    EXPECT_EQ(gQueueLog, (std::vector<std::string>{"gate 1", "Present (empty)", "gate 1", "command 7", "gate 1", "gate 1",
                                                   "gate 1", "RecoverLostDevice (empty)"}));
}

// Frames back to back, as the stepped clock runs them: the visualization thread drains each frame
// at once, or after one of its commands has held it past the waiter's yields. The waiter's sleeps
// end only by wake-ups here: a wake-up lost between the waiter's last look and its sleep would
// leave it asleep for good.
TEST_F(VisualizationThread, FramesBackToBackHandOverWithoutALostWakeUp)
{
    cSleepsEndOnlyByWakeUps onlyWakeUps;
    MakeQueue();
    constexpr uint32_t kFrames = 600;
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        queue->WaitForRenderThread();
        queue->EnqueueFrameMarker();
        if (frame % 3 == 0)
            queue->Enqueue(kPause, 500u);
        queue->Enqueue(kLogged, frame);
        if (frame % 2 == 0) {
            EXPECT_TRUE(queue->EnqueueFence());
        }
        queue->Flush();
        queue->EnqueueEndOfBatch();
        watchdog.Frame();
    }
    queue->WaitForRenderThread();
    EXPECT_EQ(queue->CompletedFrame(), kFrames);
    EXPECT_EQ(std::count(gQueueLog.begin(), gQueueLog.end(), "Present (empty)"), kFrames);
}

// Batches queued back to back, with nothing waiting on them: once the gate lets go, the
// visualization thread runs one batch after the other and never sleeps while batches pend (an
// idle sleep between batches would cost each batch a time-out that nothing ends early). The
// thread is seen asleep only when it is so in several looks in a row taken while batches still
// pended: the queue only empties meanwhile, so it pended at every look.
TEST_F(VisualizationThread, BatchesQueuedBackToBackRunWithoutAnIdleSleepBetweenThem)
{
    MakeQueue();
    gExecutingThread = 0;
    gGateOpen = false;
    queue->Enqueue(kGate, 0u);
    queue->EnqueueEndOfBatch();
    constexpr uint32_t kBatches = 400;
    for (uint32_t batch = 1; batch <= kBatches; ++batch) {
        queue->Enqueue(kLogged, batch);
        queue->EnqueueEndOfBatch();
    }
    while (gExecutingThread.load() == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const pid_t drainer = gDrainingSystemThread.load();
    gGateOpen = true;

    int asleepInARow = 0;
    int longestAsleep = 0;
    while (!queue->IsEmpty()) {
        const bool asleep = IsAsleep(drainer);
        if (queue->IsEmpty())
            break;
        asleepInARow = asleep ? asleepInARow + 1 : 0;
        longestAsleep = std::max(longestAsleep, asleepInARow);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_LT(longestAsleep, 5) << "asleep with batches pending";
    queue->Flush();
    ASSERT_EQ(gQueueLog.size(), kBatches + 2);
    EXPECT_EQ(gQueueLog[kBatches], "command " + std::to_string(kBatches));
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

namespace {

std::atomic<bool> gHeldBeforeFirstWait{false};
std::atomic<bool> gReleaseBeforeFirstWait{false};

// cThread's seam: holds the visualization thread between its start and its wait for the first
// wake until the test releases it.
void HoldVisualizationThreadBeforeItsFirstWait(cThread* thread)
{
    if (thread->GetClass() != cVisualizationThread::Class())
        return;
    gHeldBeforeFirstWait = true;
    SpinUntil([] { return gReleaseBeforeFirstWait.load(); });
}

}  // namespace

// Servers made and destroyed without the thread system's Init (a start that fails early, the
// stub-content tool): the thread exists but waits for its wake, also while it is still held
// between its start and that wait, so the queue drains inline: a fence (the 3D hub's shut-down)
// and the queue's destruction do not wait for a drainer that never comes. The thread system's
// shut-down then lets the thread go unwoken, and it ends once released; the Init instead wakes
// it where it is held, and once released it drains.
TEST(VisualizationThreadNotWoken, LeavesTheQueueSingleThreadedUntilTheThreadSystemInit)
{
    struct Case {
        const char* name;
        bool init;
    };
    const Case cases[] = {{"shut down without the Init", false}, {"the Init", true}};
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cTestQueuePlatform platform;
    cRIQueuePlatform::SetCurrent(&platform);
    cThread::s_beforeFirstWait = HoldVisualizationThreadBeforeItsFirstWait;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gHeldBeforeFirstWait = false;
        gReleaseBeforeFirstWait = false;
        auto* system = new cThreadSystem();
        cTestWatchdog watchdog;
        gQueueLog.clear();
        gGateOpen = true;
        cVisualizationThread* thread = cVisualizationThread::Current();
        ASSERT_NE(thread, nullptr) << "made by the thread system's constructor";
        thread->AddRef();
        ASSERT_TRUE(SpinUntil([] { return gHeldBeforeFirstWait.load(); })) << "the started thread reaches the seam";
        EXPECT_EQ(thread->Flags(), kThreadRunning | kThreadWaiting) << "held before its first wait";

        auto* queue = new (5) cRC3DToRI();
        EXPECT_TRUE(queue->IsSingleThreaded());
        queue->Enqueue(kGate, 1u);
        EXPECT_TRUE(queue->EnqueueFence());
        EXPECT_EQ(gExecutingThread.load(), GetCurrentThreadId()) << "executed inline by the fence";
        queue->Enqueue(kLogged, 2u);
        queue->Destroy();
        EXPECT_EQ(gQueueLog, (std::vector<std::string>{"gate 1", "command 2", "ReleaseDeviceObjects (empty)"}));
        watchdog.Frame();

        if (c.init) {
            system->Init();
            gReleaseBeforeFirstWait = true;
            queue = new (5) cRC3DToRI();
            EXPECT_FALSE(queue->IsSingleThreaded()) << "woken, the thread drains";
            queue->Enqueue(kGate, 3u);
            queue->Flush();
            EXPECT_EQ(gExecutingThread.load(), thread->Id());
            queue->Destroy();
        }
        system->Destroy();
        gReleaseBeforeFirstWait = true;   // without the Init, only now: let go unwoken while held
        EXPECT_TRUE(SpinUntil([thread] { return thread->Flags() == 0; })) << "the thread ends";
        thread->Release();
    }
    cThread::s_beforeFirstWait = nullptr;
    cRIQueuePlatform::SetCurrent(nullptr);
}
