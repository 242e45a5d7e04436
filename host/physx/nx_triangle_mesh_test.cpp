/*
 * Checks the binary triangle-mesh reader against byte streams built by hand. Header, Vertex and
 * OneTriangle append fields in stream order to a FixtureBytes, and a test reads them back through
 * NxMemoryReadStream. Malformed variants must make createTriangleMesh return null without
 * registering a mesh. The last test checks that the SDK refuses to release a mesh while an actor's
 * shape still uses it.
 */
#include "host/physx/nx_test_world.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

namespace {

// Magic, version, then the counts.
FixtureBytes Header(uint32_t vertices, uint32_t triangles, uint32_t version = 1, const char* magic = "TMSH")
{
    FixtureBytes bytes;
    bytes.Chars(magic).U32(version).U32(vertices).U32(triangles);
    return bytes;
}

// Vertices are written as raw 32-bit bit patterns, so a test can place any value there, including
// NaN or infinity.
FixtureBytes& Vertex(FixtureBytes& bytes, uint32_t x, uint32_t y, uint32_t z)
{
    return bytes.U32(x).U32(y).U32(z);
}

// One triangle over three vertices at (0,0,0), (1,0,0), (0,0,1) with material 2.
FixtureBytes OneTriangle(uint32_t i0 = 0, uint32_t i1 = 1, uint32_t i2 = 2, uint32_t x0 = 0)
{
    FixtureBytes bytes = Header(3, 1);
    Vertex(bytes, x0, 0, 0);
    // 0x3F800000 gives the 1 of (1,0,0) in the comment above, which the getVertex(1) check in
    // ReadsTheCookedLayout confirms.
    Vertex(bytes, 0x3F800000, 0, 0);
    Vertex(bytes, 0, 0, 0x3F800000);
    // Three u32 indices then a u16 material; the default indices use each vertex once.
    bytes.U32(i0).U32(i1).U32(i2).U16(2);
    return bytes;
}

TEST(NxTriangleMesh, ReadsTheCookedLayout)
{
    const FixtureBytes bytes = OneTriangle();
    NxMemoryReadStream stream(bytes.Data(), bytes.Size());
    const auto mesh = NxTriangleMesh::read(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getVertexCount(), 3u);
    EXPECT_EQ(mesh->getTriangleCount(), 1u);
    EXPECT_EQ(mesh->getVertex(1), NxVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->getTriangleMaterial(0), 2);
    // An empty stream afterwards shows the reader consumes exactly the written layout, with no
    // trailing bytes expected.
    EXPECT_EQ(stream.remaining(), 0u);
}

TEST(NxTriangleMesh, CookerAndReaderAgree)
{
    // The index list is flat with three per triangle (0,2,1 then 1,2,3), and the last list gives
    // one material per triangle, so triangle 1 carries 9.
    const std::vector<uint8_t> bytes = CookTriangleMesh({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {2, 1, 2}}, {0, 2, 1, 1, 2, 3}, {0, 9});
    const auto mesh = NxTriangleMesh::read(NxMemoryReadStream(bytes.data(), bytes.size()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTriangleCount(), 2u);
    EXPECT_EQ(mesh->getVertex(3), NxVec3(2.0f, 1.0f, 2.0f));
    EXPECT_EQ(mesh->getTriangleMaterial(1), 9);
}

TEST(NxTriangleMesh, HostileBytesAreRefused)
{
    const FixtureBytes whole = OneTriangle();
    // Dropping the final byte cuts into the u16 material of the only triangle.
    const std::vector<uint8_t> truncated(whole.Bytes().begin(), whole.Bytes().end() - 1);
    const struct {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {{}, "empty"},
        {truncated, "one byte short"},
        {Header(3, 1).Bytes(), "counts without data"},
        {Header(0xFFFFFFFF, 1).Bytes(), "huge vertex count"},
        {Header(3, 0x40000000).Bytes(), "huge triangle count"},
        {Header(2, 1).Bytes(), "fewer than three vertices"},
        {Header(3, 0).Bytes(), "no triangle"},
        {OneTriangle(0, 1, 3).Bytes(), "index past the vertices"},
        {OneTriangle(0xFFFFFFFF, 1, 2).Bytes(), "index -1"},
        {OneTriangle(0, 1, 2, 0x7FC00000).Bytes(), "NaN vertex"},
        {OneTriangle(0, 1, 2, 0x7F800000).Bytes(), "infinite vertex"},
        {OneTriangle(0, 1, 2, 0x7F7FFFFF).Bytes(), "vertex beyond a million metres"},
        {Header(3, 1, 1, "TMSX").Repeat(0, 50).Bytes(), "wrong magic"},
        {Header(3, 1, 2).Bytes(), "unknown version"},
    };
    NxTestWorld world;
    for (const auto& c : cases) {
        // Every case must yield null, and the count check after the loop shows that no rejected
        // stream left a mesh registered.
        EXPECT_EQ(world.sdk->createTriangleMesh(NxMemoryReadStream(c.bytes.data(), c.bytes.size())), nullptr) << c.why;
    }
    EXPECT_EQ(world.sdk->getNbTriangleMeshes(), 0u);
}

TEST(NxTriangleMesh, MeshInUseIsNotReleased)
{
    NxTestWorld world;
    NxActor* ground = world.ground();
    NxTriangleMesh& mesh = ground->getShapes()[0]->isTriangleMesh()->getTriangleMesh();
    // The ground's shape still references this mesh, so this release is refused and the count
    // stays 1; only after the actor is released does the second release succeed.
    world.sdk->releaseTriangleMesh(mesh);
    EXPECT_EQ(world.sdk->getNbTriangleMeshes(), 1u);
    world.scene->releaseActor(*ground);
    world.sdk->releaseTriangleMesh(mesh);
    EXPECT_EQ(world.sdk->getNbTriangleMeshes(), 0u);
}

}  // namespace
