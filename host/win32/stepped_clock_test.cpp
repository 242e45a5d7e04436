/*
 * Tests the stepped clock through the performance counter, GetLocalTime and PeekMessageA, which
 * the tests rely on to end one pass each time a thread's queue is drained. The fixture turns the
 * clock on before each test and off after, so each test starts at pass 0 with no pumper claimed.
 */
#include "host/win32/stepped_clock.h"

#include "host/win32/local_time.h"
#include "host/win32/performance_counter.h"
#include "host/win32/window_messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace {

int64_t Counter()
{
    int64_t counter = 0;
    QueryPerformanceCounter(&counter);
    return counter;
}

// One pass of the calling thread's message pump: its queue drained.
void PumpPass()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class SteppedClock : public testing::Test {
protected:
    void SetUp() override { win32_host::SetSteppedClock(true); }
    void TearDown() override { win32_host::SetSteppedClock(false); }
};

}  // namespace

TEST_F(SteppedClock, TheCounterMovesOneSixtiethOfASecondPerPassOfThePumpingThreadOnly)
{
    ASSERT_TRUE(win32_host::IsClockStepped());
    const int64_t start = Counter();
    // The sleep shows that real time alone does not advance the counter.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Counter(), start) << "real time does not move it";
    PumpPass();
    EXPECT_EQ(Counter() - start, 16'666'666);
    // The main thread claimed the pumper with its first pass, so this thread's pass adds nothing.
    std::thread other([] { PumpPass(); });
    other.join();
    EXPECT_EQ(Counter() - start, 16'666'666) << "another thread's pass is no step";
    // The 59 further passes plus the first make 60.
    for (int pass = 1; pass < 60; ++pass)
        PumpPass();
    EXPECT_EQ(Counter() - start, 1'000'000'000) << "sixty passes are exactly one second";
}

TEST_F(SteppedClock, LocalTimeMovesWithThePasses)
{
    SYSTEMTIME before{};
    GetLocalTime(&before);
    for (int pass = 0; pass < 120; ++pass)
        PumpPass();
    SYSTEMTIME after{};
    GetLocalTime(&after);
    // Only minute and second are compared; adding 3600 before the modulo keeps an hour rollover
    // from going negative. 120 passes at 60 per second is 2 seconds, so the milliseconds stay
    // unchanged.
    const int seconds = (after.wMinute * 60 + after.wSecond) - (before.wMinute * 60 + before.wSecond);
    EXPECT_EQ((seconds + 3600) % 3600, 2);
    EXPECT_EQ(after.wMilliseconds, before.wMilliseconds);
}

TEST_F(SteppedClock, LocalTimeStartsFromTheSameInstantOnEveryRunAndInEveryTimeZone)
{
    const char* zone = std::getenv("TZ");
    const std::string keptZone = zone != nullptr ? zone : "";
    // POSIX TZ strings with offsets of 0, -9 and +5 hours; while stepped, GetLocalTime must give
    // the same result under each.
    for (const char* testedZone : {"UTC0", "XST-9", "YST+5"}) {
        setenv("TZ", testedZone, 1);
        tzset();
        // Restarting puts the clock back at pass 0, and the next PumpPass claims the pumper again.
        win32_host::SetSteppedClock(true);
        PumpPass();
        SYSTEMTIME now{};
        GetLocalTime(&now);
        EXPECT_EQ(now.wYear, 2026) << testedZone;
        EXPECT_EQ(now.wMonth, 1) << testedZone;
        EXPECT_EQ(now.wDay, 1) << testedZone;
        EXPECT_EQ(now.wDayOfWeek, 4) << testedZone;
        EXPECT_EQ(now.wHour, 12) << testedZone;
        EXPECT_EQ(now.wMinute, 0) << testedZone;
        EXPECT_EQ(now.wSecond, 0) << testedZone;
        // One pass is 16'666'666 ns, which truncates to 16 ms.
        EXPECT_EQ(now.wMilliseconds, 16) << testedZone << ": one pass in";
    }
    // The caller's TZ is restored, or removed if it was unset, so later tests see the original
    // zone.
    if (zone != nullptr)
        setenv("TZ", keptZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(SteppedClock, OffTheRealClockRunsAgain)
{
    // The clock is turned off after the fixture turned it on; a 2 ms sleep must then advance the
    // counter by at least 2'000'000 ns.
    win32_host::SetSteppedClock(false);
    const int64_t start = Counter();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(Counter() - start, 2'000'000);
}
