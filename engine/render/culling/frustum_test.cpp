/*
 * Checks sphere classification against a unit box of six inward planes, including touching,
 * crossing, an empty set and the squared variant, and checks plane extraction from a scaled
 * identity matrix.
 */
#include "engine/render/culling/frustum.h"

#include <gtest/gtest.h>

namespace {

// The box -1 <= x, y, z <= 1 as six planes facing inwards.
cPlaneSet UnitBox()
{
    cPlaneSet set;
    const float4 planes[] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (const float4& plane : planes)
        set.planes[set.count++] = plane;
    return set;
}

TEST(ClassifySphere, OutsideInsideAndCrossedPlanes)
{
    struct Case {
        float3 centre;
        float radius;
        uint32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.5f, kSphereInside, "wholly inside"},
        {{5, 0, 0}, 0.5f, kSphereOutside, "wholly outside the second plane"},
        {{0.75f, 0, 0}, 0.5f, 0x3Du, "crosses plane 1 (x <= 1): its bit is clear"},
        {{0.5f, 0, 0}, 0.5f, 0x3Du, "touches plane 1 from inside: its bit stays clear"},
        {{-1.5f, 0, 0}, 0.5f, 0x3Eu, "touches plane 0 from outside"},
    };
    const cPlaneSet box = UnitBox();
    for (const Case& c : cases)
        EXPECT_EQ(ClassifySphere(c.centre, box, c.radius), c.expected) << c.what;

    EXPECT_EQ(ClassifySphere({100, 0, 0}, cPlaneSet{}, 1.0f), kSphereInside) << "no planes: inside";
    EXPECT_EQ(ClassifySphereSquared({0.75f, 0, 0}, box, 0.25f), 0x3Du);
    EXPECT_EQ(ClassifySphereSquared({0, 0, 0}, box, 0.25f), kSphereInside);
    EXPECT_EQ(ClassifySphereSquared({3, 0, 0}, box, 0.25f), kSphereOutside);
}

TEST(ExtractFrustumPlanes, TheIdentityGivesTheClipBoxNormalised)
{
    mat4x4 scaled = kMat4x4Identity;
    scaled.m[0][0] = 2.0f;     // the side planes become (±2, 0, 0, 1) before normalising
    cPlaneSet set;
    ExtractFrustumPlanes(scaled, set);
    ASSERT_EQ(set.count, 6);
    EXPECT_FLOAT_EQ(set.planes[0].x, 1.0f);
    // Row 3 plus row 0 is (2, 0, 0, 1); dividing by the normal's length 2 gives x 1 and w 0.5.
    EXPECT_FLOAT_EQ(set.planes[0].w, 0.5f);
    EXPECT_FLOAT_EQ(set.planes[1].x, -1.0f);
    EXPECT_FLOAT_EQ(set.planes[2].y, -1.0f);
    EXPECT_FLOAT_EQ(set.planes[3].y, 1.0f);
    EXPECT_FLOAT_EQ(set.planes[4].z, 1.0f) << "near: depth 0";
    EXPECT_FLOAT_EQ(set.planes[4].w, 0.0f);
    EXPECT_FLOAT_EQ(set.planes[5].z, -1.0f) << "far: depth 1";
    EXPECT_EQ(ClassifySphere({0, 0, 0.5f}, set, 0.1f), kSphereInside);
    // The near plane z >= 0 gives distance -1, below -0.1, so the sphere is outside.
    EXPECT_EQ(ClassifySphere({0, 0, -1}, set, 0.1f), kSphereOutside);
}

}  // namespace
