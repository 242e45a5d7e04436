/*
 * Loads convex meshes through the SDK and checks the volume, the mass derived from it, resting on
 * the ground, and the reference that outlives release. The test also feeds malformed byte
 * sequences that must each be refused.
 */
#include "host/physx/nx_test_world.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

namespace {

// A cube of half-extent 1, so its side is 2 and its volume is 8.
const std::vector<NxVec3> kCube{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// "CVXM", version 1, the count, then the points as raw float bits.
FixtureBytes Convex(std::initializer_list<uint32_t> coordinates, uint32_t count, const char* magic = "CVXM")
{
    FixtureBytes bytes;
    bytes.Chars(magic).U32(1).U32(count);
    for (uint32_t bits : coordinates) {
        bytes.U32(bits);
    }
    return bytes;
}

constexpr uint32_t kOne = 0x3F800000;

TEST(NxConvexMesh, ConvexBodyRestsOnTheGroundWithMassFromItsHull)
{
    NxTestWorld world;
    world.ground();
    const std::vector<uint8_t> bytes = CookConvexMesh(kCube);
    NxConvexShapeDesc shape;
    shape.meshData = world.sdk->createConvexMesh(NxMemoryReadStream(bytes.data(), bytes.size()));
    ASSERT_NE(shape.meshData, nullptr);
    EXPECT_NEAR(shape.meshData->volume(), 8.0f, 1e-4f);
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes = {&shape};
    desc.body = &body;
    desc.density = 2.0f;
    desc.globalPose.t = {0.0f, 3.0f, 0.0f};
    NxActor* actor = world.scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    // Density 2 times hull volume 8 gives mass 16.
    EXPECT_NEAR(actor->getMass(), 16.0f, 1e-3f);
    ASSERT_NE(actor->getShapes()[0]->isConvexMesh(), nullptr);
    world.step(240);
    // The cube's half-height of 1 over the ground puts its centre at y = 1.
    EXPECT_NEAR(actor->getGlobalPosition().y, 1.0f, 0.06f);
    world.sdk->releaseConvexMesh(*shape.meshData);
    // The actor's shape still holds a reference, so the release does not drop the mesh.
    EXPECT_EQ(world.sdk->getNbConvexMeshes(), 1u) << "still in use";
}

TEST(NxConvexMesh, HostileBytesAreRefused)
{
    const struct {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {{}, "empty"},
        {Convex({}, 4).Bytes(), "count without points"},
        {Convex({0, 0, 0, kOne, 0, 0, 0, kOne, 0, 0, 0}, 4).Bytes(), "one float short"},
        {Convex({}, 0xFFFFFFFF).Bytes(), "huge count"},
        {Convex({0, 0, 0, kOne, 0, 0, 0, kOne, 0}, 3).Bytes(), "three points"},
        {Convex({0, 0, 0, kOne, 0, 0, 0, kOne, 0, kOne, kOne, 0}, 4).Bytes(), "flat: no volume"},
        {Convex({0, 0, 0, kOne, 0, 0, 0, kOne, 0, 0, 0, 0x7FC00000}, 4).Bytes(), "NaN"},
        {Convex({0, 0, 0, kOne, 0, 0, 0, kOne, 0, 0, 0, kOne}, 4, "CVXN").Bytes(), "wrong magic"},
    };
    NxTestWorld world;
    for (const auto& c : cases) {
        EXPECT_EQ(world.sdk->createConvexMesh(NxMemoryReadStream(c.bytes.data(), c.bytes.size())), nullptr) << c.why;
    }
    // Points at the origin and one along each axis: a tetrahedron of volume 1/6.
    const FixtureBytes tetrahedron = Convex({0, 0, 0, kOne, 0, 0, 0, kOne, 0, 0, 0, kOne}, 4);
    NxConvexMesh* mesh = world.sdk->createConvexMesh(NxMemoryReadStream(tetrahedron.Data(), tetrahedron.Size()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->volume(), 1.0f / 6.0f, 1e-6f);
}

}  // namespace
