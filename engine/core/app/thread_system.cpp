/*
 * Builds the process's thread set around one shared instance reachable through Current(). The
 * constructor wraps the calling thread in a running cThread and makes it the slot's current
 * thread, creates the job manager and starts, but does not wake, one thread per leaf
 * application-thread class with a factory. Init wakes them after the common Init. StartThread
 * creates any thread suspended, places it, resumes it and blocks until it reports running or gives
 * up its handle. Destroy stops the job workers and then the threads, releases the main thread
 * object, frees the slot and clears Current().
 */
#include "engine/core/app/thread_system.h"

#include "engine/core/app/application_thread.h"
#include "engine/core/app/job_manager.h"
#include "engine/core/app/thread_placement.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_object.h"

#include <atomic>

BRISOLT_REGISTER_CLASS(cThreadSystem);

namespace {

// Used for one alertable sleep that covers all the threads asked to stop, not one sleep per
// thread.
constexpr DWORD kStopGraceMilliseconds = 100;

// Atomic so that Current() may be read from any thread; it is set by the constructor and cleared
// by Destroy.
std::atomic<cThreadSystem*> gCurrentThreadSystem{nullptr};

// GetCurrentThread gives a pseudo-handle that names whichever thread uses it, so it is duplicated
// into a real handle for the main thread; the handle stays null when duplication fails.
HANDLE DuplicateCurrentThreadHandle()
{
    HANDLE handle = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return handle;
}

}  // namespace

void cThreadSystem::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMObj>("JobManager", &cThreadSystem::JobManager);
}

cThreadSystem::cThreadSystem()
{
    // A second construction overwrites the pointer; Destroy of either instance clears it.
    gCurrentThreadSystem.store(this);
    thread_slot::Allocate();

    // Creation may fail and leave the pointer null, which Destroy checks.
    m_mainThread = new (0) cThread();
    if (m_mainThread != nullptr) {
        m_mainThread->m_mainThread = true;
        m_mainThread->m_flags.store(kThreadRunning);
        m_mainThread->m_handle = DuplicateCurrentThreadHandle();
        m_mainThread->m_id = GetCurrentThreadId();
        // From here on, CurrentThread() on this thread returns this object.
        thread_slot::Set(m_mainThread);
        // This reference is given back in Destroy, after the duplicated handle is closed.
        m_mainThread->AddRef();
    }
    m_jobManager = new (0) cJobManager();
    if (m_jobManager != nullptr)
        m_jobManager->MarkMemberOwned();
    // The threads run up to their first wait; their bodies start only when Init wakes them.
    StartApplicationThreads();
}

cThreadSystem::~cThreadSystem()
{
    delete m_jobManager;
}

cThreadSystem* cThreadSystem::Current()
{
    return gCurrentThreadSystem.load();
}

void cThreadSystem::StartApplicationThreads()
{
    // With the test classes, the child cTestAppThread gives the leaves cTestAppThreadA and
    // cTestAppThreadB in that order, and m_threads keeps that start order for StopThreads to
    // reverse.
    cArray<const cClassRecord*> classes;
    for (const cClassRecord* child : cApplicationThread::Class()->Children())
        cClassRecord::CollectLeafClasses(child, classes);
    for (const cClassRecord* threadClass : classes) {
        if (threadClass == cApplicationThread::Class() || !threadClass->HasFactory())
            continue;
        if (cThread* thread = StartThread(0, threadClass))
            m_threads.PushBack(thread);
    }
}

cThread* cThreadSystem::StartThread(int pool, const cClassRecord* threadClass)
{
    // Null for a class without a factory, such as cApplicationThread itself.
    auto* thread = static_cast<cThread*>(cClassRecord::CreateInstance(threadClass, pool));
    if (thread == nullptr)
        return nullptr;
    // Set before the system thread exists, so the thread reads as waiting from its first
    // instruction and its first Wake is accepted.
    thread->m_flags.store(kThreadWaiting);
    thread->Init();

    // The system thread holds its own reference until its body has returned; this call holds
    // one until the thread runs.
    thread->AddRef();
    thread->AddRef();
    DWORD id = 0;
    // Suspended, so that the handle and id are stored in the object and the ideal processor is set
    // before the thread's entry runs.
    HANDLE handle = CreateThread(nullptr, 0, cThread::Entry, thread, CREATE_SUSPENDED, &id);
    if (handle == nullptr) {
        thread->DropRef();
        thread->Release();
        return nullptr;
    }
    thread->m_handle = handle;
    thread->m_id = id;
    // A thread that will find no thread-local slot (no thread system) ends at once: it is not
    // placed, so that its caller hears at once that it has no thread, not after the processor
    // probe of a first placement.
    if (thread_slot::IsAllocated()) {
        // The class attribute defaults to -1; only a pick above 0 is applied, otherwise the
        // system's placement stays.
        int32_t processor = PickIdealProcessor(threadClass->Attributes().GetValue(kClassAttrIdealProcessor, -1));
        if (processor > 0)
            SetThreadIdealProcessor(handle, static_cast<DWORD>(processor));
    }
    ResumeThread(handle);

    bool started;
    {
        cThreadLockGuard guard(thread->m_lock);
        // The loop guards against spurious wakes; a thread that ends at once marks its handle
        // INVALID_HANDLE_VALUE instead of setting the running flag.
        while ((thread->Flags() & kThreadRunning) == 0 && thread->Handle() != INVALID_HANDLE_VALUE)
            thread->m_wake.Wait(thread->m_lock);
        started = (thread->Flags() & kThreadRunning) != 0;
    }
    // On this path the thread has already ended, so null is returned after the reference is given
    // back.
    if (!started) {
        thread->Release();
        return nullptr;
    }
    // Gives back this call's reference; the returned thread is kept alive by its own reference.
    thread->DropRef();
    return thread;
}

void cThreadSystem::Init()
{
    cStubContent::Init();
    // Runs after the common Init, so the job workers exist before any application thread steps its
    // jobs.
    for (int32_t i = 0; i < m_threads.Count(); ++i)
        cThread::WakeUntilReleased(m_threads[i]);
}

void cThreadSystem::StopThreads()
{
    // Stopping the workers comes first, so that no application thread sees a job manager while it
    // is being stopped.
    if (m_jobManager != nullptr)
        m_jobManager->StopWorkers();
    for (int32_t i = m_threads.Count() - 1; i >= 0; --i)
        m_threads[i]->RequestStop();
    SleepEx(kStopGraceMilliseconds, TRUE);
    // Whatever has not ended in the grace period is passed to Kill, last started first, and
    // dropped from the array.
    while (m_threads.Count() > 0) {
        cThread::Kill(m_threads[m_threads.Count() - 1]);
        m_threads.RemoveAt(m_threads.Count() - 1);
    }
}

void cThreadSystem::Destroy()
{
    StopThreads();
    if (m_mainThread != nullptr) {
        // Closes the handle duplicated in the constructor.
        CloseHandle(m_mainThread->m_handle);
        m_mainThread->m_handle = nullptr;
        m_mainThread->Release();
        m_mainThread = nullptr;
    }
    // After this, CurrentThread() is null and StartThread finds no slot, so new threads end at
    // once.
    thread_slot::Free();
    FreeProcessorUsage();
    gCurrentThreadSystem.store(nullptr);
    // The base Destroy comes last because, per the class's contract, it deletes the object.
    cStubContent::Destroy();
}
