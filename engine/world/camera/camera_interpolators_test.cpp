/*
 * Checks the concrete camera interpolators through their operations. The cases cover agreement of
 * both kinds at a thirtieth of a second, step scaling and overshoot of the fixed rate, step
 * independence of Proportion, wrapping of proportional angles, InterpolateRotation's spherical
 * blend with hemisphere flipping, and both file forms. The class hierarchy is finalised once per
 * suite before objects are created or reflected.
 */
#include "engine/world/camera/camera_interpolators.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kThirtieth = 1.0f / 30.0f;

class CameraInterpolatorsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

// At 1/30 s, the fixed kind's k is 3 x 1/30 = 0.1, which equals cBasicPCCamInt's default
// Proportion, so one expectation fits both. For example, x goes to 1 + (11 - 1) x 0.1 = 2.
TEST_F(CameraInterpolatorsTest, BothKindsCoverATenthOfTheDifferenceAtAThirtiethOfASecond)
{
    cFixedCamInt fixed;
    cBasicPCCamInt proportional;
    cCameraInterpolator* const kinds[] = {&fixed, &proportional};
    for (cCameraInterpolator* kind : kinds) {
        const char* name = kind->GetClass()->Name();
        float3 point{1.0f, -2.0f, 10.0f};
        kind->InterpolatePoint(point, {11.0f, 8.0f, 0.0f}, kThirtieth);
        EXPECT_FLOAT_EQ(point.x, 2.0f) << name;
        EXPECT_FLOAT_EQ(point.y, -1.0f) << name;
        EXPECT_FLOAT_EQ(point.z, 9.0f) << name;
        float value = 4.0f;
        kind->InterpolateValue(value, 14.0f, kThirtieth);
        EXPECT_FLOAT_EQ(value, 5.0f) << name;
    }
}

TEST_F(CameraInterpolatorsTest, FixedRateScalesWithTheTimeStepAndOvershootsAboveAThird)
{
    cFixedCamInt fixed;
    struct Case {
        float timeStep;
        float expected;
        const char* why;
    };
    // Each case applies k = 3 x timeStep to 0 towards 10. The angle is checked too, since the
    // fixed kind moves it as a plain number with no wrap.
    const Case cases[] = {
        {0.0f, 0.0f, "no time, no move"},
        {1.0f / 60.0f, 0.5f, "k = 0.05"},
        {1.0f / 3.0f, 10.0f, "k = 1 lands on the target"},
        {0.5f, 15.0f, "k = 1.5 overshoots, unclamped"},
    };
    for (const Case& c : cases) {
        float value = 0.0f;
        fixed.InterpolateValue(value, 10.0f, c.timeStep);
        EXPECT_FLOAT_EQ(value, c.expected) << c.why;
        float angle = 0.0f;
        fixed.InterpolateAngle(angle, 10.0f, c.timeStep);
        EXPECT_FLOAT_EQ(angle, c.expected) << c.why << ": a fixed-rate angle is a plain number";
    }
}

TEST_F(CameraInterpolatorsTest, ProportionalIgnoresTheTimeStep)
{
    cBasicPCCamInt proportional;
    proportional.Proportion = 0.25f;
    // Proportion 0.25 moves 0 a quarter of the way to 8, giving 2 for every step, zero included.
    for (float timeStep : {0.0f, kThirtieth, 2.0f}) {
        float value = 0.0f;
        proportional.InterpolateValue(value, 8.0f, timeStep);
        EXPECT_FLOAT_EQ(value, 2.0f) << "time step " << timeStep;
    }
}

TEST_F(CameraInterpolatorsTest, ProportionalAngleTakesTheShorterWayRoundTheCircle)
{
    cBasicPCCamInt proportional;
    proportional.Proportion = 0.5f;
    struct Case {
        float angle;
        float target;
        float expected;
        const char* why;
    };
    // Half a turn is equally far both ways, and the tie goes downward: 0 - 0.5π wraps to 3π/2. In
    // the last case, 1 + 2π is reduced to 1 only for measuring. The stored angle moves up by 0.5
    // to about 7.78 and then loses one turn, leaving 1.5.
    const Case cases[] = {
        {1.0f, 2.0f, 1.5f, "upward, no wrap"},
        {2.0f, 1.0f, 1.5f, "downward, no wrap"},
        {6.2f, 0.2f, 6.2f + 0.5f * (kFullTurn - 6.2f + 0.2f) - kFullTurn, "upward through 2π wraps to above 0"},
        {0.1f, 6.1f, 0.1f - 0.5f * (kFullTurn - 6.1f + 0.1f) + kFullTurn, "downward through 0 wraps below 2π"},
        {0.0f, kFullTurn / 2.0f, kFullTurn - kFullTurn / 4.0f, "half a turn either way goes downward"},
        {1.0f + kFullTurn, 2.0f, 1.5f, "an angle stored above 2π is brought back by one turn"},
    };
    for (const Case& c : cases) {
        float angle = c.angle;
        proportional.InterpolateAngle(angle, c.target, 0.0f);
        EXPECT_NEAR(angle, c.expected, 1e-5f) << c.why;
    }
}

TEST_F(CameraInterpolatorsTest, ProportionalAngleFromJustAboveZeroTowardsJustBelowTwoPiWrapsDownward)
{
    cBasicPCCamInt proportional;
    float angle = 0.1f;
    float previous = angle;
    int calls = 0;
    // With the default Proportion 0.1, going from 0.1 towards 6.2, the downward distance (about
    // 0.18) is shorter, so each call lowers the angle. Eventually one step passes 0 and wraps to
    // just below 2π. The loop stops at the first call that does not lower the angle, with a cap of
    // 100 calls; the time step plays no part.
    while (angle <= previous && calls < 100) {
        previous = angle;
        proportional.InterpolateAngle(angle, 6.2f, kThirtieth);
        ++calls;
    }
    EXPECT_LT(previous, 0.1f) << "it moved downward towards 0";
    EXPECT_GT(angle, 6.2f) << "passing 0 it wrapped to just below 2π, beyond the target";
    EXPECT_LT(angle, kFullTurn);
    const float wrapped = angle;
    proportional.InterpolateAngle(angle, 6.2f, kThirtieth);
    EXPECT_LT(angle, wrapped) << "and keeps going down towards the target";
    EXPECT_GT(angle, 6.2f);
}

// Quaternions as 4-float arrays, for tables.
quaternion Q(float x, float y, float z, float w)
{
    return {x, y, z, w};
}

TEST_F(CameraInterpolatorsTest, RotationsBlendSphericallyAndTakeTheNegatedTargetWhenOpposite)
{
    const float half = std::sqrt(0.5f);
    struct Case {
        quaternion from;
        quaternion to;
        float k;
        quaternion expected;
        const char* why;
    };
    // Dot 0 with k = 0.5 weights both ends sin(π/4) ≈ 0.707. Dot -1 flips the target to (0,0,0,1),
    // and the linear blend returns the start. In the last case the dot is 2, so 1 - cosine is
    // negative and the linear blend gives 2 x 0.5 + 1 x 0.5 = 1.5.
    const Case cases[] = {
        {Q(0, 0, 0, 1), Q(0, 0, 1, 0), 0.5f, Q(0, 0, half, half), "a quarter turn each way of a half turn"},
        {Q(0, 0, 0, 1), Q(0, 0, 0, -1), 0.5f, Q(0, 0, 0, 1), "dot -1: the negated target is the same rotation"},
        {Q(0, 0, 0, 1), Q(0, 0, -1, 0), 0.5f, Q(0, 0, -half, half), "dot 0 goes towards the target itself"},
        {Q(0, 0, 0, 1), Q(0, 0, 0, 1), 0.3f, Q(0, 0, 0, 1), "equal rotations blend linearly"},
        {Q(0, 0, 0, 2), Q(0, 0, 0, 1), 0.5f, Q(0, 0, 0, 1.5f), "no renormalisation"},
    };
    for (const Case& c : cases) {
        quaternion q = c.from;
        InterpolateRotation(q, c.to, c.k);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.why;
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.why;
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f) << c.why;
        EXPECT_NEAR(q.w, c.expected.w, 1e-5f) << c.why;
    }
}

TEST_F(CameraInterpolatorsTest, OppositeRotationsGoTowardsTheNegatedTarget)
{
    const quaternion target = Q(0, 0.6f, 0, -0.8f);
    quaternion q = Q(0, 0, 0, 1);
    cBasicPCCamInt proportional;
    // Proportion 1 gives k = 1. The dot with (0,0.6,0,-0.8) is -0.8, so the target is flipped to
    // (0,-0.6,0,0.8). The weights sin 0 = 0 and sin θ / sin θ = 1 then land exactly on the flipped
    // target.
    proportional.Proportion = 1.0f;
    proportional.InterpolateOrientation(q, target, 0.0f);
    EXPECT_NEAR(q.y, -0.6f, 1e-5f) << "the negated target, not the target";
    EXPECT_NEAR(q.w, 0.8f, 1e-5f);
    cFixedCamInt fixed;
    quaternion r = Q(0, 0, 0, 1);
    // A step of 1/3 s gives k = 1 for the fixed kind. Dot 0 needs no flip, so the result is the
    // target itself.
    fixed.InterpolateOrientation(r, Q(0, 0, -1, 0), 1.0f / 3.0f);
    EXPECT_NEAR(r.z, -1.0f, 1e-5f) << "k = 3 x the step reaches the target";
}

TEST_F(CameraInterpolatorsTest, InterpolatorsRoundTripThroughBothFileForms)
{
    // Both instances come from the class factories, so the declared default Proportion of 0.1 is
    // checked as created. The AddRef calls here pair with the Release calls at the end.
    auto* fixed = static_cast<cFixedCamInt*>(cClassRecord::CreateInstance(cFixedCamInt::Class(), 0));
    auto* proportional = static_cast<cBasicPCCamInt*>(cClassRecord::CreateInstance(cBasicPCCamInt::Class(), 0));
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(proportional, nullptr);
    EXPECT_EQ(proportional->Proportion, 0.1f);
    proportional->Proportion = 0.35f;
    fixed->AddRef();
    proportional->AddRef();
    ExpectRoundTrip(fixed);
    ExpectRoundTrip(proportional);
    // The compact form is checked on its own to show the non-default Proportion 0.35 survives the
    // load.
    cObject* copy = SaveAndLoad(proportional, StreamCompactObjects);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<cBasicPCCamInt*>(copy)->Proportion, 0.35f);
    copy->Release();
    fixed->Release();
    proportional->Release();
}

}  // namespace
