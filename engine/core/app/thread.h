#pragma once
// Engine threads. Every engine thread, the main thread included, has a cThread object: its
// lock, its wake signal, its state flags, its system thread and its own random generator. The
// thread-local slot that the thread system allocates holds each engine thread's object.
//
// A started thread waits for a wake before it runs its body (cThreadSystem::StartThread): it
// reads as waiting from its start until a Wake has released it, with no moment between in which
// it reads as woken. Stopping is cooperative: bodies test kThreadStopRequested in their loops.

#include "engine/core/app/thread_lock.h"
#include "engine/core/object/object.h"
#include "host/win32/threads.h"

#include <atomic>
#include <cstdint>

class cRandom;

// Ends the calling engine thread.
[[noreturn]] void ExitCurrentThread();

// State flags of a thread object: 0 -> waiting (StartThread) -> running | waiting (entry) ->
// running (woken by Wake, which alone clears the start's waiting) -> running | stop requested ->
// 0 (ended or killed).
enum : uint32_t {
    kThreadRunning = 1,
    kThreadWaiting = 2,
    kThreadStopRequested = 4,
};

// Wake-ups for threads blocked on one auto-reset event, used under the owner's lock.
// pending <= waiters except while a broadcast is still passing the event from one waiter to
// the next; both are also read outside the lock, hence atomic.
struct WakeSignal {
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Called with `lock` held; blocks with it released; returns with it held.
    void Wait(cThreadLock& lock);
    // Releases every current waiter.
    void Broadcast();

    std::atomic<int32_t> waiters{0};
    std::atomic<int32_t> pending{0};
    HANDLE event;   // INVALID_HANDLE_VALUE once closed
};

class cThread : public cObject {
    BRISOLT_CLASS(cThread, cObject);

public:
    cThread();
    ~cThread() override;

    // Asks a running thread to stop: sets kThreadStopRequested, releases its wait and cuts an
    // alertable sleep short. Nothing when it is not running or already asked.
    virtual void RequestStop();
    // The thread's body; nothing in cThread.
    virtual void Run();

    // True when the thread was waiting: it is released. False, changing nothing, otherwise.
    static bool Wake(cThread* thread);
    // Wakes until the thread is released; gives up once it has ended or been asked to stop.
    // A started thread that has not been woken yet is released by the first Wake; a running
    // body is released once it waits (WaitForWake).
    static void WakeUntilReleased(cThread* thread);
    // On the calling thread: 2 when a stop was requested, 1 when released by Wake, 0 when the
    // wait ended otherwise. Without a thread object: an alertable sleep without end, 0 when a
    // queued call ends it.
    static int WaitForWake();
    // Ends a thread that is still running; never the main thread's object. A system thread
    // cannot be ended safely from outside here, so a thread that is still running is let go:
    // its handle is closed, its flags keep only kThreadStopRequested and its own reference
    // keeps its object alive until its body returns.
    static void Kill(cThread* thread);

    // Test seam: when set, every started thread calls it on its own thread between its start
    // (StartThread released) and its wait for the first wake, so that a test can hold it there.
    static inline std::atomic<void (*)(cThread*)> s_beforeFirstWait{nullptr};

    uint32_t Flags() const { return m_flags.load(); }
    bool IsStopRequested() const { return (Flags() & kThreadStopRequested) != 0; }
    HANDLE Handle() const { return m_handle; }
    DWORD Id() const { return m_id; }
    cRandom& Random() { return *m_random; }

private:
    friend class cThreadSystem;
    friend void ExitCurrentThread();

    // The system thread's start routine; the argument is the object.
    static DWORD Entry(void* object);
    // The entry's wait, on the thread's own thread: until a Wake has cleared the kThreadWaiting
    // that StartThread set (at once when one already has) or a stop is requested. True when woken.
    bool WaitForFirstWake();
    // Before a wait on m_wake: yields while a broadcast is still passing the event to earlier
    // waiters (StartThread's wait for the start), so that this wait does not take their wake-up.
    void LetBroadcastPass();
    // The end of a thread's life on its own thread: flags cleared, waiters released, handle
    // closed, slot emptied and the thread's own reference dropped.
    static void End(cThread* thread);

    cThreadLock m_lock;
    WakeSignal m_wake;                      // under m_lock
    std::atomic<uint32_t> m_flags{0};       // changed under m_lock once the system thread exists
    HANDLE m_handle = nullptr;              // taken out under m_lock when the thread ends or is killed
    DWORD m_id = 0;
    cRandom* m_random;                      // owned, from this object's pool; unseeded until first used
    bool m_mainThread = false;              // the main thread's object: no handle closed, no own reference
};

// The calling thread's object, null on a thread that has none.
cThread* CurrentThread();
// The thread-local slot of the thread objects, kept by the thread system.
namespace thread_slot {
bool Allocate();
void Free();
// True while a slot is allocated: only then can a started thread take its object.
bool IsAllocated();
// False when no slot is allocated.
bool Set(cThread* thread);
}
