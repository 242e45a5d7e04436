#pragma once
// The thread system server: gives the main thread its thread object, starts one thread of
// every leaf class below cApplicationThread at construction and wakes them in Init, owns the
// job manager, starts other owners' threads (StartThread) and stops every thread at the end:
// the job workers first, then the other threads in reverse start order, each given 100 ms.

#include "engine/core/app/thread.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"

class cJobManager;

class cThreadSystem : public cStubContent {
    BRISOLT_CLASS(cThreadSystem, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cThreadSystem();
    ~cThreadSystem() override;

    // The common Init (which initialises the job manager member and so starts the workers),
    // then wakes the application threads.
    void Init() override;
    // Stops every thread (see the header comment), then deletes the object.
    void Destroy() override;

    // The current thread system, null when none.
    static cThreadSystem* Current();

    // A thread of the class, made in the pool, initialised, placed on its ideal processor and
    // started; it runs its body once woken (cThread::Wake). Null when the class has no factory,
    // the system thread cannot be made, or the thread ends at once (no thread-local slot: no
    // thread system). Callable from any thread. The thread holds a reference of its own until
    // its body returns; a caller that keeps the object takes one before waking it.
    static cThread* StartThread(int pool, const cClassRecord* threadClass);

    cThread* MainThread() const { return m_mainThread; }
    cJobManager* JobManager() const { return m_jobManager; }
    // The application threads, in start order.
    const cSPtrArray<cThread>& Threads() const { return m_threads; }

private:
    void StartApplicationThreads();
    void StopThreads();

    cThread* m_mainThread = nullptr;        // held by reference
    cJobManager* m_jobManager = nullptr;    // member-owned
    cSPtrArray<cThread> m_threads;
};
