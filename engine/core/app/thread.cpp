/*
 * Implements engine threads on Win32. Entry runs on the new system thread: it stores the object in
 * the TLS slot, marks it running, waits for its first Wake and runs the body. Each object's
 * WakeSignal releases waiters under its m_lock. RequestStop, Wake and Kill act on that shared
 * state from other threads. End and Kill are serialised by a process-wide lock so that the handle
 * is taken out once.
 */
#include "engine/core/app/thread.h"

#include "engine/core/object/random.h"
#include "host/win32/event.h"

BRISOLT_REGISTER_CLASS(cThread);

namespace {

std::atomic<DWORD> gThreadSlot{TLS_OUT_OF_INDEXES};

// Serialises Kill and the end of threads. Process-wide and never deleted, so that a thread
// let go by Kill still finds it when it ends after its thread system.
cThreadLock& EndLock()
{
    static cThreadLock* lock = new cThreadLock;
    return *lock;
}

// The queued call does nothing; its only effect is to end an alertable wait such as
// SleepEx(INFINITE, TRUE).
void NoCall(ULONG_PTR) {}

}  // namespace

WakeSignal::WakeSignal() : event(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

WakeSignal::~WakeSignal()
{
    CloseHandle(event);
    event = INVALID_HANDLE_VALUE;
}

// Registering before unlocking lets a Broadcast under the lock count this waiter. The auto-reset
// event frees one waiter at a time, so each woken waiter passes it on. With pending 3, the first
// wakes and re-signals (2 left), the second likewise (1 left), and the third stops (0).
void WakeSignal::Wait(cThreadLock& lock)
{
    waiters.fetch_add(1);
    lock.Unlock();
    if (pending.load() != 0)
        Sleep(0);
    WaitForSingleObject(event, INFINITE);
    lock.Lock();
    waiters.fetch_sub(1);
    if (pending.fetch_sub(1) - 1 > 0)
        SetEvent(event);
}

// Only raises pending to the current waiter count; with no waiters nothing is signalled, and the
// broadcast is not remembered.
void WakeSignal::Broadcast()
{
    int32_t count = waiters.load();
    if (pending.load() < count) {
        pending.store(count);
        SetEvent(event);
    }
}

cThread::cThread() : m_random(new (PoolIndex()) cRandom())
{
    if (m_random != nullptr)
        m_random->MarkMemberOwned();
}

cThread::~cThread()
{
    delete m_random;
}

void cThread::Run() {}

// Unlocked pre-check first; the running bit is re-read under the lock, since the thread may have
// ended in between.
void cThread::RequestStop()
{
    uint32_t flags = Flags();
    if ((flags & kThreadStopRequested) != 0 || (flags & kThreadRunning) == 0)
        return;
    cThreadLockGuard guard(m_lock);
    if ((Flags() & kThreadRunning) != 0)
        m_flags.fetch_or(kThreadStopRequested);
    m_wake.Broadcast();
    // The handle is taken out under this lock before it is closed.
    if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE)
        QueueUserAPC(NoCall, m_handle, 0);
}

bool cThread::Wake(cThread* thread)
{
    cThreadLockGuard guard(thread->m_lock);
    if ((thread->Flags() & kThreadWaiting) == 0)
        return false;
    thread->m_flags.fetch_and(~kThreadWaiting);
    thread->m_wake.Broadcast();
    return true;
}

void cThread::WakeUntilReleased(cThread* thread)
{
    while (!Wake(thread)) {
        uint32_t flags = thread->Flags();
        if ((flags & kThreadRunning) == 0 || (flags & kThreadStopRequested) != 0)
            return;
        Sleep(0);
    }
}

// fetch_and returns the flags before the clear: waiting already cleared means Wake released the
// thread (1); still set means another broadcast ended the wait (0).
int cThread::WaitForWake()
{
    cThread* thread = CurrentThread();
    if (thread == nullptr) {
        SleepEx(INFINITE, TRUE);
        return 0;
    }
    WakeSignal& wake = thread->m_wake;
    thread->LetBroadcastPass();

    cThreadLockGuard guard(thread->m_lock);
    if (thread->IsStopRequested())
        return 2;
    thread->m_flags.fetch_or(kThreadWaiting);
    wake.Wait(thread->m_lock);
    uint32_t flags = thread->m_flags.fetch_and(~kThreadWaiting);
    if ((flags & kThreadStopRequested) != 0)
        return 2;
    return (flags & kThreadWaiting) == 0 ? 1 : 0;
}

// On its own thread, the call exits instead. Under EndLock, a thread that End has already cleared
// is left alone.
void cThread::Kill(cThread* thread)
{
    if (thread == nullptr || thread->m_mainThread)
        return;
    if (thread == CurrentThread())
        ExitCurrentThread();
    cThreadLockGuard endGuard(EndLock());
    if ((thread->Flags() & kThreadRunning) == 0)
        return;
    HANDLE handle;
    {
        cThreadLockGuard guard(thread->m_lock);
        handle = thread->m_handle;
        thread->m_handle = nullptr;
        thread->m_id = 0;
        thread->m_flags.fetch_and(kThreadStopRequested);
        thread->m_wake.Broadcast();
    }
    CloseHandle(handle);
}

// If the object cannot be stored in the slot, the thread ends without running; the running bit is
// set under the lock with a broadcast, so a waiter on the start is released.
DWORD cThread::Entry(void* object)
{
    auto* thread = static_cast<cThread*>(object);
    if (!thread_slot::Set(thread)) {
        End(thread);
        return 0;
    }
    {
        cThreadLockGuard guard(thread->m_lock);
        thread->m_flags.fetch_or(kThreadRunning);
        thread->m_wake.Broadcast();
    }
    if (void (*hook)(cThread*) = s_beforeFirstWait.load())
        hook(thread);
    if (thread->WaitForFirstWake())
        thread->Run();
    End(thread);
    return 0;
}

bool cThread::WaitForFirstWake()
{
    LetBroadcastPass();
    cThreadLockGuard guard(m_lock);
    while ((Flags() & (kThreadWaiting | kThreadStopRequested)) == kThreadWaiting)
        m_wake.Wait(m_lock);
    return !IsStopRequested();
}

void cThread::LetBroadcastPass()
{
    for (int32_t pending = m_wake.pending.load(); pending > 0 && pending <= m_wake.waiters.load();
         pending = m_wake.pending.load())
        Sleep(0);
}

// Flags go to 0 under both locks before the handle is closed, so Kill sees a thread that is no
// longer running.
void cThread::End(cThread* thread)
{
    HANDLE handle;
    {
        cThreadLockGuard endGuard(EndLock());
        cThreadLockGuard guard(thread->m_lock);
        handle = thread->m_handle;
        thread->m_handle = INVALID_HANDLE_VALUE;
        thread->m_flags.store(0);
        thread->m_wake.Broadcast();
    }
    if (thread->m_mainThread)
        return;
    CloseHandle(handle);
    thread_slot::Set(nullptr);
    thread->Release();
}

cThread* CurrentThread()
{
    return static_cast<cThread*>(TlsGetValue(gThreadSlot));
}

void ExitCurrentThread()
{
    if (cThread* thread = CurrentThread())
        cThread::End(thread);
    ExitThread(0);
}

namespace thread_slot {

bool Allocate()
{
    gThreadSlot = TlsAlloc();
    return gThreadSlot != TLS_OUT_OF_INDEXES;
}

void Free()
{
    TlsFree(gThreadSlot);
    gThreadSlot = TLS_OUT_OF_INDEXES;
}

bool IsAllocated()
{
    return gThreadSlot != TLS_OUT_OF_INDEXES;
}

bool Set(cThread* thread)
{
    return TlsSetValue(gThreadSlot, thread) != FALSE;
}

}  // namespace thread_slot
