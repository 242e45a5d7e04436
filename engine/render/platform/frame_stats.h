#pragma once
// The frame statistics of an output context: frame time and rate with their extremes, a frame
// count, and the per-frame draw counters that the draws increment, moved into their last-frame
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
    uint64_t lastClock = 0;         // milliseconds; 0 before the first update
    float frameTime = 0.0f;         // milliseconds
    float framesPerSecond = 0.0f;
    float minFrameTime = 100.0f;
    float maxFrameTime = 0.0f;
    uint32_t frameCount = 0;
    cFrameCounters current;
    cFrameCounters last;
    uint32_t lastInstancedSubMeshes = 0;    // written per instanced draw
    uint32_t lastInstanceElements = 0;

    // One frame ended at `clock` (milliseconds): its time and rate (none for the first frame,
    // which has no start), the extremes, the count; the counters move to their last-frame copies.
    static void Update(FrameStats& stats, uint64_t clock);
    // Back to the start values: zeros, minimum frame time 100 ms.
    static void Reset(FrameStats& stats);
};
