#include "engine/render/platform/frame_stats.h"

#include <algorithm>

void FrameStats::Update(FrameStats& stats, uint64_t clock)
{
    if (stats.lastClock != 0 && clock >= stats.lastClock) {
        stats.frameTime = float(clock - stats.lastClock);
        stats.framesPerSecond = stats.frameTime > 0.0f ? 1000.0f / stats.frameTime : 0.0f;
        stats.minFrameTime = std::min(stats.minFrameTime, stats.frameTime);
        stats.maxFrameTime = std::max(stats.maxFrameTime, stats.frameTime);
    }
    stats.lastClock = clock;
    ++stats.frameCount;
    stats.last = stats.current;
    stats.current = cFrameCounters{};
}

void FrameStats::Reset(FrameStats& stats)
{
    stats = FrameStats{};
}
