#pragma once
// The frame statistics of an output context: frame time and rate with their extremes over a
// one-second window, frame counts, and the per-frame draw counters that the draws increment, moved into their last-frame
// copies once per frame.

#include <cstdint>

struct cFrameCounters {
    uint32_t indexedDraws = 0;
    uint32_t drawCalls = 0;         // non-indexed 3D draws
    uint32_t draws2D = 0;
    uint32_t primitives = 0;
    uint32_t instancedDraws = 0;
    uint32_t instances = 0;
};

struct FrameStats {
    static constexpr uint64_t kWindowMilliseconds = 1000;

    uint64_t lastClock = 0;         // milliseconds of the previous update
    float frameTime = 0.0f;         // milliseconds
    float framesPerSecond = 0.0f;
    uint32_t frameCount = 0;        // since the last reset
    // The current window of one second: the extremes restart with it at the values of the
    // frame that opens it.
    uint64_t windowStart = 0;
    uint32_t framesInLastWindow = 0;
    uint32_t framesInWindow = 0;
    uint32_t lowestFramesPerSecond = 100;
    uint32_t highestFramesPerSecond = 0;
    float minFrameTime = 100.0f;
    float maxFrameTime = 0.0f;
    cFrameCounters current;
    cFrameCounters last;
    uint32_t lastInstancedSubMeshes = 0;    // written per instanced draw
    uint32_t lastInstanceElements = 0;

    // One frame ended at `clock` (milliseconds): its time since the previous update (since 0
    // for the first) and rate (0 for a frame of no time), the window's extremes and counts, and
    // the counters move to their last-frame copies.
    static void Update(FrameStats& stats, uint64_t clock);
    // Back to the start values.
    static void Reset(FrameStats& stats);
};
