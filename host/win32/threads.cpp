/*
 * Builds Win32-style threads on detached POSIX threads. Each system thread has one shared
 * cThreadRecord, reached from its own thread_local cSelf and from every cHostThread handle that
 * names it. The record's mutex and condition variable carry suspension, the end of the thread and
 * queued asynchronous calls between threads. A started thread waits in ThreadEntry until its
 * suspend count is 0 and then runs the start routine. At thread exit, cSelf's destructor marks the
 * record ended, which wakes waiters on its handles. Thread-local storage keeps a global generation
 * for each slot, and for each thread the value together with the generation it was stored under.
 */
#include "host/win32/threads.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The shared record of one system thread. `lock` guards every field after it.
struct cThreadRecord {
    explicit cThreadRecord(DWORD threadId) : id(threadId) {}

    const DWORD id;
    std::mutex lock;
    std::condition_variable changed;    // resumed, ended, or a call queued
    // Starts at 1 for CREATE_SUSPENDED, otherwise 0, and only ResumeThread lowers it.
    int suspendCount = 0;
    bool ended = false;
    DWORD exitCode = 0;
    // Only recorded and returned; nothing here applies it to scheduling.
    DWORD idealProcessor = 0;
    std::deque<std::pair<PAPCFUNC, ULONG_PTR>> calls;
    // Whether `calls` holds any, also read without the lock: a poll (an alertable sleep of 0)
    // that finds none returns without taking the lock the queuing threads need.
    std::atomic<bool> hasCalls{false};
    // Set before the POSIX thread is created and read only by ThreadEntry; both stay null in
    // records made lazily by SelfRecord.
    LPTHREAD_START_ROUTINE start = nullptr;
    void* parameter = nullptr;
};

using cRecordPtr = std::shared_ptr<cThreadRecord>;

// Starts at 1, so 0 is never a thread id. Created threads and lazily recorded ones draw from the
// same counter, so their ids never collide.
std::atomic<DWORD> gNextThreadId{1};

// The calling thread's record; its destruction at thread exit marks the thread ended, after a
// return from the start routine and after ExitThread alike.
struct cSelf {
    ~cSelf()
    {
        // A thread that never asked for a record has nothing to mark ended.
        if (record == nullptr)
            return;
        std::lock_guard<std::mutex> guard(record->lock);
        record->ended = true;
        record->changed.notify_all();
    }
    cRecordPtr record;
};

thread_local cSelf tSelf;

// Threads made by CreateThread already hold their record from ThreadEntry. Any other thread, such
// as the main one, gets a fresh record and id on its first call.
cThreadRecord& SelfRecord()
{
    if (tSelf.record == nullptr)
        tSelf.record = std::make_shared<cThreadRecord>(gNextThreadId.fetch_add(1));
    return *tSelf.record;
}

bool IsCurrentProcess(HANDLE handle)
{
    return handle == GetCurrentProcess();
}

// Returns the predicate's value when the wait ends, so a timeout is seen as false. INFINITE is the
// one value that waits without a deadline.
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, DWORD milliseconds,
               auto done)
{
    if (milliseconds == INFINITE) {
        changed.wait(lock, done);
        return true;
    }
    return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), done);
}

struct cHostThread final : cHostWaitable {
    explicit cHostThread(cRecordPtr r) : record(std::move(r)) {}

    // Once the record is ended, this returns WAIT_OBJECT_0 at once, however long ago the thread
    // ended.
    DWORD Wait(DWORD milliseconds) override
    {
        std::unique_lock<std::mutex> lock(record->lock);
        bool ended = WaitUntil(lock, record->changed, milliseconds, [this] { return record->ended; });
        return ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

    cRecordPtr record;
};

// The record a handle names: the caller's for its pseudo handle, null for anything that is no
// thread handle.
cRecordPtr RecordOf(HANDLE thread)
{
    // The pseudo handle is checked first because it is a plain number and no heap object, so it
    // must never reach the dynamic_cast below.
    if (thread == GetCurrentThread()) {
        SelfRecord();
        return tSelf.record;
    }
    // INVALID_HANDLE_VALUE is the same value as the process pseudo handle; neither names a thread.
    if (thread == nullptr || thread == INVALID_HANDLE_VALUE)
        return nullptr;
    auto* host = dynamic_cast<cHostThread*>(static_cast<cHostObject*>(thread));
    return host != nullptr ? host->record : nullptr;
}

void* ThreadEntry(void* argument)
{
    // Takes over the heap copy CreateThread made, so this thread holds its own reference and keeps
    // the record alive after every handle is closed.
    auto* handed = static_cast<cRecordPtr*>(argument);
    tSelf.record = std::move(*handed);
    delete handed;
    cThreadRecord& record = *tSelf.record;
    {
        std::unique_lock<std::mutex> lock(record.lock);
        // A suspended thread blocks here until ResumeThread brings the count to 0 and notifies.
        record.changed.wait(lock, [&record] { return record.suspendCount == 0; });
    }
    // Runs without the lock, so other threads can resume, queue calls to, or wait on this thread
    // meanwhile.
    DWORD exitCode = record.start(record.parameter);
    std::lock_guard<std::mutex> guard(record.lock);
    // Only the exit code is set here. `ended` is set later by tSelf's destructor, at thread exit
    // after this return.
    record.exitCode = exitCode;
    return nullptr;
}

}  // namespace

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(intptr_t{-1});
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(intptr_t{-2});
}

DWORD GetCurrentThreadId()
{
    return SelfRecord().id;
}

HANDLE CreateThread(void*, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId)
{
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_shared<cThreadRecord>(gNextThreadId.fetch_add(1));
    record->start = start;
    record->parameter = parameter;
    record->suspendCount = (flags & CREATE_SUSPENDED) != 0 ? 1 : 0;
    auto* handle = new cHostThread(record);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Detached: nothing joins the thread; waits go through the record instead.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, std::max(stackSize, static_cast<size_t>(PTHREAD_STACK_MIN)));
    // pthread passes a single pointer, so a heap-allocated shared_ptr carries the reference.
    // ThreadEntry deletes it, or the failure branch below does when no thread started.
    auto* handed = new cRecordPtr(record);
    pthread_t thread;
    int failed = pthread_create(&thread, &attributes, ThreadEntry, handed);
    pthread_attr_destroy(&attributes);
    if (failed != 0) {
        delete handed;
        delete handle;
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (threadId != nullptr)
        *threadId = record->id;
    return handle;
}

DWORD ResumeThread(HANDLE thread)
{
    cRecordPtr record = RecordOf(thread);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> guard(record->lock);
    // A count of 1 returns 1, drops to 0 and wakes ThreadEntry. A count of 0 returns 0 and stays
    // 0, as for a running or ended thread.
    DWORD previous = static_cast<DWORD>(record->suspendCount);
    if (record->suspendCount > 0 && --record->suspendCount == 0)
        record->changed.notify_all();
    return previous;
}

void ExitThread(DWORD exitCode)
{
    // Uses SelfRecord so a thread not made by CreateThread can also exit and have its record
    // marked ended.
    cThreadRecord& record = SelfRecord();
    {
        std::lock_guard<std::mutex> guard(record.lock);
        record.exitCode = exitCode;
    }
    // pthread_exit runs the thread's thread_local destructors, so tSelf marks the record ended and
    // wakes waiters, as a normal return from the start routine does.
    pthread_exit(nullptr);
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD)
{
    cRecordPtr record = IsCurrentProcess(sourceProcess) && IsCurrentProcess(targetProcess) ? RecordOf(source)
                                                                                           : nullptr;
    if (record == nullptr || target == nullptr) {
        SetLastError(record == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *target = new cHostThread(std::move(record));
    return TRUE;
}

DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor)
{
    cRecordPtr record = RecordOf(thread);
    // A processor of 32 (MAXIMUM_PROCESSORS) only reads the value back; 33 or more is refused.
    if (record == nullptr || processor > MAXIMUM_PROCESSORS) {
        SetLastError(record == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> guard(record->lock);
    DWORD previous = record->idealProcessor;
    if (processor != MAXIMUM_PROCESSORS)
        record->idealProcessor = processor;
    return previous;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // Pseudo handles, and INVALID_HANDLE_VALUE which equals the process one, are not heap objects,
    // so they are turned away before any cast.
    bool pseudo = handle == GetCurrentProcess() || handle == GetCurrentThread();
    auto* waitable = handle != nullptr && !pseudo ? dynamic_cast<cHostWaitable*>(static_cast<cHostObject*>(handle))
                                                  : nullptr;
    if (waitable == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return waitable->Wait(milliseconds);
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD SleepEx(DWORD milliseconds, BOOL alertable)
{
    if (!alertable) {
        Sleep(milliseconds);
        return 0;
    }
    cThreadRecord& record = SelfRecord();
    // A poll with nothing queued returns without locking, so it never contends with threads that
    // are queuing.
    if (milliseconds == 0 && !record.hasCalls.load(std::memory_order_acquire))
        return 0;
    std::deque<std::pair<PAPCFUNC, ULONG_PTR>> calls;
    {
        std::unique_lock<std::mutex> lock(record.lock);
        // For 0 ms with calls waiting, the predicate is already true and the wait returns at once.
        WaitUntil(lock, record.changed, milliseconds, [&record] { return !record.calls.empty(); });
        // The swap takes every waiting call at once; calls queued while these run land in the
        // emptied queue and wait for the next alertable sleep.
        calls.swap(record.calls);
        record.hasCalls.store(false, std::memory_order_relaxed);
    }
    if (calls.empty())
        return 0;
    // Runs outside the lock, so a call may itself queue a call to this thread without blocking on
    // `record.lock`.
    for (const auto& [function, data] : calls)
        function(data);
    return WAIT_IO_COMPLETION;
}

DWORD QueueUserAPC(PAPCFUNC function, HANDLE thread, ULONG_PTR data)
{
    cRecordPtr record = RecordOf(thread);
    if (record == nullptr || function == nullptr) {
        SetLastError(record == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(record->lock);
    // An ended thread never sleeps again, so a call queued now would never run.
    if (record->ended) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::pair<PAPCFUNC, ULONG_PTR> call(function, data);
    // An equal pair still waiting absorbs the new one: a thousand (CountCall, 1) calls leave one
    // entry, while (CountCall, 10) adds its own.
    if (std::find(record->calls.begin(), record->calls.end(), call) == record->calls.end())
        record->calls.push_back(call);
    record->hasCalls.store(true, std::memory_order_release);
    record->changed.notify_all();
    return 1;
}

namespace {

// A slot's generation is odd while it is allocated; freeing or allocating it again makes every
// value stored under an older generation read as null.
std::mutex gTlsLock;
// Zero-initialised as a static, so every slot starts free (even). TlsAlloc and TlsFree each add 1
// under gTlsLock.
std::atomic<uint32_t> gTlsGeneration[TLS_MINIMUM_AVAILABLE];

struct cTlsValue {
    uint32_t generation;
    void* value;
};
// Zero-initialised in each thread; generation 0 is even and never equals an allocated slot's odd
// generation, so a new thread reads null.
thread_local cTlsValue tTlsValues[TLS_MINIMUM_AVAILABLE];

bool IsAllocated(DWORD index, uint32_t* generation)
{
    if (index >= TLS_MINIMUM_AVAILABLE)
        return false;
    *generation = gTlsGeneration[index].load(std::memory_order_acquire);
    return (*generation & 1) != 0;
}

}  // namespace

DWORD TlsAlloc()
{
    std::lock_guard<std::mutex> guard(gTlsLock);
    for (DWORD index = 0; index < TLS_MINIMUM_AVAILABLE; ++index) {
        if ((gTlsGeneration[index].load(std::memory_order_relaxed) & 1) == 0) {
            // For example, a fresh slot goes 0 to 1; after TlsFree (2) and TlsAlloc again (3), a
            // value stored under 1 no longer matches.
            gTlsGeneration[index].fetch_add(1, std::memory_order_release);
            return index;
        }
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index)
{
    std::lock_guard<std::mutex> guard(gTlsLock);
    uint32_t generation;
    if (!IsAllocated(index, &generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    gTlsGeneration[index].fetch_add(1, std::memory_order_release);
    return TRUE;
}

BOOL TlsSetValue(DWORD index, void* value)
{
    uint32_t generation;
    if (!IsAllocated(index, &generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The value is tagged with the generation read just now, so it stays visible only while the
    // slot keeps that generation.
    tTlsValues[index] = {generation, value};
    return TRUE;
}

void* TlsGetValue(DWORD index)
{
    uint32_t generation;
    if (!IsAllocated(index, &generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Clearing the error lets a caller tell a null value from a failure, which leaves
    // ERROR_INVALID_PARAMETER.
    SetLastError(0);
    return tTlsValues[index].generation == generation ? tTlsValues[index].value : nullptr;
}
