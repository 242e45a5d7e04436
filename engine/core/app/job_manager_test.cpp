#include "engine/core/app/job_manager.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/core/reflection/class_registry.h"

namespace {

struct cSquareJob {
    int32_t input;
    int32_t* output;
};

void Square(cJobRecord* job)
{
    cSquareJob square;
    std::memcpy(&square, job->payload, sizeof(square));
    *square.output = square.input * square.input;
}

cJobRecord MakeSquareJob(int32_t input, int32_t* output)
{
    cJobRecord job{};
    job.function = Square;
    cSquareJob square{input, output};
    std::memcpy(job.payload, &square, sizeof(square));
    return job;
}

std::vector<uint32_t> gRunLog;

void LogNumber(cJobRecord* job)
{
    gRunLog.push_back(job->number);
}

cJobRecord MakeLogJob()
{
    cJobRecord job{};
    job.function = LogNumber;
    return job;
}

std::atomic<bool> gJobEntered{false};
std::atomic<bool> gJobReleased{false};

// Runs until the test releases it, past the workers' grace time at shut-down.
void HoldUntilReleased(cJobRecord*)
{
    gJobEntered = true;
    SpinUntil([] { return gJobReleased.load(); });
}

// Holds the first worker that comes by, right before its manager call, until released. The
// release is relaxed so that it orders nothing: a sanitizer then sees any use of a manager
// freed meanwhile.
std::atomic<bool> gHoldNextWorker{false};
std::atomic<bool> gWorkerHeld{false};
std::atomic<bool> gHeldWorkerReleased{false};

void HoldNextWorker()
{
    bool hold = true;
    if (!gHoldNextWorker.compare_exchange_strong(hold, false))
        return;
    gWorkerHeld.store(true);
    SpinUntil([] { return gHeldWorkerReleased.load(std::memory_order_relaxed); });
}

// A thread system with its two workers; destroyed at the end also when a test fails early.
class JobManager : public ::testing::Test {
protected:
    // The common Init reaches the job manager through the finalised class registry.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void SetUp() override { system->Init(); }
    void TearDown() override
    {
        gJobReleased = true;
        if (system != nullptr)
            DestroySystem();
    }
    void DestroySystem()
    {
        system->Destroy();
        system = nullptr;
    }

    cThreadSystem* system = new cThreadSystem();
};

TEST_F(JobManager, JobsQueuedAndWaitedForGiveTheirResults)
{
    cJobManager* manager = cJobManager::Current();
    ASSERT_EQ(manager, system->JobManager());

    constexpr int32_t kJobs = 200;
    std::vector<int32_t> results(kJobs, -1);
    std::vector<uint32_t> numbers;
    for (int32_t i = 0; i < kJobs; ++i)
        numbers.push_back(manager->AddJob(MakeSquareJob(i, &results[i])));
    for (uint32_t number : numbers)
        manager->WaitForJob(number);
    for (int32_t i = 0; i < kJobs; ++i) {
        EXPECT_EQ(results[i], i * i) << "job " << i;
        EXPECT_TRUE(manager->IsJobDone(numbers[i]));
    }
    DestroySystem();
    EXPECT_EQ(cJobManager::Current(), nullptr);
}

// The job manager is gone once the thread system is; a worker let go in the middle of a job
// must not report the job to it when the job ends.
TEST_F(JobManager, WorkerStillInAJobAtShutDownLeavesTheGoneManagerAlone)
{
    gJobEntered = false;
    gJobReleased = false;
    cJobRecord job{};
    job.function = HoldUntilReleased;
    cJobManager::Current()->AddJob(job);
    ASSERT_TRUE(SpinUntil([] { return gJobEntered.load(); }));
    std::vector<cJobThread*> workers;
    for (int32_t i = 0; i < system->JobManager()->Workers().Count(); ++i) {
        workers.push_back(system->JobManager()->Workers()[i]);
        workers.back()->AddRef();
    }

    DestroySystem();
    gJobReleased = true;
    for (cJobThread* worker : workers) {
        EXPECT_TRUE(SpinUntil([worker] { return worker->Flags() == 0; })) << "the worker ends after its job";
        worker->Release();
    }
}

// A worker held between its stop check and its manager call past the grace time: the
// shut-down waits for that call instead of deleting the manager under it, and the worker
// then leaves without another call.
TEST_F(JobManager, ShutDownWaitsForAWorkerInItsManagerCall)
{
    gWorkerHeld = false;
    gHeldWorkerReleased = false;
    gHoldNextWorker = true;
    cJobThread::s_beforeManagerCall = HoldNextWorker;
    int32_t square = 0;
    system->JobManager()->AddJob(MakeSquareJob(3, &square));   // wakes an idle worker
    ASSERT_TRUE(SpinUntil([] { return gWorkerHeld.load(); }));
    std::vector<cJobThread*> workers;
    for (int32_t i = 0; i < system->JobManager()->Workers().Count(); ++i) {
        workers.push_back(system->JobManager()->Workers()[i]);
        workers.back()->AddRef();
    }

    std::atomic<bool> destroyed{false};
    std::thread shutDown([this, &destroyed] {
        system->Destroy();
        destroyed.store(true, std::memory_order_relaxed);
    });
    const bool destroyedWhileHeld =
        SpinUntil([&destroyed] { return destroyed.load(std::memory_order_relaxed); }, 1000);
    gHeldWorkerReleased.store(true, std::memory_order_relaxed);
    shutDown.join();
    system = nullptr;
    cJobThread::s_beforeManagerCall = nullptr;
    EXPECT_FALSE(destroyedWhileHeld) << "the shut-down waits for the call";
    for (cJobThread* worker : workers) {
        EXPECT_TRUE(SpinUntil([worker] { return worker->Flags() == 0; })) << "the worker ends";
        worker->Release();
    }
}

// A manager without workers: jobs run only when taken or waited for.
class JobQueue : public ::testing::Test {
protected:
    void SetUp() override { gRunLog.clear(); }
    void TearDown() override { manager->Destroy(); }
    cJobManager* manager = new cJobManager();
};

TEST_F(JobQueue, JobIsDoneOnlyWhenNeitherQueuedNorRunning)
{
    EXPECT_EQ(manager->AddJob(MakeLogJob()), 1u) << "numbers start at 1";
    EXPECT_EQ(manager->AddJob(MakeLogJob()), 2u);
    EXPECT_EQ(manager->AddJob(MakeLogJob()), 3u);
    cJobRecord first;
    cJobRecord second;
    ASSERT_TRUE(manager->TryTakeJob(&first));
    ASSERT_TRUE(manager->TryTakeJob(&second));
    EXPECT_EQ(first.number, 1u) << "oldest first";
    manager->FinishJob(1);

    struct Case {
        uint32_t number;
        bool done;
        const char* why;
    };
    const Case cases[] = {
        {1, true, "finished while others are queued"},
        {2, false, "taken, not finished"},
        {3, false, "queued"},
        {4, true, "never issued counts as done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->IsJobDone(c.number), c.done) << c.why;
    manager->FinishJob(2);
    manager->WaitForJob(3);
}

TEST_F(JobQueue, JobNumbersWrapAndWrappedNumbersStillCountAsQueued)
{
    manager->SetLastJobNumber(4294967294u);
    EXPECT_EQ(manager->AddJob(MakeLogJob()), 4294967295u);
    EXPECT_EQ(manager->AddJob(MakeLogJob()), 0u);
    struct Case {
        uint32_t number;
        bool done;
        const char* why;
    };
    const Case cases[] = {
        {4294967295u, false, "the oldest queued"},
        {0, false, "issued after the wrap, inside the wrapped range"},
        {5, true, "outside the wrapped range"},
        {4294967290u, true, "before the oldest"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->IsJobDone(c.number), c.done) << c.why;
    manager->WaitForJob(0);
    EXPECT_EQ(gRunLog, (std::vector<uint32_t>{4294967295u, 0}));
}

TEST_F(JobQueue, WaitingRunsQueuedJobsOnTheCallerUpToTheOneAwaited)
{
    for (int i = 0; i < 3; ++i)
        manager->AddJob(MakeLogJob());
    manager->WaitForJob(2);
    EXPECT_EQ(gRunLog, (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(manager->IsJobDone(3));
    manager->WaitForJob(3);
}

TEST_F(JobQueue, JobFindingTheRingFullRunsAtOnceWithoutLosingQueuedJobs)
{
    for (int32_t i = 0; i < cJobManager::kRingSize; ++i)
        manager->AddJob(MakeLogJob());
    EXPECT_TRUE(gRunLog.empty());
    uint32_t extra = manager->AddJob(MakeLogJob());
    EXPECT_EQ(gRunLog, (std::vector<uint32_t>{extra})) << "ran on the caller";
    manager->WaitForJob(extra);
    ASSERT_EQ(gRunLog.size(), static_cast<size_t>(cJobManager::kRingSize + 1));
    for (int32_t i = 0; i < cJobManager::kRingSize; ++i)
        EXPECT_EQ(gRunLog[i + 1], static_cast<uint32_t>(i + 1)) << "queued jobs kept in order";
}

}  // namespace
