/*
 * GoogleTest checks for the thread system. Test classes registered here add two leaf application
 * threads (A and B under cTestAppThread), each given one cTestJob, so every cThreadSystem built in
 * this program starts both. A probe thread class serves StartThread, and a seam can hold it before
 * its first wait. Globals carry observations from those threads back to the test bodies; each test
 * resets the globals it reads, and the fixture's TearDown lets held threads go and destroys any
 * system a failed test left behind.
 */
#include "engine/core/app/thread_system.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/app/application_thread.h"
#include "engine/core/app/job_manager.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"

// Test threads. The thread system starts one thread of each application-thread class below
// at its construction, so these run in every thread system of this program.

namespace {

// Counts job steps across both application threads; zero before Init shows that no thread has been
// woken.
std::atomic<int> gSteps{0};
std::atomic<bool> gHoldSteps{false};    // while set, steps ignore stop requests
// Reaches 2 once each application thread is held inside a step.
std::atomic<int> gHoldingSteps{0};
// Increased by the test thread destructor, so it shows when thread objects really die.
std::atomic<int> gAppThreadsDestroyed{0};

// Guards the stop log and the first-stop flag, which RequestStop writes.
std::mutex gStopLogLock;
std::vector<std::string> gStopLog;
// Recorded at the first logged stop request: true when the job manager was already gone by then.
std::atomic<bool> gWorkersGoneAtFirstStop{false};

std::atomic<bool> gProbeRan{false};
// The current thread as seen from inside the probe's body.
std::atomic<cThread*> gProbeCurrent{nullptr};

// Set by the seam to the probe it holds; the test spins on it.
std::atomic<cThread*> gHeldProbe{nullptr};
std::atomic<bool> gReleaseProbe{false};

}  // namespace

// The base class of the test threads' jobs; its one leaf class is the job.
class cTestJobBase : public cApplicationJob {
    // Registered without a factory, so only its leaf cTestJob gets an instance on each thread.
    BRISOLT_CLASS(cTestJobBase, cApplicationJob);
};
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cTestJobBase);

class cTestJob : public cTestJobBase {
    BRISOLT_CLASS(cTestJob, cTestJobBase);

public:
    // While gHoldSteps is set, the step spins here without looking at stop requests; SpinUntil
    // gives up after its 20-second time-out.
    bool Step() override
    {
        gSteps.fetch_add(1);
        if (gHoldSteps.load()) {
            gHoldingSteps.fetch_add(1);
            SpinUntil([] { return !gHoldSteps.load(); });
        }
        return false;
    }
};
BRISOLT_REGISTER_CLASS(cTestJob);

// Has a factory but is not a leaf, so the thread system starts only its subclasses A and B.
class cTestAppThread : public cApplicationThread {
    BRISOLT_CLASS(cTestAppThread, cApplicationThread);

public:
    cTestAppThread() { SetJobClass(cTestJobBase::Class()); }
    ~cTestAppThread() override { gAppThreadsDestroyed.fetch_add(1); }
    // The name is logged before the base request, so the log order is the order in which
    // StopThreads asks.
    void RequestStop() override
    {
        {
            std::lock_guard<std::mutex> guard(gStopLogLock);
            // Only the first request records whether cJobManager::Current() is already null.
            if (gStopLog.empty())
                gWorkersGoneAtFirstStop = cJobManager::Current() == nullptr;
            gStopLog.push_back(GetClass()->Name());
        }
        cApplicationThread::RequestStop();
    }
};
BRISOLT_REGISTER_CLASS(cTestAppThread);

class cTestAppThreadA : public cTestAppThread {
    BRISOLT_CLASS(cTestAppThreadA, cTestAppThread);
};
BRISOLT_REGISTER_CLASS(cTestAppThreadA);

class cTestAppThreadB : public cTestAppThread {
    BRISOLT_CLASS(cTestAppThreadB, cTestAppThread);
};
BRISOLT_REGISTER_CLASS(cTestAppThreadB);

class cProbeThread : public cThread {
    BRISOLT_CLASS(cProbeThread, cThread);

public:
    // Each return from the alertable sleep rechecks the stop flag, so the body ends only once a
    // stop has been requested.
    void Run() override
    {
        gProbeCurrent = CurrentThread();
        gProbeRan = true;
        while (!IsStopRequested())
            SleepEx(INFINITE, TRUE);
    }
};
BRISOLT_REGISTER_CLASS(cProbeThread);

namespace {

// cThread's seam: holds a started probe thread between its start and its wait for the first wake
// until the test releases it.
void HoldProbeBeforeItsFirstWait(cThread* thread)
{
    // The seam is called for every thread, so application threads and job workers pass straight
    // through.
    if (thread->GetClass() != cProbeThread::Class())
        return;
    gHeldProbe = thread;
    // TearDown sets gReleaseProbe, so a failed test does not leave the probe spinning.
    SpinUntil([] { return gReleaseProbe.load(); });
}

std::vector<std::string> ThreadClassNames(const cThreadSystem& system)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < system.Threads().Count(); ++i)
        names.push_back(system.Threads()[i]->GetClass()->Name());
    return names;
}

// Each test makes its own thread system; one left behind by a failed test is destroyed here,
// so that its threads stop before the next test starts.
class ThreadSystem : public ::testing::Test {
protected:
    // The common Init reaches the job manager through the finalised class registry.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    // Holds are let go before the system is destroyed, so the threads it stops are able to end.
    void TearDown() override
    {
        gHoldSteps = false;
        gReleaseProbe = true;
        cThread::s_beforeFirstWait = nullptr;
        if (system != nullptr)
            DestroySystem();
    }
    void DestroySystem()
    {
        // Destroy deletes the object, so the pointer is cleared to keep TearDown from destroying
        // it twice.
        system->Destroy();
        system = nullptr;
    }

    cThreadSystem* system = nullptr;
};

TEST_F(ThreadSystem, ApplicationThreadsStartAtConstructionAndStepTheirJobsOnlyAfterInit)
{
    gSteps = 0;
    system = new cThreadSystem();
    // A before B is the registry's child order, the order in which StartApplicationThreads
    // collects them.
    EXPECT_EQ(ThreadClassNames(*system), (std::vector<std::string>{"cTestAppThreadA", "cTestAppThreadB"}))
        << "one thread per leaf class, in the registry's child order";
    for (int32_t i = 0; i < system->Threads().Count(); ++i) {
        auto* thread = static_cast<cApplicationThread*>(system->Threads()[i]);
        EXPECT_NE(thread->Flags() & kThreadRunning, 0u);
        const cProperty* jobs = thread->GetClass()->Properties().FindProperty("ApplicationJobs");
        ASSERT_NE(jobs, nullptr);
        EXPECT_EQ(jobs->GetObject(thread, -1), &thread->Jobs()) << "the member-object property";
        EXPECT_TRUE(jobs->HasAttribute(kPropAttrMemberObject));
        ASSERT_EQ(thread->Jobs().Instances.Count(), 1) << "one job per leaf job class";
        EXPECT_EQ(thread->Jobs().Instances[0]->GetClass(), cTestJob::Class());
        EXPECT_TRUE(thread->Jobs().Instances[0]->HasFlags(kObjectInitialised)) << "initialised by the common Init";
    }
    // The threads were started at construction but are still waiting for Init's wake.
    EXPECT_EQ(gSteps.load(), 0) << "not woken yet";
    EXPECT_EQ(CurrentThread(), system->MainThread()) << "the main thread has an object too";
    EXPECT_EQ(system->MainThread()->Flags(), kThreadRunning);

    const cProperty* jobManager = cThreadSystem::Class()->Properties().FindProperty("JobManager");
    ASSERT_NE(jobManager, nullptr);
    EXPECT_EQ(jobManager->GetObject(system, -1), system->JobManager()) << "the member-object property";
    EXPECT_TRUE(jobManager->HasAttribute(kPropAttrMemberObject)) << "set up with its owner";

    system->Init();
    EXPECT_TRUE(SpinUntil([] { return gSteps.load() > 0; })) << "woken by Init";
    EXPECT_EQ(system->JobManager()->Workers().Count(), cJobManager::kWorkerCount)
        << "the common Init starts the workers once";
    DestroySystem();
    // Destroy freed the thread slot, so the main thread has no current thread object any more.
    EXPECT_EQ(CurrentThread(), nullptr);
    EXPECT_EQ(cThreadSystem::Current(), nullptr);
}

TEST_F(ThreadSystem, StartedThreadRunsItsBodyOnlyOnceWokenAndAsItsOwnCurrentThread)
{
    gProbeRan = false;
    system = new cThreadSystem();
    // StartThread returns without a reference for the caller, so the test takes one before waking
    // the thread.
    cThread* thread = cThreadSystem::StartThread(0, cProbeThread::Class());
    ASSERT_NE(thread, nullptr);
    thread->AddRef();
    EXPECT_FALSE(gProbeRan.load()) << "waits for the wake";

    // Both flags are set: StartThread saw running, and the first wake has not yet been taken.
    EXPECT_EQ(thread->Flags(), kThreadRunning | kThreadWaiting) << "started, not woken";

    ASSERT_TRUE(cThread::Wake(thread)) << "a started thread takes the first wake, wherever it is";
    ASSERT_TRUE(SpinUntil([] { return gProbeRan.load(); }));
    EXPECT_EQ(gProbeCurrent.load(), thread);
    uint32_t flags = thread->Flags();
    EXPECT_FALSE(cThread::Wake(thread)) << "not waiting any more";
    EXPECT_EQ(thread->Flags(), flags) << "a refused wake changes nothing";

    thread->RequestStop();
    // The flags return to 0 when the thread's run ends.
    EXPECT_TRUE(SpinUntil([thread] { return thread->Flags() == 0; }));
    thread->RequestStop();
    EXPECT_EQ(thread->Flags(), 0u) << "a thread that is not running is not asked";
    // Gives back the test's reference; the thread has already given up its own by ending.
    thread->Release();
}

// A started thread held between its start and its wait for the first wake (StartThread has
// returned) still reads as waiting: nothing takes it for woken, the first Wake is taken there and
// the body then runs without a wait; a stop requested there skips the body.
TEST_F(ThreadSystem, ThreadHeldBetweenItsStartAndItsFirstWaitReadsAsWaiting)
{
    struct Case {
        const char* name;
        bool wake;      // else a stop is requested
    };
    const Case cases[] = {{"woken while held", true}, {"asked to stop while held", false}};
    system = new cThreadSystem();
    // Set after construction; the seam holds only probe threads, so the application threads are
    // not affected.
    cThread::s_beforeFirstWait = HoldProbeBeforeItsFirstWait;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gProbeRan = false;
        gHeldProbe = nullptr;
        gReleaseProbe = false;
        cThread* thread = cThreadSystem::StartThread(0, cProbeThread::Class());
        ASSERT_NE(thread, nullptr);
        thread->AddRef();
        // The probe now sits between its start and its first wait, while StartThread has already
        // returned.
        ASSERT_TRUE(SpinUntil([thread] { return gHeldProbe.load() == thread; })) << "reaches the seam";
        EXPECT_EQ(thread->Flags(), kThreadRunning | kThreadWaiting);

        if (c.wake)
            EXPECT_TRUE(cThread::Wake(thread)) << "taken on the first call";
        else
            thread->RequestStop();
        gReleaseProbe = true;
        if (c.wake) {
            EXPECT_TRUE(SpinUntil([] { return gProbeRan.load(); }));
            thread->RequestStop();
        }
        EXPECT_TRUE(SpinUntil([thread] { return thread->Flags() == 0; }));
        // The body runs only in the case where the thread was woken.
        EXPECT_EQ(gProbeRan.load(), c.wake);
        thread->Release();
    }
}

TEST_F(ThreadSystem, StopRequestedBeforeTheWakeSkipsTheBody)
{
    gProbeRan = false;
    system = new cThreadSystem();
    cThread* thread = cThreadSystem::StartThread(0, cProbeThread::Class());
    ASSERT_NE(thread, nullptr);
    thread->AddRef();
    // The stop is requested before any wake, so the thread ends without running its body.
    thread->RequestStop();
    EXPECT_TRUE(SpinUntil([thread] { return thread->Flags() == 0; }));
    EXPECT_FALSE(gProbeRan.load());
    // The ended thread no longer waits, so the wake is refused.
    EXPECT_FALSE(cThread::Wake(thread));
    thread->Release();
}

TEST_F(ThreadSystem, ThreadsThatCannotStartGiveNull)
{
    struct Case {
        bool withThreadSystem;
        const cClassRecord* threadClass;
        const char* why;
    };
    gProbeRan = false;
    const Case cases[] = {
        {true, cApplicationThread::Class(), "a class without factory"},
        {false, cProbeThread::Class(), "no thread system, so no thread-local slot: the thread ends at once"},
    };
    for (const Case& c : cases) {
        // Without a system there is no allocated thread slot, which is the second case's cause.
        system = c.withThreadSystem ? new cThreadSystem() : nullptr;
        EXPECT_EQ(cThreadSystem::StartThread(0, c.threadClass), nullptr) << c.why;
        if (system != nullptr)
            DestroySystem();
    }
    EXPECT_FALSE(gProbeRan.load());
}

TEST_F(ThreadSystem, ShutDownStopsTheJobWorkersFirstThenTheThreadsInReverseStartOrder)
{
    gStopLog.clear();
    gWorkersGoneAtFirstStop = false;
    system = new cThreadSystem();
    system->Init();
    // References are taken so that the workers can still be checked after the system, and with it
    // the job manager, is gone.
    std::vector<cJobThread*> workers;
    for (int32_t i = 0; i < system->JobManager()->Workers().Count(); ++i) {
        workers.push_back(system->JobManager()->Workers()[i]);
        workers.back()->AddRef();
    }
    DestroySystem();

    // Reverse start order: B, started last, is asked first.
    EXPECT_EQ(gStopLog, (std::vector<std::string>{"cTestAppThreadB", "cTestAppThreadA"}));
    EXPECT_TRUE(gWorkersGoneAtFirstStop.load());
    for (cJobThread* worker : workers) {
        EXPECT_TRUE(SpinUntil([worker] { return worker->Flags() == 0u; })) << "a worker asked to stop ends";
        worker->Release();
    }
}

TEST_F(ThreadSystem, ThreadIgnoringTheStopRequestIsLetGoAndEndsOnItsOwn)
{
    // Set before Init, so that both threads' first steps hold and ignore the coming stop requests.
    gHoldSteps = true;
    gHoldingSteps = 0;
    gAppThreadsDestroyed = 0;
    system = new cThreadSystem();
    // Raw pointers only; the objects stay alive through their threads' own references.
    std::vector<cThread*> threads;
    for (int32_t i = 0; i < system->Threads().Count(); ++i)
        threads.push_back(system->Threads()[i]);
    system->Init();
    // Both application threads are now held in a step.
    ASSERT_TRUE(SpinUntil([] { return gHoldingSteps.load() == 2; }));

    DestroySystem();
    EXPECT_EQ(gAppThreadsDestroyed.load(), 0) << "each object lives while its thread runs";
    for (cThread* thread : threads) {
        // After the grace period each thread was let go: still asked to stop, with its handle
        // cleared, but not ended.
        EXPECT_EQ(thread->Flags(), kThreadStopRequested) << "let go, still asked to stop";
        EXPECT_EQ(thread->Handle(), nullptr);
    }

    // Once the holds are released, the steps return, the threads see their stop requests, and
    // their objects are destroyed.
    gHoldSteps = false;
    EXPECT_TRUE(SpinUntil([] { return gAppThreadsDestroyed.load() == 2; }));
}

}  // namespace
