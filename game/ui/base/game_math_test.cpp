/*
 * Checks the game math functions, the quadratic Bezier curve and the curve follower against
 * hand-worked values, each test a table of cases or a short sequence of calls. Floats are compared
 * within 1e-5 through the ExpectNear overloads, which tag a failure with a reason and, for
 * matrices, the failing row and column. EXPECT_EQ is kept for values the code assigns directly,
 * such as copied translations and fallback zeros.
 */
#include "game/ui/base/game_math.h"

#include "game/ui/base/quadratic_bezier_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kTolerance = 1e-5f;

void ExpectNear(const float3& a, const float3& b, const char* why = "")
{
    EXPECT_NEAR(a.x, b.x, kTolerance) << why;
    EXPECT_NEAR(a.y, b.y, kTolerance) << why;
    EXPECT_NEAR(a.z, b.z, kTolerance) << why;
}

void ExpectNear(const Rotation3& a, const Rotation3& b, const char* why = "")
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], kTolerance) << why << " [" << r << "][" << c << "]";
}

// Applies r to v as a column vector, r v, the convention game_math.h states, so a test can check
// where an axis ends up.
float3 Rotate(const Rotation3& r, const float3& v)
{
    return {r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z, r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
            r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

TEST(GameMathTest, MatricesCarryRotationScaleAndTranslation)
{
    const Rotation3 rotation = RotationFromAxisAngle(kAxisZ, PI / 2.0f);
    // A quarter turn about z maps x to y; with scale 2 on x, column 0 becomes (0, 2, 0), and
    // column 1, scaled by 3, becomes (-3, 0, 0).
    const mat4x4 m = MatrixFromRotationScaleTranslation(rotation, {1.0f, 2.0f, 3.0f}, {2.0f, 3.0f, 4.0f});
    // The x axis scaled by 2, turned to y, moved.
    EXPECT_NEAR(m.m[0][0], 0.0f, kTolerance);
    EXPECT_NEAR(m.m[1][0], 2.0f, kTolerance);
    EXPECT_NEAR(m.m[0][1], -3.0f, kTolerance);
    EXPECT_EQ(m.m[0][3], 1.0f);
    EXPECT_EQ(m.m[2][3], 3.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);

    float3 translation;
    Rotation3 back;
    // A matrix built without scale must split back to the same rotation and translation.
    MatrixToRotationTranslation(translation, MatrixFromRotationTranslation({4.0f, 5.0f, 6.0f}, rotation), back);
    ExpectNear(translation, {4.0f, 5.0f, 6.0f});
    ExpectNear(back, rotation);
    EXPECT_EQ(MatrixFromAxisAngle(kAxisY, 1.0f).m[3][3], 1.0f);
}

TEST(GameMathTest, AnglesAndAxisAnglesAgree)
{
    const struct {
        float3 angles;
        float3 axis;
        float angle;
    } cases[] = {
        {{0.7f, 0.0f, 0.0f}, kAxisX, 0.7f},
        {{0.0f, -1.2f, 0.0f}, kAxisY, -1.2f},
        {{0.0f, 0.0f, 2.5f}, kAxisZ, 2.5f},
    };
    Rotation3 fromAngles;
    for (const auto& c : cases) {
        // One nonzero angle at a time must match the turn about that axis alone, which checks the
        // sign of each factor.
        RotationFromAngles(fromAngles, c.angles.x, c.angles.y, c.angles.z);
        ExpectNear(fromAngles, RotationFromAxisAngle(c.axis, c.angle));
    }
    // The order: Rx Ry Rz turns about z first.
    Rotation3 xz;
    RotationFromAngles(xz, PI / 2.0f, 0.0f, PI / 2.0f);
    ExpectNear(Rotate(xz, kAxisX), {0.0f, 0.0f, 1.0f}, "x to y by Rz, then y to z by Rx");
}

TEST(GameMathTest, QuaternionsAndRotationsConvertBothWays)
{
    const struct {
        Rotation3 rotation;
        quaternion q;   // x, y, z, w
        const char* why;
    } cases[] = {
        {kRotation3Identity, {0.0f, 0.0f, 0.0f, 1.0f}, "the identity"},
        {RotationFromAxisAngle(kAxisY, PI), {0.0f, 1.0f, 0.0f, 0.0f}, "180 degrees about y: the second branch"},
        {RotationFromAxisAngle(kAxisX, PI), {1.0f, 0.0f, 0.0f, 0.0f}, "180 degrees about x"},
        {RotationFromAxisAngle(kAxisZ, PI / 2.0f), {0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)}, "90 about z"},
    };
    // Each case goes to a quaternion and back: the half turns take the largest-diagonal branch
    // with i = 1 and i = 0, and the quarter turn about z has trace 1, so it takes the first branch
    // and gives w = z = sqrt(0.5).
    for (const auto& c : cases) {
        const quaternion q = QuaternionFromRotation(c.rotation);
        EXPECT_NEAR(q.w, c.q.w, kTolerance) << c.why;
        EXPECT_NEAR(q.x, c.q.x, kTolerance) << c.why;
        EXPECT_NEAR(q.y, c.q.y, kTolerance) << c.why;
        EXPECT_NEAR(q.z, c.q.z, kTolerance) << c.why;
        ExpectNear(RotationFromQuaternion(q), c.rotation, c.why);
    }
}

TEST(GameMathTest, NormalisingSomethingOfNoLengthGivesZerosOrTheIdentity)
{
    float3 axis;
    // Starts at 5 so the test shows the angle is overwritten rather than left alone.
    float angle = 5.0f;
    QuaternionToAxisAngle({0.0f, 0.0f, 0.0f, 1.0f}, axis, angle);
    EXPECT_EQ(angle, 0.0f);
    ExpectNear(axis, kAxisX);
    // The vector part (0, 2, 0) has length 2, giving axis y and angle 2 acos(0) = pi.
    QuaternionToAxisAngle({0.0f, 2.0f, 0.0f, 0.0f}, axis, angle);
    EXPECT_NEAR(angle, PI, kTolerance);
    ExpectNear(axis, kAxisY);

    float3 v{0.0f, 0.0f, 0.0f};
    NormalizeVector(v);
    ExpectNear(v, {0.0f, 0.0f, 0.0f});
    v = {3.0f, 0.0f, 4.0f};
    NormalizeVector(v);
    ExpectNear(v, {0.6f, 0.0f, 0.8f});
    quaternion q{0.0f, 0.0f, 0.0f, 0.0f};
    NormalizeQuaternion(q);
    EXPECT_EQ(q.w, 0.0f);
    // Length 2, so w becomes 1 up to float rounding.
    q = {0.0f, 0.0f, 0.0f, 2.0f};
    NormalizeQuaternion(q);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
}

TEST(GameMathTest, OrthonormalizeStraightensAndGivesTheIdentityForADegenerateRotation)
{
    Rotation3 skewed = {{{2.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 3.0f}}};
    OrthonormalizeRotation(skewed);
    ExpectNear(skewed, kRotation3Identity, "x kept, y's x part removed, all unit length");

    // Each case fails at a different step: x itself, then y once x is taken out of it, then z once
    // x and y are taken out.
    const Rotation3 degenerate[] = {
        {{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},   // a zero column
        {{{1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},   // two parallel columns
        {{{1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},   // columns in a plane
    };
    for (Rotation3 r : degenerate) {
        OrthonormalizeRotation(r);
        ExpectNear(r, kRotation3Identity);
    }
}

TEST(QuadraticBezierCurveTest, EvaluatesWithClampedTAndRepeatsItsLastPoint)
{
    QuadraticBezierCurve curve;
    ExpectNear(curve.Evaluate(0.5f), {0.0f, 0.0f, 0.0f}, "no control points: the origin");
    curve.points = {{0.0f, 0.0f, 0.0f}, {4.0f, 8.0f, 0.0f}, {8.0f, 0.0f, 4.0f}};
    ExpectNear(curve.Evaluate(-1.0f), curve.points[0]);
    ExpectNear(curve.Evaluate(2.0f), curve.points[2]);
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so the point is (0 + 2 + 2, 0 + 4 + 0, 0 + 0
    // + 1) = (4, 4, 1).
    ExpectNear(curve.Evaluate(0.5f), {4.0f, 4.0f, 1.0f});
    curve.points.resize(2);
    ExpectNear(curve.Evaluate(1.0f), {4.0f, 8.0f, 0.0f}, "the last point stands for P2");
}

TEST(CurveFollowerTest, AdvanceReportsNotStartedUnderWayAndArrived)
{
    auto curve = std::make_shared<QuadraticBezierCurve>();
    curve->points = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
    CurveFollower follower;
    // With duration 1, each Advance amount is a fraction of the whole curve; the points lie on a
    // line, so the midpoint is (1, 0, 0).
    follower.SetCurve(curve, 1.0f);
    float3 point;
    EXPECT_EQ(follower.Advance(0.0f, point), CurveFollower::kNotStarted);
    ExpectNear(point, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(follower.Advance(0.5f, point), CurveFollower::kUnderWay);
    ExpectNear(point, {1.0f, 0.0f, 0.0f});
    // 0.5 + 0.75 passes the duration, and the next 0.25 still reports arrival at the end point.
    EXPECT_EQ(follower.Advance(0.75f, point), CurveFollower::kArrived);
    EXPECT_EQ(follower.Advance(0.25f, point), CurveFollower::kArrived);
    ExpectNear(point, {2.0f, 0.0f, 0.0f}, "stays at the end");
    EXPECT_EQ(follower.Advance(-5.0f, point), CurveFollower::kNotStarted) << "clamped at 0";

    follower.SetCurve(curve, 0.0f);
    EXPECT_EQ(follower.Advance(0.0f, point), CurveFollower::kArrived) << "no duration: arrived at once";
    ExpectNear(point, {2.0f, 0.0f, 0.0f});
    CurveFollower withoutCurve;
    // A null curve is expected to report under way at the origin rather than arrived.
    withoutCurve.SetCurve(nullptr, 1.0f);
    EXPECT_EQ(withoutCurve.Advance(0.5f, point), CurveFollower::kUnderWay);
    ExpectNear(point, {0.0f, 0.0f, 0.0f});
}

}  // namespace
