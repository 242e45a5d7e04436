/*
 * Evaluates a quadratic Bezier curve by reading each control point through GetPointClamped, so
 * short or empty point lists still give a point. Moves a follower along a shared curve: Advance
 * turns elapsed time into t = elapsed / duration and reports not started, under way or arrived.
 */
#include "game/ui/base/quadratic_bezier_curve.h"

#include <algorithm>

float3 GetPointClamped(const std::vector<float3>& points, size_t index)
{
    if (points.empty())
        return {0.0f, 0.0f, 0.0f};
    return points[std::min(index, points.size() - 1)];
}

float3 QuadraticBezierCurve::Evaluate(float t) const
{
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * GetPointClamped(points, 0) + 2.0f * t * u * GetPointClamped(points, 1) +
           t * t * GetPointClamped(points, 2);
}

void CurveFollower::SetCurve(std::shared_ptr<const QuadraticBezierCurve> curve, float duration)
{
    m_curve = std::move(curve);
    m_duration = duration;
}

CurveFollower::Progress CurveFollower::Advance(float dt, float3& point)
{
    // No time to take: the end at once, instead of a division by zero.
    if (!(m_duration > 0.0f)) {
        m_elapsed = 0.0f;
        point = m_curve ? m_curve->Evaluate(1.0f) : float3{0.0f, 0.0f, 0.0f};
        return kArrived;
    }
    // With duration 2, elapsed 1.5 and dt 1, elapsed clamps to 2, t is 1 and the follower has
    // arrived. A negative dt can move it back to 0, which reports not started.
    m_elapsed = std::clamp(m_elapsed + dt, 0.0f, m_duration);
    const float t = m_elapsed / m_duration;
    point = m_curve ? m_curve->Evaluate(t) : float3{0.0f, 0.0f, 0.0f};
    if (t >= 1.0f)
        return kArrived;
    return t > 0.0f ? kUnderWay : kNotStarted;
}
