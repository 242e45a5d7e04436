/*
 * Checks each shadow-math function against known inputs and hand-worked numbers. The cases cover
 * sun positions that can or cannot be normalised and light views from several directions,
 * including straight above and below. They also cover box and slice projections, caster planes
 * tested with points around a real camera's slice, and the dynamic-to-static carry compared with
 * full matrix transforms. Helpers build a column-vector perspective, apply a 4x4 matrix to a point
 * without dividing by w, and turn a camera's extracted planes into a cRIFrustum.
 */
#include "engine/scene/renderer/renderer_shadows_math.h"

#include "engine/render/culling/frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A perspective projection in column-vector form: depth 0 at the near plane, 1 at the far one.
mat4x4 Perspective(float xScale, float yScale, float nearDistance, float farDistance)
{
    // With the last row making w = z, depth = f / (f - n) and offset -n * depth give z / w = 0 at
    // z = n and 1 at z = f.
    const float depth = farDistance / (farDistance - nearDistance);
    return {{{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, -nearDistance * depth}, {0, 0, 1, 0}}};
}

float4 Transform(const mat4x4& m, const float3& p)
{
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = m.m[r][0] * p.x + m.m[r][1] * p.y + m.m[r][2] * p.z + m.m[r][3];
    // w is returned undivided so that callers can check it, for example 1 under an orthographic
    // projection.
    return {out[0], out[1], out[2], out[3]};
}

bool IsFinite(const mat4x3& m)
{
    for (const auto& row : m.m)
        for (float value : row)
            if (!std::isfinite(value))
                return false;
    return true;
}

float Distance(const cRIPlane& plane, const float3& p)
{
    // This is the signed distance, positive on the kept side of a plane.
    return plane.nx * p.x + plane.ny * p.y + plane.nz * p.z + plane.d;
}

// A camera at (10, 2, -5) looking towards (20, 2, 5), near 0.1 m, far 1000 m.
struct cTestCamera {
    mat4x3 view = Mat4x3ViewMatrix({20, 2, 5}, {10, 2, -5}, kWorldUp);
    mat4x4 projection = Perspective(1.0f, 1.5f, 0.1f, 1000.0f);

    cRIFrustum Planes() const
    {
        cPlaneSet planes;
        // The planes come from projection times view, so they are in world space, like the slice
        // corners they are tested against.
        ExtractFrustumPlanes(Mat4x4MulMat4x3(projection, view), planes);
        cRIFrustum frustum{};
        frustum.count = planes.count;
        for (int32_t i = 0; i < planes.count; ++i)
            frustum.planes[i] = {planes.planes[i].x, planes.planes[i].y, planes.planes[i].z, planes.planes[i].w};
        return frustum;
    }
};

}  // namespace

TEST(ShadowMath, ASunPositionGivesADirectionOnlyWhenItCanBeNormalised)
{
    // The last two rows have finite components but a squared length outside float range: 1e-30
    // squared falls below the smallest float, and 1e30 squared exceeds the largest.
    const struct {
        float3 sun;
        bool direction;
        const char* why;
    } cases[] = {
        {{1000, 1000, 500}, true, "an ordinary sun"},
        {{0, 1, 0}, true, "straight above"},
        {{0, 0, 0}, false, "zero"},
        {{-0.0f, 0, 0}, false, "negative zero"},
        {{kNaN, 1, 0}, false, "NaN"},
        {{kInfinity, 1, 0}, false, "infinite"},
        {{1e-30f, 0, 0}, false, "too short: its squared length is zero in float"},
        {{1e30f, 0, 0}, false, "too long: its squared length is infinite in float"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSunDirection(c.sun), c.direction) << c.why;
}

TEST(ShadowMath, TheLightLooksAlongTheNegatedSunDirectionAlsoFromStraightAbove)
{
    // (0, 1, 0) and (0, -1, 0) take the +Z up fallback; the other two directions use world up.
    for (float3 sun : {float3{1000, 1000, 500}, float3{0, 1, 0}, float3{0, -1, 0}, float3{-3, 0.5f, 0}}) {
        const float3 direction = Normalize(sun);
        const mat4x3 view = ShadowLightView(direction);
        const std::string what = std::to_string(sun.x) + ", " + std::to_string(sun.y) + ", " + std::to_string(sun.z);
        ASSERT_TRUE(IsFinite(view)) << what;
        // Column 2 of the inverse view is the camera's forward axis in world space. It must point
        // against the direction, from the sun towards the origin.
        const float3 forward = Mat4x3Column(Mat4x3Inverse(view), 2);
        EXPECT_NEAR(Dot(forward, direction), -1.0f, 1e-5f) << what;
        // The origin lies one unit ahead of an eye placed at the unit direction.
        EXPECT_NEAR(Mat4x3TransformPoint(view, {0, 0, 0}).z, 1.0f, 1e-5f) << what << ": the eye sits at the direction";
    }
}

TEST(ShadowMath, ABoxProjectionSpansTheTransformedPoints)
{
    const mat4x3 toLight = ShadowLightView(Normalize({1, 2, 3}));
    const float3 points[] = {{-5, 0, 2}, {7, 3, -1}, {0, -4, 9}, {2, 2, 2}};
    const mat4x4 projection = ShadowBoxProjection(toLight, points, 4);
    // Starting at plus and minus infinity lets the first point set both bounds.
    float low[3] = {kInfinity, kInfinity, kInfinity};
    float high[3] = {-kInfinity, -kInfinity, -kInfinity};
    for (const float3& point : points) {
        const float4 clip = Transform(Mat4x4MulMat4x3(projection, toLight), point);
        // An orthographic projection leaves w at 1, so clip and normalised coordinates agree.
        EXPECT_FLOAT_EQ(clip.w, 1.0f);
        const float values[3] = {clip.x, clip.y, clip.z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::fmin(low[axis], values[axis]);
            high[axis] = std::fmax(high[axis], values[axis]);
        }
    }
    // The extremes must reach the clip box exactly: -1 to 1 on x and y, and 0 to 1 on z.
    const float expectedLow[3] = {-1, -1, 0};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(low[axis], expectedLow[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(high[axis], 1.0f, 1e-5f) << "axis " << axis;
    }
}

TEST(ShadowMath, TheSliceProjectionEndsAt50Metres)
{
    const mat4x4 projection = Perspective(1.2f, 1.6f, 0.1f, 1000.0f);
    const mat4x4 slice = ShadowSliceProjection(projection);
    // With a near distance of 0.1, the expected terms are 50 / 49.9 and -0.1 * 50 / 49.9, which is
    // -5 / 49.9.
    EXPECT_FLOAT_EQ(slice.m[2][2], 50.0f / 49.9f);
    EXPECT_FLOAT_EQ(slice.m[2][3], -5.0f / 49.9f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row 2, columns 2 and 3, are the two terms replaced; every other element must be
            // bit-identical.
            if (r == 2 && c >= 2)
                continue;
            EXPECT_EQ(slice.m[r][c], projection.m[r][c]) << "row " << r << " column " << c << " is kept";
        }
    }

    // An identity camera-to-world matrix keeps the corners in view space, so they can be checked
    // against the projection's scales.
    const cShadowSlice corners = ShadowSliceOf(slice, kMat4x3Identity);
    const struct {
        int corner;
        float3 at;
    } cases[] = {{0, {-0.1f / 1.2f, -0.1f / 1.6f, 0.1f}}, {1, {0.1f / 1.2f, -0.1f / 1.6f, 0.1f}},
                 {2, {0.1f / 1.2f, 0.1f / 1.6f, 0.1f}},   {3, {-0.1f / 1.2f, 0.1f / 1.6f, 0.1f}},
                 {4, {-50 / 1.2f, -50 / 1.6f, 50}},        {6, {50 / 1.2f, 50 / 1.6f, 50}}};
    for (const auto& c : cases) {
        const float3& at = corners.corners[c.corner];
        // The tolerance grows with depth, from about 1e-4 at the near plane to about 5e-3 at 50 m.
        const float tolerance = 1e-4f * (1.0f + std::fabs(c.at.z));
        EXPECT_NEAR(at.x, c.at.x, tolerance) << "corner " << c.corner;
        EXPECT_NEAR(at.y, c.at.y, tolerance) << "corner " << c.corner;
        EXPECT_NEAR(at.z, c.at.z, tolerance) << "corner " << c.corner;
    }
    // The box's z runs from 0.1 to 50, so its middle is 25.05. x is centred because the frustum is
    // symmetric.
    EXPECT_NEAR(corners.centre.z, 25.05f, 1e-3f) << "the middle of the slice's box";
    EXPECT_NEAR(corners.centre.x, 0.0f, 1e-4f);
}

TEST(ShadowMath, TheCascadeIntervalsMap40MetresTo0And50MetresTo1)
{
    // Exact equality is required: each constant must be the float exactly one step from 0.1 and
    // from -4.
    EXPECT_EQ(kCascadeIntervals[2], std::nextafter(0.1f, 1.0f));
    EXPECT_EQ(kCascadeIntervals[3], std::nextafter(-4.0f, -5.0f));
    // 40 * 0.1 - 4 = 0 and 50 * 0.1 - 4 = 1, within rounding.
    EXPECT_NEAR(40.0f * kCascadeIntervals[2] + kCascadeIntervals[3], 0.0f, 1e-5f);
    EXPECT_NEAR(50.0f * kCascadeIntervals[2] + kCascadeIntervals[3], 1.0f, 1e-5f);
}

// The caster planes keep every point of the slice and everything between it and the sun, and
// drop what lies beyond the slice, away from the sun or off to its side.
TEST(ShadowMath, CasterPlanesKeepTheSliceAndWhatLiesTowardsTheSun)
{
    const cTestCamera camera;
    const mat4x4 slice = ShadowSliceProjection(camera.projection);
    const cShadowSlice corners = ShadowSliceOf(slice, Mat4x3Inverse(camera.view));
    const mat4x4 sliceViewProjection = Mat4x4MulMat4x3(slice, camera.view);
    const struct {
        float3 sun;
        const char* name;
    } suns[] = {{{0.3f, 1, 0.2f}, "high"},       {{1, 0.1f, 0}, "low, from the side"}, {{-1, 0.5f, -1}, "behind"},
                {{1, 0.5f, 1}, "in front"},        {{0, 1, 0}, "straight above"}};
    for (const auto& sun : suns) {
        const float3 direction = Normalize(sun.sun);
        const cRIFrustum casters = ShadowCasterPlanes(camera.Planes(), sliceViewProjection, corners, direction);
        ASSERT_GT(casters.count, 0) << sun.name;
        ASSERT_LE(casters.count, cRIFrustum::kMaxPlanes) << sun.name;
        auto inside = [&](const float3& p) {
            for (int32_t i = 0; i < casters.count; ++i)
                if (Distance(casters.planes[i], p) < -1e-2f)
                    return false;
            return true;
        };
        for (const float3& corner : corners.corners)
            EXPECT_TRUE(inside(corner)) << sun.name << ": a corner of the slice";
        // A point 200 m towards the sun can shadow the slice and must be kept. The point 200 m the
        // other way must fall outside some plane.
        EXPECT_TRUE(inside(corners.centre + direction * 200.0f)) << sun.name << ": a caster towards the sun";
        EXPECT_FALSE(inside(corners.centre - direction * 200.0f)) << sun.name << ": beyond the slice, away from the sun";
        // Crossing the light direction with a second vector built from its components gives a side
        // axis perpendicular to the light. A point 500 m along that axis is outside the
        // silhouette.
        const float3 side = Normalize(Cross(direction, Normalize({direction.z + 0.3f, 1, -direction.x})));
        EXPECT_FALSE(inside(corners.centre + side * 500.0f)) << sun.name << ": off to the side";
    }
}

// Both maps are orthographic views of the same light, so the static map's coordinates follow
// from the dynamic map's one axis at a time.
TEST(ShadowMath, DynamicMapCoordinatesCarryIntoTheStaticMap)
{
    const mat4x3 light = ShadowLightView(Normalize({1000, 1000, 500}));
    // The bias matrix maps clip x and y from -1 to 1 onto 0 to 1, with y negated.
    const mat4x4 bias{{{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const float3 level[] = {{-500, -10, -400}, {600, 80, 300}};
    const float3 view[] = {{-20, 0, -30}, {25, 10, 40}};
    // Both maps share the bias matrix and the light view and differ only in their box, so their
    // relation is a per-axis scale and offset.
    const mat4x4 staticMatrix = Mat4x4Multiply(bias, Mat4x4MulMat4x3(ShadowBoxProjection(light, level, 2), light));
    const mat4x4 dynamicMatrix = Mat4x4Multiply(bias, Mat4x4MulMat4x3(ShadowBoxProjection(light, view, 2), light));
    float mul[4], add[4];
    DynamicToStaticShadow(staticMatrix, dynamicMatrix, mul, add);
    EXPECT_EQ(mul[3], 1.0f);
    EXPECT_EQ(add[3], 0.0f);
    // For each point, every axis of the carried dynamic value must match the static matrix's own
    // transform.
    for (const float3& point : {float3{0, 0, 0}, float3{10, 5, -20}, float3{-15, 2, 30}}) {
        const float4 dynamic = Transform(dynamicMatrix, point);
        const float4 expected = Transform(staticMatrix, point);
        EXPECT_NEAR(mul[0] * dynamic.x + add[0], expected.x, 1e-4f);
        EXPECT_NEAR(mul[1] * dynamic.y + add[1], expected.y, 1e-4f);
        EXPECT_NEAR(mul[2] * dynamic.z + add[2], expected.z, 1e-4f);
    }
}

TEST(ShadowMath, TheSelfShadowBoxIsSizeWideAndDeepFromATenthTo20Metres)
{
    const mat4x4 projection = SelfShadowProjection(4.0f);
    // 2 / 4 = 0.5. The depth terms are 1 / 19.9, which is 0.0502513, and -0.1 / 19.9, which is
    // -0.0050251.
    EXPECT_FLOAT_EQ(projection.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(projection.m[1][1], 0.5f);
    EXPECT_NEAR(projection.m[2][2], 0.0502513f, 1e-7f);
    EXPECT_NEAR(projection.m[2][3], -0.0050251f, 1e-7f);
    // The near and far planes land on depths 0 and 1.
    EXPECT_NEAR(Transform(projection, {0, 0, 0.1f}).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Transform(projection, {0, 0, 20.0f}).z, 1.0f, 1e-6f);
}
