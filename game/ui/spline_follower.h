#pragma once
// The splines that the game's path cameras follow and the follower that walks one of them over a
// duration. A spline is evaluated at a parameter u in [0, 1]; the Bezier evaluation is the quadratic
// curve through a point list's first three points.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class Spline {
public:
    virtual ~Spline() = default;
    virtual float3 Evaluate(float u) const = 0;
};

// (1 - u)² P0 + 2u(1 - u) P1 + u² P2 with u clamped to [0, 1]; a list of one or two points stands
// its last point in for each missing one. The origin for an empty list.
float3 EvaluateBezier(const std::vector<float3>& points, float u);

class SplineFollower {
public:
    enum Status : int32_t { kAtStart = 0, kRunning = 1, kAtEnd = 2 };

    SplineFollower() = default;
    SplineFollower(std::shared_ptr<const Spline> spline, float duration) { Retarget(std::move(spline), duration); }

    // time += dt, clamped to [0, duration]; the point at u = time / duration. A follower without a
    // spline keeps its last point.
    Status Advance(float dt);
    // Follows the spline with the duration; the caller resets the time.
    void Retarget(std::shared_ptr<const Spline> spline, float duration);
    void ResetTime() { m_time = 0.0f; }

    const float3& Point() const { return m_point; }
    float Time() const { return m_time; }
    float Duration() const { return m_duration; }

private:
    std::shared_ptr<const Spline> m_spline;
    float m_duration = 0.0f;
    float m_time = 0.0f;
    float3 m_point = {};
};
