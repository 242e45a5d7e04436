#pragma once
// A quadratic Bezier curve through its control points P0, P1, P2, and the follower that moves a
// point along such a curve in a given time (item animations).

#include "engine/core/math/vector.h"

#include <cstdint>
#include <memory>
#include <vector>

// The point at the index, or the last one when the index is past the end; (0, 0, 0) for an
// empty list.
float3 GetPointClamped(const std::vector<float3>& points, size_t index);

class QuadraticBezierCurve {
public:
    virtual ~QuadraticBezierCurve() = default;

    // (1 - t)² P0 + 2t (1 - t) P1 + t² P2 with t clamped to [0, 1]; a list of one or two points
    // repeats its last one, an empty list gives (0, 0, 0).
    virtual float3 Evaluate(float t) const;

    std::vector<float3> points;
};

class CurveFollower {
public:
    enum Progress : uint32_t { kNotStarted = 0, kUnderWay = 1, kArrived = 2 };

    // Follows the curve (shared) over `duration` seconds; the elapsed time stays as it is.
    void SetCurve(std::shared_ptr<const QuadraticBezierCurve> curve, float duration);
    void SetElapsed(float seconds) { m_elapsed = seconds; }

    // Moves on by dt (the elapsed time kept within [0, duration]) and gives the point there:
    // (0, 0, 0) without a curve. A duration of 0 or less arrives at once.
    Progress Advance(float dt, float3& point);

private:
    std::shared_ptr<const QuadraticBezierCurve> m_curve;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
};
