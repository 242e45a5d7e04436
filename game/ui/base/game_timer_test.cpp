/*
 * Drives the interval timers with counters that the test moves by hand, so every elapsed value is
 * exact. Covers start and restart, pauses that freeze time and are not counted, a pause at count
 * 0, and a 32-bit tick count across its wrap. The last test uses the process-wide timer and leaves
 * it made.
 */
#include "game/ui/base/game_timer.h"

#include <gtest/gtest.h>

namespace {

// A performance counter of 1000 counts per second that the test moves by hand.
class PerformanceCounterTimerTest : public ::testing::Test {
protected:
    int64_t now = 5000;
    // now is declared before timer, so it is already set when the constructor reads the counter
    // for the start; the lambda reads the member on each call.
    PerformanceCounterTimer timer{1000, [this] { return now; }};
};

TEST_F(PerformanceCounterTimerTest, CountsFromItsStart)
{
    now += 1500;
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 1.5f);
    EXPECT_FLOAT_EQ(timer.Restart(), 0.0f);
    now += 250;
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.25f);
}

TEST_F(PerformanceCounterTimerTest, APauseStopsTheTimeAndItsIntervalIsNotCounted)
{
    now += 1000;
    EXPECT_FLOAT_EQ(timer.Pause(), 1.0f);
    now += 500;
    // The second pause at 6500 keeps the first pause point, 6000.
    EXPECT_FLOAT_EQ(timer.Pause(), 1.0f) << "a second pause keeps the first";
    now += 3000;
    EXPECT_TRUE(timer.IsPaused());
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 1.0f);
    // At 9500 the start moves by 9500 - 6000 = 3500 to 8500, so elapsed is 9500 - 8500 = 1000
    // counts, 1.0 s.
    EXPECT_FLOAT_EQ(timer.Resume(), 1.0f);
    EXPECT_FALSE(timer.IsPaused());
    now += 250;
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 1.25f);
    EXPECT_FLOAT_EQ(timer.Resume(), 1.25f) << "a resume without a pause changes nothing";
    now += 250;
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 1.5f);
}

TEST_F(PerformanceCounterTimerTest, APauseAtCountZeroStillPauses)
{
    now = 0;
    timer.Restart();
    timer.Pause();
    now += 700;
    EXPECT_TRUE(timer.IsPaused());
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.0f);
}

TEST(TickCountTimerTest, CountsMillisecondsAcrossTheWrapAndPauses)
{
    uint32_t now = 0xFFFFFF00u;
    TickCountTimer timer([&now] { return now; });
    // 0xFFFFFF00 + 0x200 wraps to 0x100, and 0x100 - 0xFFFFFF00 in uint32 arithmetic is 0x200 =
    // 512 ms.
    now += 0x200;   // wraps
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.512f);
    timer.Pause();
    now += 10000;
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.512f);
    timer.Resume();
    now += 488;
    // The 10000 paused milliseconds are dropped: 512 + 488 = 1000 ms.
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 1.0f);
}

TEST(GameTimerTest, StartMakesTheTimerOnceAndRestartsItAfterwards)
{
    StartGameTimer();
    GameTimer* timer = GetGameTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_GE(GameTimerElapsed(), 0.0f);
    // The second start must restart the existing object, not replace it.
    StartGameTimer();
    EXPECT_EQ(GetGameTimer(), timer);
}

}  // namespace
