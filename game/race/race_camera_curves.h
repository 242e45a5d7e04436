#pragma once
// The curves of the race's path cameras, one per stretch: the countdown cameras' straight segment
// from a race graph's first point to its second, and the fly-by's Bezier curve over a whole race
// graph, which it reads in place from the track's race graph table.

#include "game/ui/spline_follower.h"

#include <algorithm>
#include <vector>

class LinearSegment : public Spline {
public:
    LinearSegment(const float3& from, const float3& to) : m_from(from), m_to(to) {}

    // from + (to - from) t, t clamped to [0, 1].
    float3 Evaluate(float t) const override { return m_from + (m_to - m_from) * std::clamp(t, 0.0f, 1.0f); }

private:
    float3 m_from;
    float3 m_to;
};

class BezierCurve : public Spline {
public:
    // The list must outlive the curve and hold at least one point.
    explicit BezierCurve(const std::vector<float3>* points) : m_points(points) {}

    float3 Evaluate(float u) const override { return EvaluateBezier(*m_points, u); }

private:
    const std::vector<float3>* m_points;
};
