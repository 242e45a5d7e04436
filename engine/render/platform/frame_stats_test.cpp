#include "engine/render/platform/ceil_float.h"
#include "engine/render/platform/frame_stats.h"

#include <gtest/gtest.h>

TEST(FrameStats, UpdateTimesFramesKeepsExtremesAndMovesCounters)
{
    FrameStats stats;
    FrameStats::Update(stats, 1000);
    EXPECT_EQ(stats.frameCount, 1u);
    EXPECT_EQ(stats.frameTime, 0.0f) << "the first frame has no start";

    stats.current.indexedDraws = 7;
    stats.current.primitives = 99;
    FrameStats::Update(stats, 1020);
    EXPECT_FLOAT_EQ(stats.frameTime, 20.0f);
    EXPECT_FLOAT_EQ(stats.framesPerSecond, 50.0f);
    EXPECT_EQ(stats.last.indexedDraws, 7u);
    EXPECT_EQ(stats.last.primitives, 99u);
    EXPECT_EQ(stats.current.indexedDraws, 0u);

    FrameStats::Update(stats, 1060);
    FrameStats::Update(stats, 1070);
    EXPECT_FLOAT_EQ(stats.minFrameTime, 10.0f);
    EXPECT_FLOAT_EQ(stats.maxFrameTime, 40.0f);
    EXPECT_EQ(stats.frameCount, 4u);

    FrameStats::Reset(stats);
    EXPECT_EQ(stats.frameCount, 0u);
    EXPECT_FLOAT_EQ(stats.minFrameTime, 100.0f);
}

TEST(FrameStats, SixteenMillisecondFramesRunAtSixtyTwoAndAHalf)
{
    FrameStats stats;
    FrameStats::Update(stats, 5000);
    FrameStats::Update(stats, 5016);
    EXPECT_FLOAT_EQ(stats.frameTime, 16.0f);
    EXPECT_FLOAT_EQ(stats.framesPerSecond, 62.5f);
    EXPECT_EQ(static_cast<uint32_t>(stats.framesPerSecond), 62u);
}

TEST(CeilFloat, RoundsUp)
{
    EXPECT_EQ(CeilFloat(426.67f), 427.0f);
    EXPECT_EQ(CeilFloat(360.0f), 360.0f);
    EXPECT_EQ(CeilFloat(-1.5f), -1.0f);
}
