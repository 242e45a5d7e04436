/*
 * Tests the follower's clamped time and reported status on a linear Ramp spline whose x is ten
 * times u, and the Bezier helper's empty list.
 */
#include "game/ui/spline_follower.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// x = 10 u.
class Ramp : public Spline {
public:
    float3 Evaluate(float u) const override { return {10.0f * u, 0.0f, 0.0f}; }
};

TEST(SplineFollower, AdvanceClampsTheTimeAndReportsWhereItIs)
{
    SplineFollower follower(std::make_shared<Ramp>(), 2.0f);
    // The cases run in order on one follower, so each dt adds to the time before it. The times are
    // 0, 0.5, then -5 clamped to 0, then 1, 2, and 5 clamped to 2. With a duration of 2, x is five
    // times the time.
    struct Case {
        float dt;
        SplineFollower::Status status;
        float x;
    } const cases[] = {
        {0.0f, SplineFollower::kAtStart, 0.0f}, {0.5f, SplineFollower::kRunning, 2.5f},
        {-5.0f, SplineFollower::kAtStart, 0.0f}, {1.0f, SplineFollower::kRunning, 5.0f},
        {1.0f, SplineFollower::kAtEnd, 10.0f},  {3.0f, SplineFollower::kAtEnd, 10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(follower.Advance(c.dt), c.status) << c.dt;
        EXPECT_FLOAT_EQ(follower.Point().x, c.x) << c.dt;
    }
    EXPECT_FLOAT_EQ(follower.Time(), 2.0f);

    follower.Retarget(std::make_shared<Ramp>(), 4.0f);
    EXPECT_FLOAT_EQ(follower.Time(), 2.0f) << "retargeting leaves the time to the caller";
    follower.ResetTime();
    // After ResetTime, one second of a four-second duration is u = 0.25, which gives x = 2.5.
    EXPECT_EQ(follower.Advance(1.0f), SplineFollower::kRunning);
    EXPECT_FLOAT_EQ(follower.Point().x, 2.5f);
}

TEST(SplineFollower, BezierEvaluationOfAnEmptyListIsTheOrigin)
{
    const float3 point = EvaluateBezier({}, 0.5f);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 0.0f);
    EXPECT_EQ(point.z, 0.0f);
}

}  // namespace
