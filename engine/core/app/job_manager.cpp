/*
 * Runs small jobs from a fixed ring queue served by worker threads. AddJob numbers each job and
 * places it in the ring, waking every worker; when the ring is full, it runs the job on the caller
 * instead. Workers take jobs under the manager lock, run them outside it, and report when each one
 * finishes, which removes its number from the in-progress list. IsJobDone and WaitForJob check a
 * number against the queued range and that list, and WaitForJob runs queued jobs itself while it
 * waits. StopWorkers detaches each worker under the worker's own lock before killing it.
 */
#include "engine/core/app/job_manager.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/attribute.h"
#include "host/win32/event.h"

#include <atomic>
#include <cstring>

BRISOLT_REGISTER_CLASS(cJobThread);
BRISOLT_REGISTER_CLASS(cJobManager);

namespace {

constexpr DWORD kStopGraceMilliseconds = 100;

// Set by Init and cleared by StopWorkers; the destructor stops the workers only while this manager
// is still current.
std::atomic<cJobManager*> gCurrentJobManager{nullptr};

// Lets WaitForJob run a job on the waiting thread and mark it finished, just as a worker would.
void RunJob(cJobManager& manager, cJobRecord& job)
{
    job.function(&job);
    manager.FinishJob(job.number);
}

}  // namespace

void cJobThread::DeclareProperties(cClassRecord& record)
{
    // Every job thread asks for processor 3 as its ideal processor.
    static cAttributeInt idealProcessor(kClassAttrIdealProcessor, 3);
    record.Attributes().Insert(&idealProcessor);
}

// An auto-reset event that starts unsignalled: each SetEvent releases a single wait.
cJobThread::cJobThread() : m_jobQueued(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

cJobThread::~cJobThread()
{
    CloseHandle(m_jobQueued);
}

void cJobThread::SignalJob()
{
    SetEvent(m_jobQueued);
}

void cJobThread::RequestStop()
{
    cThread::RequestStop();
    // Signalled after the stop request, so a worker blocked on the event wakes up and sees the
    // request.
    SignalJob();
}

// A shut-down that lets a worker go clears its manager under the worker's lock first, so a
// worker never calls a manager that is gone: it leaves instead.
void cJobThread::Run()
{
    cJobRecord job;
    while (!IsStopRequested()) {
        bool taken = false;
        // A worker whose manager has been cleared returns at once.
        if (!CallManager([&](cJobManager& manager) { taken = manager.TryTakeJob(&job); }))
            return;
        if (!taken) {
            // AddJob signals every worker for each job. A job added between the failed take and
            // this wait therefore leaves the event set, and the wait returns at once.
            WaitForSingleObject(m_jobQueued, INFINITE);
            continue;
        }
        // Runs while neither lock is held, so a long job holds up neither the queue nor the detach
        // during shut-down.
        job.function(&job);
        if (!CallManager([&](cJobManager& manager) { manager.FinishJob(job.number); }))
            return;
    }
}

template <typename Call>
bool cJobThread::CallManager(Call call)
{
    cThreadLockGuard guard(m_managerLock);
    if (m_manager == nullptr)
        return false;
    // An optional hook, called under the worker's lock before each manager call.
    if (void (*hook)() = s_beforeManagerCall.load())
        hook();
    call(*m_manager);
    return true;
}

cJobManager::cJobManager()
{
    // The ring has kRingSize slots from the start; AddJob never grows it.
    m_ring.SetCount(kRingSize);
}

cJobManager::~cJobManager()
{
    if (gCurrentJobManager.load() == this)
        StopWorkers();
}

cJobManager* cJobManager::Current()
{
    return gCurrentJobManager.load();
}

void cJobManager::Init()
{
    cObject::Init();
    gCurrentJobManager.store(this);
    // A worker that fails to start is skipped, so fewer than kWorkerCount workers may run.
    for (int32_t i = 0; i < kWorkerCount; ++i) {
        auto* worker = static_cast<cJobThread*>(cThreadSystem::StartThread(0, cJobThread::Class()));
        if (worker == nullptr)
            continue;
        {
            cThreadLockGuard guard(worker->m_managerLock);
            // Attached under the worker's lock, the same lock that CallManager and StopWorkers
            // use.
            worker->m_manager = this;
        }
        {
            cThreadLockGuard guard(m_lock);
            m_workers.PushBack(worker);
        }
        cThread::WakeUntilReleased(worker);
    }
    m_inProgress.Reserve(kRingSize);
}

void cJobManager::StopWorkers()
{
    for (int32_t i = 0; i < m_workers.Count(); ++i)
        m_workers[i]->RequestStop();
    for (int32_t i = 0; i < m_workers.Count(); ++i)
        cThread::Wake(m_workers[i]);
    // An alertable grace period in which workers can notice the stop before they are detached and
    // killed.
    SleepEx(kStopGraceMilliseconds, TRUE);
    for (int32_t i = 0; i < m_workers.Count(); ++i) {
        cJobThread* worker = m_workers[i];
        {
            cThreadLockGuard guard(worker->m_managerLock);
            // Detached before the kill, so a worker that is still running finds no manager and
            // leaves instead of calling this one.
            worker->m_manager = nullptr;
        }
        cThread::Kill(worker);
    }
    cThreadLockGuard guard(m_lock);
    m_workers.Clear();
    // Resetting the indices drops any jobs still in the ring; they never run.
    m_read = 0;
    m_write = 0;
    m_wrapped = false;
    gCurrentJobManager.store(nullptr);
}

void cJobManager::Advance(int32_t& index, bool& wrapped)
{
    // m_wrapped flips whenever either index passes the end, so it is true exactly while the write
    // index has wrapped once more than the read index.
    if (++index == kRingSize) {
        index = 0;
        wrapped = !wrapped;
    }
}

int32_t cJobManager::QueuedCount() const
{
    // For example, with write at 2, read at 6 and wrapped set, the count is 2 - 6 + kRingSize,
    // which is kRingSize - 4. Equal indices mean an empty ring when not wrapped and a full ring
    // when wrapped.
    return m_write - m_read + (m_wrapped ? kRingSize : 0);
}

uint32_t cJobManager::AddJob(const cJobRecord& job)
{
    cJobRecord* slot = nullptr;
    cJobRecord runNow;
    {
        cThreadLockGuard guard(m_lock);
        // When the ring is full, the job goes into a local record and runs on this thread once the
        // lock is released.
        slot = QueuedCount() < kRingSize ? &m_ring[m_write] : &runNow;
        *slot = job;
        // Numbers count up from the last one and wrap at 2^32; SetLastJobNumber can move the
        // starting point.
        slot->number = ++m_lastNumber;
        slot->reserved[0] = 0;
        slot->reserved[1] = 0;
        if (slot != &runNow) {
            Advance(m_write, m_wrapped);
            for (int32_t i = 0; i < m_workers.Count(); ++i)
                m_workers[i]->SignalJob();
            return slot->number;
        }
    }
    // Runs after the lock is released, so m_lock is not held while the job runs.
    runNow.function(&runNow);
    return runNow.number;
}

bool cJobManager::TryTakeJob(cJobRecord* job)
{
    cThreadLockGuard guard(m_lock);
    if (QueuedCount() == 0)
        return false;
    *job = m_ring[m_read];
    Advance(m_read, m_wrapped);
    // The number goes into the in-progress list, so IsJobDone stays false until FinishJob removes
    // it.
    m_inProgress.PushBack(job->number);
    return true;
}

void cJobManager::FinishJob(uint32_t number)
{
    cThreadLockGuard guard(m_lock);
    m_inProgress.Remove(number);
}

bool cJobManager::IsQueued(uint32_t number) const
{
    if (QueuedCount() == 0)
        return false;
    // Callers hold m_lock. Queued numbers run from the oldest in the ring up to m_lastNumber, and
    // the range wraps when the numbering has passed 2^32: an oldest of 4294967295 and a last of 1
    // mean 4294967295, 0 and 1 are queued.
    uint32_t oldest = m_ring[m_read].number;
    if (oldest <= m_lastNumber)
        return number >= oldest && number <= m_lastNumber;
    return number >= oldest || number <= m_lastNumber;
}

bool cJobManager::IsJobDone(uint32_t number)
{
    cThreadLockGuard guard(m_lock);
    // Done means neither queued nor taken, so a number never issued counts as done, just as a
    // finished one does.
    return !IsQueued(number) && m_inProgress.IndexOf(number) < 0;
}

void cJobManager::WaitForJob(uint32_t number)
{
    cJobRecord job;
    while (!IsJobDone(number)) {
        bool taken = false;
        {
            cThreadLockGuard guard(m_lock);
            // Takes the oldest job only while the wanted job is still queued, so the waiter helps
            // drain the queue up to it. TryTakeJob takes m_lock again here, so the guard must let
            // the same thread take it twice.
            taken = IsQueued(number) && TryTakeJob(&job);
        }
        if (taken)
            RunJob(*this, job);
        else
            Sleep(0);
    }
}

void cJobManager::SetLastJobNumber(uint32_t number)
{
    cThreadLockGuard guard(m_lock);
    // Changes only where numbering continues; jobs already queued keep their numbers.
    m_lastNumber = number;
}
