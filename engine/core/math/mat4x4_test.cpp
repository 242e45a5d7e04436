/*
 * Exercises the 4x4 matrix helpers under GoogleTest. Inverses are checked against the identity on
 * fixed and random matrices, and the affine product against the full product. Parameter recovery
 * is checked against a perspective matrix built here, and the orthographic matrix against the
 * corners and centre of its box. Two local helpers compare matrices element by element and apply a
 * matrix to a homogeneous point.
 */
#include "engine/core/math/mat4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

// Checks all 16 elements and labels each failure with its row and column.
void ExpectNear(const mat4x4& actual, const mat4x4& expected, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element " << r << "," << c;
}

// Dots row i of the matrix with p, the column-vector convention of mat4x4, so a point with w = 1
// picks up the translation in column 3.
float4 Transform(const mat4x4& m, const float4& p)
{
    float r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m.m[i][0] * p.x + m.m[i][1] * p.y + m.m[i][2] * p.z + m.m[i][3] * p.w;
    return {r[0], r[1], r[2], r[3]};
}

// Left-handed perspective projection with depth mapped to 0 .. 1 (w = view z).
mat4x4 Perspective(float fovY, float aspect, float zNear, float zFar)
{
    // y is cot(fov / 2). Row 2 gives depth q z - near q over w = z, which is 0 at z = near and q
    // (far - near) / far = 1 at z = far. Mat4x4GetProjectionParams reads near back as near q / q.
    const float y = 1.0f / std::tan(fovY / 2);
    const float q = zFar / (zFar - zNear);
    return {{{y / aspect, 0, 0, 0}, {0, y, 0, 0}, {0, 0, q, -zNear * q}, {0, 0, 1, 0}}};
}

TEST(Mat4x4, ProductWithInverseIsIdentity)
{
    const struct {
        mat4x4 m;
        const char* why;
    } cases[] = {
        {kMat4x4Identity, "identity"},
        {Perspective(1.0f, 16.0f / 9, 0.1f, 100), "perspective projection"},
        {Mat4x4OrthoOffCenter(-3, 5, -2, 7, 1, 50), "orthographic projection"},
        {Mat4x4FromMat4x3(Mat4x3RotationXZ(0.3f, -2.0f)), "affine rotation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectNear(Mat4x4Multiply(c.m, Mat4x4Inverse(c.m)), kMat4x4Identity, 1e-5f);
    }

    // A fixed seed keeps the random draws, and so any failure, repeatable.
    std::mt19937 rng(4321);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    int tested = 0;
    while (tested < 200) {
        mat4x4 m;
        for (auto& row : m.m)
            for (float& v : row)
                v = value(rng);
        // Skip ill-conditioned draws: the inverse's size bounds the rounding of the product.
        const mat4x4 inv = Mat4x4Inverse(m);
        float largest = 0;
        for (auto& row : inv.m)
            for (float v : row)
                largest = std::fmax(largest, std::fabs(v));
        // Written negated so that a draw whose inverse has an infinite entry is skipped as well.
        if (!(largest < 20))
            continue;
        SCOPED_TRACE(tested);
        // Both orders are checked. The tolerance is looser than in the fixed cases because random
        // entries, and inverses up to 20, grow the rounding.
        ExpectNear(Mat4x4Multiply(m, inv), kMat4x4Identity, 1e-4f);
        ExpectNear(Mat4x4Multiply(inv, m), kMat4x4Identity, 1e-4f);
        // Only accepted draws count, so exactly 200 matrices with bounded inverses are tested.
        ++tested;
    }
}

TEST(Mat4x4, AffineProductTreatsTheFourByThreeAsHavingRowZeroZeroZeroOne)
{
    const mat4x4 a = Perspective(0.9f, 1.5f, 0.5f, 300);
    mat4x3 m = Mat4x3RotationXZ(0.6f, 0.2f);
    // A nonzero translation column makes the separate a.m[r][3] term of Mat4x4MulMat4x3 matter in
    // the comparison.
    Mat4x3SetColumn(m, 3, {3, -2, 9});
    ExpectNear(Mat4x4MulMat4x3(a, m), Mat4x4Multiply(a, Mat4x4FromMat4x3(m)), 1e-6f);

    const mat4x4 widened = Mat4x4FromMat4x3(m);
    EXPECT_EQ(widened.m[0][3], 3.0f);
    EXPECT_EQ(widened.m[3][0], 0.0f);
    EXPECT_EQ(widened.m[3][3], 1.0f);
}

TEST(Mat4x4, ProjectionParamsOfAPerspective)
{
    const struct {
        // Far comes back as a23 / (1 - a22). With near 0.1 and far 1000, q = 1000 / 999.9 is about
        // 1.0001, so the float subtraction loses most digits and the first case allows an error of
        // 1.
        float fov, aspect, zNear, zFar, farTolerance;
        const char* why;
    } cases[] = {
        {std::numbers::pi_v<float> / 3, 16.0f / 9, 0.1f, 1000, 1.0f, "near 0.1, far 1000 (far loses precision)"},
        {1.2f, 4.0f / 3, 1, 50, 1e-3f, "near 1, far 50"},
        {0.5f, 1, 0.5f, 2, 1e-5f, "shallow range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const float4 p = Mat4x4GetProjectionParams(Perspective(c.fov, c.aspect, c.zNear, c.zFar));
        EXPECT_NEAR(p.x, c.fov, 1e-5f);
        EXPECT_NEAR(p.y, c.aspect, 1e-5f);
        // The near tolerance is relative: 1e-5 of near.
        EXPECT_NEAR(p.z, c.zNear, 1e-5f * c.zNear);
        EXPECT_NEAR(p.w, c.zFar, c.farTolerance);
    }
}

TEST(Mat4x4, OrthoOffCenterMapsTheBoxToClipSpace)
{
    // For the centre, x = 2/8 * 1 + 2/-8 = 0 and depth = (25.5 - 1) / 49 = 0.5.
    const mat4x4 m = Mat4x4OrthoOffCenter(-3, 5, -2, 7, 1, 50);
    const struct {
        float4 point, expected;
        const char* why;
    } cases[] = {
        {{-3, -2, 1, 1}, {-1, -1, 0, 1}, "left, bottom, near corner"},
        {{5, 7, 50, 1}, {1, 1, 1, 1}, "right, top, far corner"},
        {{1, 2.5f, 25.5f, 1}, {0, 0, 0.5f, 1}, "centre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const float4 r = Transform(m, c.point);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(r.w, c.expected.w, 1e-6f);
    }
}

}  // namespace
