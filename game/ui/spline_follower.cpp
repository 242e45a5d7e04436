/*
 * Evaluates the quadratic Bezier helper and moves a follower's time along its spline. Advance is
 * the only place the point changes; Retarget only swaps the spline and the duration.
 */
#include "game/ui/spline_follower.h"

#include <algorithm>

float3 EvaluateBezier(const std::vector<float3>& points, float u)
{
    if (points.empty())
        return {};
    const std::size_t last = points.size() - 1;
    const float3& p0 = points[0];
    const float3& p1 = points[std::min<std::size_t>(1, last)];
    const float3& p2 = points[std::min<std::size_t>(2, last)];
    u = std::clamp(u, 0.0f, 1.0f);
    const float v = 1.0f - u;
    return v * v * p0 + 2.0f * u * v * p1 + u * u * p2;
}

SplineFollower::Status SplineFollower::Advance(float dt)
{
    m_time = std::clamp(m_time + dt, 0.0f, m_duration);
    // A zero duration sets u to 1, so a follower with no duration reports kAtEnd on every Advance
    // and shows the spline's end point.
    const float u = m_duration > 0.0f ? m_time / m_duration : 1.0f;
    if (m_spline != nullptr)
        m_point = m_spline->Evaluate(u);
    if (u >= 1.0f)
        return kAtEnd;
    return u <= 0.0f ? kAtStart : kRunning;
}

void SplineFollower::Retarget(std::shared_ptr<const Spline> spline, float duration)
{
    m_spline = std::move(spline);
    m_duration = duration;
}
