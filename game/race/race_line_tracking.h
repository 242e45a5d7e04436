#pragma once
// Race-line tracking: where each car is on the lap. The lap is cut into route segments (stretches
// of the race line, and shortcuts together with the race-line stretch they bypass); a car's place
// is {segment, step index, fraction along the step, on-shortcut flag}. Every tick a local descent
// from the previous place, then the neighbouring segments' ends and starts, and as a last resort
// a search of every step find the new place.
//
// The race line is a closed lap whose last point repeats its first: N points, L = N - 1 steps,
// step i from point i to point i + 1, indices modulo L. A shortcut is an open point array that
// leaves the race line near its first point and rejoins it near its last. Distances compared
// here are squared, in m².

#include "engine/core/math/vector.h"

#include <cstdint>
#include <span>
#include <vector>

struct RouteSegment {
    int32_t kind = 0;   // 0 a race-line stretch, 1 a shortcut with the stretch it bypasses
    std::vector<float3> shortcut;   // the shortcut's points (kind 1 only)
    int32_t start = 0;   // race-line index where the segment begins (the shortcut leaves)
    int32_t end = 0;     // race-line index where it ends (the shortcut rejoins)
    float3 startPoint = {};
    float3 endPoint = {};
    std::vector<float> shortcutSteps;   // length of every shortcut step (kind 1)
    float shortcutLength = 0.0f;
    std::vector<float> bypassSteps;   // race-line steps from start to end (kind 1; empty when end < start)
    float bypassLength = 0.0f;
};

// A car's place on the lap.
struct TrackPlace {
    uint32_t segmentIndex = 0;
    int32_t pointIndex = 0;   // a race-line step, or a step of the segment's shortcut
    float stepFraction = 0.0f;
    bool onShortcut = false;
};

struct StepProjection {
    float t;   // 0..1 along the step; not a number for a step of zero length
    float3 point;
};

// Appends the lengths of `count` steps from point `first` (an index past the end takes the last
// point) and adds them to `total`.
void MeasureSteps(std::span<const float3> points, int32_t first, int32_t count, std::vector<float>& lengths, float& total);
// P projected onto the step from A to B.
StepProjection ProjectOntoStep(const float3& P, const float3& A, const float3& B);

class RaceLineTracking {
public:
    // (7.25 m)²: a place this near is good enough; shortcut steps are searched only beyond it.
    static constexpr float kNearEnough = 52.5625f;
    // (10.5 m)²: a place farther than this is found again from scratch.
    static constexpr float kLost = 110.25f;

    // Results of SearchSegment: the place is at the window's low end, inside it, or at its high end.
    enum SearchResult : int32_t { kAtStart = 0, kInside = 1, kAtEnd = 2 };

    // Cuts the lap into segments. Shortcuts of fewer than two points are left out; a race line of
    // fewer than two points makes no segment, and then nothing is ever located.
    void BuildRouteSegments(std::vector<float3> raceLine, std::span<const std::vector<float3>> shortcuts);

    // A local descent along the segment's shortcut or the race line from index `k`. Writes the
    // found step, fraction and squared distance, except when the descent leaves the window's
    // interior (then returns kInside and writes nothing).
    int32_t SearchSegment(const RouteSegment& segment, const float3& P, int32_t& k, float& fraction, bool onShortcut,
                          float& distance) const;
    // The per-tick location from the car's previous place.
    void LocateCar(const float3& P, TrackPlace& place) const;
    // The location from scratch.
    void LocateCarFull(const float3& P, TrackPlace& place) const;

    // The place in race-line steps from the line, in [0, L): a race-line place is its index plus
    // fraction; a shortcut place maps, by the share of the shortcut driven, onto the stretch the
    // shortcut bypasses.
    float LapPosition(const TrackPlace& place) const;
    // Minus the distance, in metres, still to go to the end of the place's segment.
    float DistanceToRejoin(const TrackPlace& place) const;

    int32_t StepCount() const { return m_steps; }
    const std::vector<float3>& RaceLine() const { return m_raceLine; }
    const std::vector<RouteSegment>& Segments() const { return m_segments; }
    bool Empty() const { return m_segments.empty(); }

private:
    struct Candidate {
        uint32_t segment;
        int32_t index;
        bool onShortcut;
    };

    // The race-line steps from `from` to `to`, wrapping across the line.
    int32_t StepsBetween(int32_t from, int32_t to) const;
    // Runs SearchSegment for the candidate; false when it cannot be searched (a shortcut
    // candidate on a segment without one). Distance FLT_MAX when nothing was written.
    bool Search(const Candidate& c, const float3& P, TrackPlace& found, float& distance) const;

    std::vector<float3> m_raceLine;
    std::vector<float> m_raceLineSteps;
    int32_t m_steps = 0;   // L
    std::vector<RouteSegment> m_segments;
};
