/*
 * Tests the mat4x3 operations against hand-worked matrices and against each other. Inverses and
 * products are checked on fixed cases and on random matrices; quaternions make round trips through
 * every branch of Mat4x3ToQuaternion. Further tests cover view and look-at frames, the XZ
 * rotation, scaling, element-wise equality, the roll angle and VectorPitch. The random inputs come
 * from fixed-seed mt19937 generators, so every run sees the same matrices. The comparison helpers
 * check one element at a time against a tolerance, so a failure names the element.
 */
#include "engine/core/math/mat4x3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Reports each of the twelve elements separately, tagged with its row and column.
void ExpectNear(const mat4x3& actual, const mat4x3& expected, float tolerance)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element " << r << "," << c;
}

void ExpectNear(const float3& actual, const float3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An identity rotation with (x, y, z) as the translation in column 3.
mat4x3 Translation(float x, float y, float z)
{
    mat4x3 m = kMat4x3Identity;
    Mat4x3SetColumn(m, 3, {x, y, z});
    return m;
}

// Random affine matrices with a well-conditioned 3x3 part (|det| >= 0.2).
mat4x3 RandomInvertible(std::mt19937& rng)
{
    // Every element, the translation included, is drawn from -2 to 2.
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (;;) {
        mat4x3 m;
        for (auto& row : m.m)
            for (float& v : row)
                v = value(rng);
        const auto& a = m.m;
        // Cofactor expansion along row 0 of the 3x3 part. The translation column plays no part in
        // invertibility.
        const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                          a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                          a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        // Redraws until |det| >= 0.2, which keeps the 1/det used by Mat4x3Inverse at 5 or below.
        if (std::fabs(det) >= 0.2f)
            return m;
    }
}

TEST(Mat4x3, ProductWithInverseIsIdentity)
{
    const struct {
        mat4x3 m;
        const char* why;
    } cases[] = {
        {kMat4x3Identity, "identity"},
        {Translation(3, -4, 5), "translation only"},
        {{{{2, 0, 0, 1}, {0, 0.5f, 0, 2}, {0, 0, -4, 3}}}, "non-uniform scale with a mirror"},
        {Mat4x3RotationXZ(0.7f, -1.9f), "rotation"},
        {{{{1, 3, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 7}}}, "shear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Checks both m * inverse and inverse * m, because each order exercises a different
        // product.
        ExpectNear(Mat4x3Multiply(c.m, Mat4x3Inverse(c.m)), kMat4x3Identity, 1e-5f);
        ExpectNear(Mat4x3Multiply(Mat4x3Inverse(c.m), c.m), kMat4x3Identity, 1e-5f);
    }

    // A fixed seed keeps the 200 matrices the same on every run.
    std::mt19937 rng(1234);
    for (int i = 0; i < 200; ++i) {
        const mat4x3 m = RandomInvertible(rng);
        SCOPED_TRACE(i);
        // The tolerance is looser than for the fixed cases, since random entries up to 2 and 1/det
        // up to 5 add more rounding.
        ExpectNear(Mat4x3Multiply(m, Mat4x3Inverse(m)), kMat4x3Identity, 1e-4f);
        ExpectNear(Mat4x3Multiply(Mat4x3Inverse(m), m), kMat4x3Identity, 1e-4f);
    }
}

TEST(Mat4x3, ProductAppliesTheRightFactorFirst)
{
    std::mt19937 rng(99);
    const float3 points[] = {{0, 0, 0}, {1, 2, 3}, {-5, 0.5f, 8}};
    for (int i = 0; i < 20; ++i) {
        const mat4x3 a = RandomInvertible(rng);
        const mat4x3 b = RandomInvertible(rng);
        // The two products below must agree: Mat4x3PreMultiply(pre, a) turns pre = b into a * b.
        const mat4x3 ab = Mat4x3Multiply(a, b);
        mat4x3 pre = b;
        Mat4x3PreMultiply(pre, a);
        for (const float3& p : points) {
            // Applies b to the point first, then a. This is the order a * b must reproduce.
            const float3 expected = Mat4x3TransformPoint(a, Mat4x3TransformPoint(b, p));
            ExpectNear(Mat4x3TransformPoint(ab, p), expected, 1e-4f);
            ExpectNear(Mat4x3TransformPoint(pre, p), expected, 1e-4f);
        }
    }
}

TEST(Mat4x3, RotationProductKeepsTheSecondTranslation)
{
    const mat4x3 a = [] {
        mat4x3 m = Mat4x3RotationXZ(0.3f, 1.1f);
        Mat4x3SetColumn(m, 3, {1, 2, 3});
        return m;
    }();
    const mat4x3 b = [] {
        mat4x3 m = Mat4x3RotationXZ(-0.8f, 0.4f);
        Mat4x3SetColumn(m, 3, {7, 8, 9});
        return m;
    }();
    // The full product's rotation columns are the reference for the rotation-only product.
    const mat4x3 full = Mat4x3Multiply(a, b);
    const mat4x3 rotation = Mat4x3MultiplyRotation(a, b);
    for (int c = 0; c < 3; ++c)
        ExpectNear(Mat4x3Column(rotation, c), Mat4x3Column(full, c), 1e-6f);
    // Tolerance 0, because the translation must be copied from b unchanged, not computed.
    ExpectNear(Mat4x3Column(rotation, 3), {7, 8, 9}, 0.0f);
}

// The matrices of the rotation of each quaternion, pinned for one quarter turn about Y,
// and the round trip from quaternion to matrix and back through every branch of the
// conversion (trace >= 0, then x, y or z the largest diagonal element).
TEST(Mat4x3, QuaternionConversionRoundTrips)
{
    // sqrt(0.5) is both cos and sin of 45 degrees, so {0, h, 0, h} is a quarter turn about Y.
    const float h = std::sqrt(0.5f);
    const struct {
        quaternion q;
        const char* why;
    } cases[] = {
        {{0, 0, 0, 1}, "identity"},
        {{0, h, 0, h}, "quarter turn about Y (trace >= 0)"},
        {{0.1f, 0.2f, 0.3f, -0.9f}, "negative w"},
        {{0.9f, 0.3f, 0.2f, 0.1f}, "x branch"},
        {{0.2f, -0.9f, 0.3f, 0.1f}, "y branch"},
        {{0.3f, 0.2f, 0.9f, -0.1f}, "z branch"},
        {{1, 0, 0, 0}, "half turn about X"},
        {{0, 0, 2, 0}, "half turn about Z, not normalised"},
        {{3, 4, 5, 6}, "not normalised"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const float len = std::sqrt(c.q.x * c.q.x + c.q.y * c.q.y + c.q.z * c.q.z + c.q.w * c.q.w);
        // The expected result is normalised because Mat4x3FromQuaternion normalises its input. For
        // example, {0, 0, 2, 0} is expected back as {0, 0, 1, 0}.
        const quaternion n{c.q.x / len, c.q.y / len, c.q.z / len, c.q.w / len};
        // The non-uniform scale checks that Mat4x3ToQuaternion ignores axis lengths.
        for (const float3 scale : {float3{1, 1, 1}, float3{2, 0.5f, 3}}) {
            mat4x3 m = Translation(4, 5, 6);
            Mat4x3FromQuaternion(m, c.q);
            // Tolerance 0: writing the rotation must leave the translation {4, 5, 6} exactly as it
            // was.
            ExpectNear(Mat4x3Column(m, 3), {4, 5, 6}, 0.0f);
            Mat4x3SetScale(m, scale);
            const quaternion back = Mat4x3ToQuaternion(m);
            const float dot = back.x * n.x + back.y * n.y + back.z * n.z + back.w * n.w;
            // q and -q are the same rotation, so the expected quaternion is flipped whenever the
            // dot product shows that the result landed on the opposite sign.
            const float sign = dot < 0 ? -1.0f : 1.0f;
            EXPECT_NEAR(back.x, sign * n.x, 1e-5f);
            EXPECT_NEAR(back.y, sign * n.y, 1e-5f);
            EXPECT_NEAR(back.z, sign * n.z, 1e-5f);
            EXPECT_NEAR(back.w, sign * n.w, 1e-5f);
        }
    }

    mat4x3 quarterY = kMat4x3Identity;
    Mat4x3FromQuaternion(quarterY, {0, h, 0, h});
    // With x = z = 0 and y = w = h, element [0][2] is 2(xz - wy) = 2(0 - 0.5) = -1 and element
    // [2][0] is 2(xz + wy) = +1.
    const mat4x3 expected{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}}};
    ExpectNear(quarterY, expected, 1e-6f);
}

// A view of an eye looking at a target puts the target straight ahead on +Z at its distance,
// keeps up on +Y and right on +X; the look-at frame at the same place is its inverse.
TEST(Mat4x3, ViewAndLookAtFramesOnKnownValues)
{
    const struct {
        float3 eye, target, up;
        mat4x3 view;
        const char* why;
    } cases[] = {
        {{0, 0, -10}, {0, 0, 0}, kWorldUp, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 10}}},
         "looking down +Z"},
        {{10, 0, 0}, {0, 0, 0}, kWorldUp, {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 10}}},
         "looking down -X"},
        {{1, 2, 3}, {1, 2, 8}, kAxisX, {{{0, -1, 0, 2}, {1, 0, 0, -1}, {0, 0, 1, -3}}},
         "up along X rolls the frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const mat4x3 view = Mat4x3ViewMatrix(c.target, c.eye, c.up);
        ExpectNear(view, c.view, 1e-6f);
        const float distance = Length(c.target - c.eye);
        // The target ends up straight ahead at its distance. For an eye at (0, 0, -10) looking at
        // the origin, that is (0, 0, 10).
        ExpectNear(Mat4x3TransformPoint(view, c.target), {0, 0, distance}, 1e-5f);

        const mat4x3 frame = Mat4x3LookAt(c.target, c.eye, c.up);
        // The look-at frame's translation is the eye position itself, so it must match exactly.
        ExpectNear(Mat4x3Column(frame, 3), c.eye, 0.0f);
        // view * frame = identity shows that Mat4x3ViewMatrix inverts Mat4x3LookAt built from the
        // same arguments.
        ExpectNear(Mat4x3Multiply(view, frame), kMat4x3Identity, 1e-6f);
    }

    const mat4x3 oblique = Mat4x3ViewMatrix({3, -1, 2}, {-4, 5, 0.5f}, kWorldUp);
    const mat4x3 obliqueFrame = Mat4x3LookAt({3, -1, 2}, {-4, 5, 0.5f}, kWorldUp);
    ExpectNear(Mat4x3Multiply(oblique, obliqueFrame), kMat4x3Identity, 1e-5f);
    // The side axis is up x forward, which is perpendicular to up, so its dot product with
    // kWorldUp is about 0.
    EXPECT_NEAR(Dot(Mat4x3Column(obliqueFrame, 0), kWorldUp), 0.0f, 1e-6f) << "side stays level";
}

TEST(Mat4x3, RotationXZAppliesXFirst)
{
    // A quarter turn; the cases below use it alone and combined.
    const float q = kPi / 2;
    const struct {
        float a, b;
        mat4x3 expected;
        const char* why;
    } cases[] = {
        {0, 0, kMat4x3Identity, "no rotation"},
        {q, 0, {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}}}, "X only"},
        {0, q, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}}}, "Z only"},
        {q, q, {{{0, 0, 1, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}}}, "Rz * Rx, not Rx * Rz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectNear(Mat4x3RotationXZ(c.a, c.b), c.expected, 1e-6f);
    }
}

TEST(Mat4x3, ScaleActsOnAxisColumns)
{
    // Column 1 is (2, 0, 0), with squared length 4. Row 0 is (1, 2, 0), with squared length 5, so
    // a result of 5 would mean rows were measured instead of columns.
    const mat4x3 m{{{1, 2, 0, 5}, {0, 0, 0, 6}, {0, 0, 0, 7}}};
    EXPECT_EQ(Mat4x3MaxAxisLengthSq(m), 4.0f) << "column 1 (length 2), not row 0 (length sqrt 5)";

    mat4x3 r = Mat4x3RotationXZ(0.4f, 1.3f);
    Mat4x3SetColumn(r, 3, {5, 6, 7});
    mat4x3 scaled = r;
    Mat4x3SetScale(scaled, {2, 3, 0.5f});
    const float lengths[] = {2, 3, 0.5f};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(Length(Mat4x3Column(scaled, c)), lengths[c], 1e-6f);
        // Rescaling must keep each axis's direction: normalised, the scaled axis matches the
        // unscaled rotation's unit axis.
        ExpectNear(Normalize(Mat4x3Column(scaled, c)), Mat4x3Column(r, c), 1e-6f);
    }
    ExpectNear(Mat4x3Column(scaled, 3), {5, 6, 7}, 0.0f);
    // The largest scale is 3, so the squared length is 9.
    EXPECT_NEAR(Mat4x3MaxAxisLengthSq(scaled), 9.0f, 1e-5f);
}

TEST(Mat4x3, EqualityComparesEveryFloat)
{
    const float nan = std::nanf("");
    mat4x3 translated = kMat4x3Identity;
    // Even a difference of 1e-7 in the translation must make the matrices unequal.
    translated.m[2][3] = 1e-7f;
    mat4x3 negativeZero = kMat4x3Identity;
    // -0 == 0 under IEEE comparison, so this matrix still equals the identity.
    negativeZero.m[0][1] = -0.0f;
    mat4x3 withNan = kMat4x3Identity;
    withNan.m[1][2] = nan;
    const struct {
        mat4x3 a, b;
        bool equal;
        const char* why;
    } cases[] = {
        {kMat4x3Identity, kMat4x3Identity, true, "same values"},
        {kMat4x3Identity, translated, false, "the translation counts"},
        {kMat4x3Identity, negativeZero, true, "-0 equals 0"},
        {withNan, withNan, false, "NaN is never equal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Mat4x3Equal(c.a, c.b), c.equal);
    }
}

// Roll about the frame's own forward axis, measured against world up: a frame whose X axis
// tilts up towards +Y by an angle has a roll of minus that angle.
TEST(Mat4x3, RollAngleOfKnownFrames)
{
    // Builds a frame rolled about Z and then turned about Y by the heading; yaw * m applies the
    // roll first. For a positive roll, column 0 is (cos, sin, 0): the X axis tilts towards +Y.
    auto rolled = [](float heading, float roll) {
        const mat4x3 m{{{std::cos(roll), -std::sin(roll), 0, 0},
                  {std::sin(roll), std::cos(roll), 0, 0},
                  {0, 0, 1, 0}}};
        const mat4x3 yaw{{{std::cos(heading), 0, std::sin(heading), 0},
                          {0, 1, 0, 0},
                          {-std::sin(heading), 0, std::cos(heading), 0}}};
        return Mat4x3Multiply(yaw, m);
    };
    const struct {
        float heading, roll, expected;
        const char* why;
    } cases[] = {
        {0, 0, 0, "level"},
        {0, 0.5f, -0.5f, "X tilted up"},
        {0, -0.5f, 0.5f, "X tilted down"},
        {1.2f, 0.3f, -0.3f, "heading does not change the roll"},
        {0, kPi / 2, -kPi / 2, "on its side"},
        {0, 2.5f, -(kPi - 2.5f), "beyond a right angle folds back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(Mat4x3RollAngle(rolled(c.heading, c.roll)), c.expected, 1e-5f);
    }

    // Rolls within 3e-7 of a right angle, across headings 0 to about 6.1 radians. Rounding can
    // push the sine just past 1 here, and the test expects a result near -pi/2, not NaN.
    for (int i = 0; i <= 1000; ++i) {
        const float heading = i * 0.0061f;
        const float roll = kPi / 2 + (i % 7 - 3) * 1e-7f;
        const float angle = Mat4x3RollAngle(rolled(heading, roll));
        // ASSERT stops at the first NaN rather than reporting every one of the 1001 headings.
        ASSERT_FALSE(std::isnan(angle)) << "a frame on its side has a roll (heading " << heading << ")";
        EXPECT_NEAR(angle, -kPi / 2, 1e-3f);
    }
}

TEST(Mat4x3, RollAngleOfAFrameWithoutAHorizonIsNaN)
{
    const struct {
        mat4x3 m;
        const char* why;
    } cases[] = {
        {{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}}}, "forward axis straight up"},
        {{{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}}}, "forward axis straight down"},
        {{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}}, "forward axis of zero length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // In each case forward x up has no direction (a forward axis along up, or one of zero
        // length), and the test expects NaN rather than a right angle.
        EXPECT_TRUE(std::isnan(Mat4x3RollAngle(c.m))) << "not a made-up right angle";
    }
}

TEST(Vector, PitchIsElevationAboveTheHorizon)
{
    const struct {
        float3 v;
        float expected;
        const char* why;
    } cases[] = {
        {{1, 0, 0}, 0, "level along X"},
        {{0, 0, -3}, 0, "level along -Z"},
        {{0, 2, 0}, kPi / 2, "straight up"},
        {{3, -4, 0}, std::atan2(-4.0f, 3.0f), "down, length ignored"},
        {{1, 1, 1}, std::atan2(1.0f, std::sqrt(2.0f)), "horizontal part uses X and Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases expect atan2 of y over the length of the (x, z) part. For example, (3, -4, 0)
        // gives atan2(-4, 3), about -0.927; the vector's length does not matter.
        EXPECT_NEAR(VectorPitch(c.v), c.expected, 1e-6f);
    }
}

}  // namespace
