/*
 * Checks FrameStats against traced clock sequences: frame times and rates, the whole-number rate
 * extremes, the one-second windows and the moves of the draw counters, then CeilFloat's rounding.
 * Each expected value follows from the clocks passed to Update, starting from a default FrameStats
 * whose lastClock and windowStart are 0.
 */
#include "engine/render/platform/ceil_float.h"
#include "engine/render/platform/frame_stats.h"

#include <gtest/gtest.h>

TEST(FrameStats, UpdateTimesFramesKeepsExtremesAndMovesCounters)
{
    FrameStats stats;
    FrameStats::Update(stats, 100);
    EXPECT_EQ(stats.frameCount, 1u);
    EXPECT_FLOAT_EQ(stats.frameTime, 100.0f) << "the first frame counts from 0";
    EXPECT_FLOAT_EQ(stats.framesPerSecond, 10.0f);

    stats.current.indexedDraws = 7;
    stats.current.primitives = 99;
    FrameStats::Update(stats, 120);
    EXPECT_FLOAT_EQ(stats.frameTime, 20.0f);
    EXPECT_FLOAT_EQ(stats.framesPerSecond, 50.0f);
    EXPECT_EQ(stats.last.indexedDraws, 7u);
    EXPECT_EQ(stats.last.primitives, 99u);
    EXPECT_EQ(stats.current.indexedDraws, 0u);

    // Frames of 40 ms (25 per second) and 10 ms (100 per second) join the first frame's 100 ms (10
    // per second), so the extremes span 10 to 100 ms and 10 to 100 per second.
    FrameStats::Update(stats, 160);
    FrameStats::Update(stats, 170);
    EXPECT_FLOAT_EQ(stats.minFrameTime, 10.0f);
    EXPECT_FLOAT_EQ(stats.maxFrameTime, 100.0f);
    EXPECT_EQ(stats.lowestFramesPerSecond, 10u);
    EXPECT_EQ(stats.highestFramesPerSecond, 100u);
    EXPECT_EQ(stats.frameCount, 4u);

    // The same clock again gives an elapsed time of 0.
    FrameStats::Update(stats, 170);
    EXPECT_FLOAT_EQ(stats.framesPerSecond, 0.0f) << "a frame of no time has no rate";

    FrameStats::Reset(stats);
    EXPECT_EQ(stats.frameCount, 0u);
    EXPECT_FLOAT_EQ(stats.minFrameTime, 100.0f);
    EXPECT_EQ(stats.lowestFramesPerSecond, 100u);
}

TEST(FrameStats, TheFirstUpdateAtOneSecondRunsAtOneFrameAndOpensAWindow)
{
    FrameStats stats;
    FrameStats::Update(stats, 1000);
    EXPECT_FLOAT_EQ(stats.frameTime, 1000.0f);
    EXPECT_FLOAT_EQ(stats.framesPerSecond, 1.0f);
    EXPECT_EQ(stats.lowestFramesPerSecond, 1u);
    // The window opens only when the clock is strictly more than windowStart + 1000.
    EXPECT_EQ(stats.windowStart, 0u) << "1000 ms is not more than the window";
    FrameStats::Update(stats, 1001);
    EXPECT_EQ(stats.windowStart, 1001u);
    // framesInWindow reaches 2 before it is copied, so both frames count toward the closed window.
    EXPECT_EQ(stats.framesInLastWindow, 2u);
    EXPECT_EQ(stats.framesInWindow, 0u);
}

TEST(FrameStats, ExtremesAndFrameCountsRestartWithEachOneSecondWindow)
{
    FrameStats stats;
    FrameStats::Update(stats, 1000);
    // 1010 > 0 + 1000, so this frame opens the window, and the extremes restart at its own 10 ms.
    FrameStats::Update(stats, 1010);   // more than 1000 ms after 0: the window opens at 1010
    EXPECT_EQ(stats.windowStart, 1010u);
    EXPECT_EQ(stats.framesInLastWindow, 2u);
    EXPECT_FLOAT_EQ(stats.maxFrameTime, 10.0f) << "the 1000 ms frame belonged to the last window";

    // Frame times of 40, 10, 840, 100 and 10 ms: the 840 ms frame gives 1000 / 840 ≈ 1.19,
    // truncated to 1 per second; the 10 ms frames give 100.
    const uint64_t frames[] = {1050, 1060, 1900, 2000, 2010};
    for (uint64_t clock : frames)
        FrameStats::Update(stats, clock);
    EXPECT_EQ(stats.windowStart, 1010u) << "2010 is not more than 1000 ms after 1010";
    EXPECT_EQ(stats.framesInWindow, 5u);
    EXPECT_FLOAT_EQ(stats.minFrameTime, 10.0f);
    EXPECT_FLOAT_EQ(stats.maxFrameTime, 840.0f);
    EXPECT_EQ(stats.lowestFramesPerSecond, 1u);
    EXPECT_EQ(stats.highestFramesPerSecond, 100u);

    // 2030 > 1010 + 1000, so the window closes with its five frames plus this one counted, which
    // makes 6.
    FrameStats::Update(stats, 2030);
    EXPECT_EQ(stats.windowStart, 2030u);
    EXPECT_EQ(stats.framesInLastWindow, 6u);
    EXPECT_EQ(stats.framesInWindow, 0u);
    EXPECT_FLOAT_EQ(stats.minFrameTime, 20.0f) << "the frame that opens the window";
    EXPECT_FLOAT_EQ(stats.maxFrameTime, 20.0f);
    EXPECT_EQ(stats.lowestFramesPerSecond, 50u);
    EXPECT_EQ(stats.highestFramesPerSecond, 50u);

    // A 5 ms frame gives 200 per second, a new highest; the frame count is 2 + 5 + 1 + 1 = 9.
    FrameStats::Update(stats, 2035);
    EXPECT_EQ(stats.framesInWindow, 1u);
    EXPECT_FLOAT_EQ(stats.minFrameTime, 5.0f);
    EXPECT_EQ(stats.highestFramesPerSecond, 200u);
    EXPECT_EQ(stats.frameCount, 9u);
}

TEST(FrameStats, SixteenMillisecondFramesRunAtSixtyTwoAndAHalf)
{
    FrameStats stats;
    // This first frame spans 5000 ms and opens a window at once, since 5000 > 0 + 1000; only the
    // next frame's 16 ms is checked.
    FrameStats::Update(stats, 5000);
    FrameStats::Update(stats, 5016);
    EXPECT_FLOAT_EQ(stats.frameTime, 16.0f);
    EXPECT_FLOAT_EQ(stats.framesPerSecond, 62.5f);
    EXPECT_EQ(static_cast<uint32_t>(stats.framesPerSecond), 62u);
}

TEST(CeilFloat, RoundsUp)
{
    // The rounding goes toward positive infinity, so 426.67 becomes 427, 360 stays 360 and -1.5
    // becomes -1.
    EXPECT_EQ(CeilFloat(426.67f), 427.0f);
    EXPECT_EQ(CeilFloat(360.0f), 360.0f);
    EXPECT_EQ(CeilFloat(-1.5f), -1.0f);
}
