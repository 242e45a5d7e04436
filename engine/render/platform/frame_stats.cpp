/*
 * Advances a FrameStats by one frame from a millisecond clock: frame time and rate, their extremes
 * over the current one-second window, frame counts and the move of the draw counters.
 */
#include "engine/render/platform/frame_stats.h"

#include <algorithm>

void FrameStats::Update(FrameStats& stats, uint64_t clock)
{
    // A clock earlier than the last one gives a frame of 0 ms rather than a wrapped unsigned
    // difference.
    const uint64_t elapsed = clock >= stats.lastClock ? clock - stats.lastClock : 0;
    stats.lastClock = clock;
    stats.frameTime = float(elapsed);
    // A 20 ms frame gives 1000 / 20 = 50 frames per second; a 0 ms frame has no rate and gives 0.
    stats.framesPerSecond = elapsed > 0 ? 1000.0f / stats.frameTime : 0.0f;
    // Truncated toward zero, so 62.5 becomes 62 in the whole-number extremes.
    const auto wholeRate = uint32_t(stats.framesPerSecond);
    stats.lowestFramesPerSecond = std::min(stats.lowestFramesPerSecond, wholeRate);
    stats.highestFramesPerSecond = std::max(stats.highestFramesPerSecond, wholeRate);
    stats.minFrameTime = std::min(stats.minFrameTime, stats.frameTime);
    stats.maxFrameTime = std::max(stats.maxFrameTime, stats.frameTime);
    ++stats.frameCount;
    ++stats.framesInWindow;
    // The test is strictly greater: with the window at 0, a clock of 1000 stays in it and 1001
    // opens a new one.
    if (clock > stats.windowStart + kWindowMilliseconds) {
        stats.framesInLastWindow = stats.framesInWindow;
        stats.windowStart = clock;
        stats.framesInWindow = 0;
        stats.lowestFramesPerSecond = wholeRate;
        stats.highestFramesPerSecond = wholeRate;
        stats.minFrameTime = stats.frameTime;
        stats.maxFrameTime = stats.frameTime;
    }
    // The draw counters of the ended frame become the last-frame copy, and the counting starts
    // again from zero.
    stats.last = stats.current;
    stats.current = cFrameCounters{};
}

void FrameStats::Reset(FrameStats& stats)
{
    stats = FrameStats{};
}
