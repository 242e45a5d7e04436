#include "host/physx/nx_mesh_collision_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NxMeshCollisionShape, PassesOnTheTrianglesWithinTheContactDistanceOfTheBox)
{
    // The two triangles of a flat square of half size 100 m, split along the diagonal x = z.
    const btVector3 below[3] = {btVector3(-100, 0, -100), btVector3(100, 0, 100), btVector3(100, 0, -100)};
    const btVector3 beyond[3] = {btVector3(-100, 0, -100), btVector3(-100, 0, 100), btVector3(100, 0, 100)};
    const btVector3 point[3] = {btVector3(1, 0.2f, 1), btVector3(1, 0.2f, 1), btVector3(1, 0.2f, 1)};
    constexpr btScalar kDistance = 0.05f;
    // A shape's bounds 0.5 m wide whose corner nearest to the diagonal lies `gap` metres from it.
    const auto boxNearDiagonal = [](btScalar gap, btVector3& min, btVector3& max) {
        const btScalar offset = gap / std::sqrt(btScalar(2));   // along x and -z, off the diagonal
        min = btVector3(20 + offset, -0.1f, 19.5f - offset);
        max = min + btVector3(0.5f, 0.5f, 0.5f);
    };
    const struct {
        const btVector3* triangle;
        btScalar gap;        // of the box from the diagonal (the triangle below lies under it)
        btScalar lift;       // of the box above the ground
        bool near;
        const char* why;
    } cases[] = {
        {below, 3.0f, 0.0f, true, "the triangle under the box"},
        {beyond, 3.0f, 0.0f, false, "the other triangle, whose bounds cover the whole square"},
        {beyond, 0.5f * kDistance, 0.0f, true, "the other triangle within the contact distance"},
        {beyond, 2.0f * kDistance, 0.0f, false, "the other triangle just beyond the contact distance"},
        {below, 3.0f, 0.1f + 0.5f * kDistance, true, "a box hovering within the contact distance"},
        {below, 3.0f, 0.1f + 2.0f * kDistance, false, "a box hovering beyond it"},
        {point, 3.0f, 100.0f, false, "a degenerate triangle far from the box"},
    };
    for (const auto& c : cases) {
        btVector3 min;
        btVector3 max;
        boxNearDiagonal(c.gap, min, max);
        min.setY(min.y() + c.lift);
        max.setY(max.y() + c.lift);
        EXPECT_EQ(NxTriangleNearBox(c.triangle, min, max, kDistance), c.near) << c.why;
    }
    const btVector3 inside[3] = {btVector3(20.2f, 0, 19.7f), btVector3(20.2f, 0, 19.7f), btVector3(20.2f, 0, 19.7f)};
    EXPECT_TRUE(NxTriangleNearBox(inside, btVector3(20, -0.1f, 19.5f), btVector3(20.5f, 0.4f, 20), kDistance))
        << "a degenerate triangle inside the box";
}

}  // namespace
