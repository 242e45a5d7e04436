#pragma once
// Threads: creation, suspension, waits, alertable sleeps with asynchronous procedure calls,
// ideal processors and thread-local storage slots, carried by POSIX threads.
//
// A thread handle names a shared record of the system thread, so the handle may be closed
// while the thread runs (the thread keeps going) and the thread may end while handles remain
// (waits on them return at once). Every thread has a record, also threads this layer did not
// create (the main thread): it is made when such a thread first needs one.

#include "host/win32/handle.h"
#include "host/win32/win32_types.h"

#include <cstddef>

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);
using ULONG_PTR = uintptr_t;
using PAPCFUNC = void (*)(ULONG_PTR data);

inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_IO_COMPLETION = 0xC0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;
inline constexpr DWORD MAXIMUM_PROCESSORS = 32;
inline constexpr DWORD TLS_MINIMUM_AVAILABLE = 64;
inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;

// A handle WaitForSingleObject can wait on: threads (signalled once ended) and events.
struct cHostWaitable : cHostObject {
    // WAIT_OBJECT_0 or WAIT_TIMEOUT; INFINITE waits without end.
    virtual DWORD Wait(DWORD milliseconds) = 0;
};

// Pseudo handles that stand for the caller; CloseHandle is not needed on them.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();

// Null on failure. The attributes must be null; a stack size of 0 takes the default. With
// CREATE_SUSPENDED the thread runs nothing until ResumeThread.
HANDLE CreateThread(void* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
// The previous suspend count (the thread runs once it reaches 0); (DWORD)-1 on a bad handle.
DWORD ResumeThread(HANDLE thread);
// Ends the calling thread: its thread-local destructors run and its handles become signalled.
[[noreturn]] void ExitThread(DWORD exitCode);
// Only thread handles (the current thread's pseudo handle among them) within the current
// process; the new handle names the same thread and is closed with CloseHandle.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                     DWORD access, BOOL inherit, DWORD options);

// Records the preferred processor and returns the previous one (0 at first); MAXIMUM_PROCESSORS
// only reads it. (DWORD)-1 for a bad handle or processor. The preference is a hint the scheduler
// is free to ignore, so it is kept and not turned into an affinity that would pin the thread.
DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor);

// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT, or WAIT_FAILED for a handle that cannot be waited on.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// 0 yields the rest of the time slice.
void Sleep(DWORD milliseconds);
// Alertable: runs the calling thread's queued calls and returns WAIT_IO_COMPLETION as soon as
// one is queued (at once when some are waiting); otherwise 0 when the time is up. Not
// alertable: Sleep.
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
// Queues a call that the thread runs in its next alertable sleep; 0 when the thread has ended
// or the handle is bad. A call equal to one still waiting (same routine and data) joins it: the
// thread runs it once, so that wake-up calls to a thread that seldom sleeps alertably stay one
// instead of piling up.
DWORD QueueUserAPC(PAPCFUNC function, HANDLE thread, ULONG_PTR data);

// Thread-local storage: TLS_MINIMUM_AVAILABLE slots; every thread's value of a newly allocated
// slot is null, also after the slot was freed and allocated again.
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
BOOL TlsSetValue(DWORD index, void* value);
// Null for a slot that is not allocated (the last error then says why) or was never set.
void* TlsGetValue(DWORD index);
