/*
 * Exercises the thread layer through its public calls. Threads made here report what they saw
 * through atomics, an event and a probe struct, and the test thread observes them by waiting on
 * their handles, each wait bounded by kTestTimeout. The queued-call tests use both a second thread
 * and the test thread itself through its pseudo handle. The storage test frees and reallocates a
 * slot to check that a value from its earlier life is not seen.
 */
#include "host/win32/threads.h"

#include <atomic>
#include <gtest/gtest.h>

#include "host/win32/event.h"

namespace {

// Waits in these tests end after this long, so that a fault fails a test instead of hanging it.
constexpr DWORD kTestTimeout = 20000;

DWORD StoreSeven(void* parameter)
{
    static_cast<std::atomic<int>*>(parameter)->store(7);
    return 0;
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResumeAndItsHandleSignalsTheEnd)
{
    std::atomic<int> value{0};
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, StoreSeven, &value, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // A 0 ms wait only checks: the thread has not run, so it has not ended.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT) << "suspended, so not ended";
    EXPECT_EQ(value.load(), 0);

    // CREATE_SUSPENDED gave a count of 1, and this call drops it to 0 so the thread runs.
    EXPECT_EQ(ResumeThread(thread), 1u) << "previous suspend count";
    EXPECT_EQ(WaitForSingleObject(thread, kTestTimeout), WAIT_OBJECT_0);
    EXPECT_EQ(value.load(), 7);
    EXPECT_EQ(ResumeThread(thread), 0u) << "an ended thread has nothing to resume";
    EXPECT_EQ(CloseHandle(thread), TRUE);
}

DWORD EndEarly(void* parameter)
{
    ExitThread(3);
    // Never reached: ExitThread does not return, so `reached` stays 0.
    static_cast<std::atomic<int>*>(parameter)->store(1);
    return 0;
}

TEST(Threads, ExitThreadEndsTheCallerAtOnce)
{
    std::atomic<int> reached{0};
    HANDLE thread = CreateThread(nullptr, 0, EndEarly, &reached, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, kTestTimeout), WAIT_OBJECT_0);
    EXPECT_EQ(reached.load(), 0);
    CloseHandle(thread);
}

// Shared between the test and the sleeping thread. `ready` is an auto-reset event set once the
// sleeper knows its id.
struct cSleeper {
    HANDLE ready = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<DWORD> sleepResult{0};
    std::atomic<DWORD> callThread{0};
    DWORD ownId = 0;
};

DWORD SleepAlertably(void* parameter)
{
    auto* sleeper = static_cast<cSleeper*>(parameter);
    sleeper->ownId = GetCurrentThreadId();
    // Signalled just before the sleep. A call queued before SleepEx starts still ends the sleep,
    // because waiting calls make it return at once.
    SetEvent(sleeper->ready);
    sleeper->sleepResult = SleepEx(INFINITE, TRUE);
    return 0;
}

// RecordCaller takes only the call's data, so it reaches the sleeper through this pointer.
cSleeper* gSleeper = nullptr;

void RecordCaller(ULONG_PTR)
{
    gSleeper->callThread = GetCurrentThreadId();
}

TEST(Threads, QueuedCallEndsAnAlertableSleepAndRunsOnTheSleeper)
{
    cSleeper sleeper;
    gSleeper = &sleeper;
    HANDLE thread = CreateThread(nullptr, 0, SleepAlertably, &sleeper, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(sleeper.ready, kTestTimeout), WAIT_OBJECT_0);
    EXPECT_NE(QueueUserAPC(RecordCaller, thread, 0), 0u);
    EXPECT_EQ(WaitForSingleObject(thread, kTestTimeout), WAIT_OBJECT_0);
    EXPECT_EQ(sleeper.sleepResult.load(), WAIT_IO_COMPLETION);
    // The call ran on the sleeping thread, not on the thread that queued it.
    EXPECT_EQ(sleeper.callThread.load(), sleeper.ownId);
    // Queuing to an ended thread fails even though its handle is still open.
    EXPECT_EQ(QueueUserAPC(RecordCaller, thread, 0), 0u) << "the thread has ended";
    CloseHandle(thread);
    CloseHandle(sleeper.ready);
}

int gCallsRun = 0;

void CountCall(ULONG_PTR data)
{
    gCallsRun += static_cast<int>(data);
}

// Queues to the test thread's own record through its pseudo handle and drains it with a 0 ms
// alertable poll.
TEST(Threads, EqualQueuedCallsJoinWhileTheyWait)
{
    gCallsRun = 0;
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(QueueUserAPC(CountCall, GetCurrentThread(), 1), 0u);
    ASSERT_NE(QueueUserAPC(CountCall, GetCurrentThread(), 10), 0u) << "other data: a call of its own";
    EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
    // Two entries ran: 1 from the thousand joined (CountCall, 1) calls, plus 10, giving 11.
    EXPECT_EQ(gCallsRun, 11) << "the thousand equal calls ran once";
    ASSERT_NE(QueueUserAPC(CountCall, GetCurrentThread(), 1), 0u);
    EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
    EXPECT_EQ(gCallsRun, 12) << "a call queued after the run runs again";
}

TEST(Threads, AlertableSleepWithoutQueuedCallsTimesOut)
{
    EXPECT_EQ(SleepEx(0, TRUE), 0u);
    EXPECT_EQ(SleepEx(1, FALSE), 0u);
}

TEST(Threads, DuplicatedPseudoHandleNamesTheCallerAndKeepsItsIdealProcessor)
{
    HANDLE self = nullptr;
    ASSERT_EQ(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                              DUPLICATE_SAME_ACCESS),
              TRUE);
    ASSERT_NE(self, nullptr);
    // MAXIMUM_PROCESSORS only reads, so this saves the current value to restore later.
    DWORD before = SetThreadIdealProcessor(GetCurrentThread(), MAXIMUM_PROCESSORS);
    EXPECT_EQ(SetThreadIdealProcessor(self, 3), before);
    EXPECT_EQ(SetThreadIdealProcessor(GetCurrentThread(), MAXIMUM_PROCESSORS), 3u) << "same thread";
    // Processor 33 is out of range and is refused with (DWORD)-1.
    EXPECT_EQ(SetThreadIdealProcessor(self, MAXIMUM_PROCESSORS + 1), static_cast<DWORD>(-1));
    SetThreadIdealProcessor(self, before);
    EXPECT_EQ(CloseHandle(self), TRUE);

    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE copy = nullptr;
    EXPECT_EQ(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE, 0), FALSE)
        << "only threads can be duplicated";
    CloseHandle(event);
}

struct cTlsProbe {
    DWORD slot;
    // Starts non-null, so reading null afterwards proves TlsGetValue returned null rather than the
    // field going unset.
    void* seenBeforeSet = reinterpret_cast<void*>(1);
    void* seenAfterSet = nullptr;
};

DWORD ProbeSlot(void* parameter)
{
    auto* probe = static_cast<cTlsProbe*>(parameter);
    probe->seenBeforeSet = TlsGetValue(probe->slot);
    TlsSetValue(probe->slot, probe);
    probe->seenAfterSet = TlsGetValue(probe->slot);
    return 0;
}

TEST(ThreadLocalStorage, EachThreadHasItsOwnValueAndAReusedSlotStartsNull)
{
    int mine = 0;
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    EXPECT_EQ(TlsSetValue(slot, &mine), TRUE);

    cTlsProbe probe{slot};
    HANDLE thread = CreateThread(nullptr, 0, ProbeSlot, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, kTestTimeout), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(probe.seenBeforeSet, nullptr) << "a new thread starts with null";
    EXPECT_EQ(probe.seenAfterSet, &probe);
    EXPECT_EQ(TlsGetValue(slot), &mine) << "the other thread's value is its own";

    EXPECT_EQ(TlsFree(slot), TRUE);
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    EXPECT_EQ(TlsSetValue(slot, &mine), FALSE) << "freed";
    EXPECT_EQ(TlsFree(slot), FALSE) << "freed twice";
    DWORD again = TlsAlloc();
    ASSERT_NE(again, TLS_OUT_OF_INDEXES);
    // TlsAlloc takes the lowest free index. If that is the same slot, its generation has moved
    // past the one `mine` was stored under.
    EXPECT_EQ(TlsGetValue(again), nullptr) << "a value of the slot's earlier life is not seen";
    TlsFree(again);
    // Index 64 is past the last slot, so the call fails and returns null.
    EXPECT_EQ(TlsGetValue(TLS_MINIMUM_AVAILABLE), nullptr);
}

}  // namespace
