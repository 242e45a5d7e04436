/*
 * Builds cooked physics mesh bytes with FixtureBytes, so every count, index and float bit pattern
 * is big-endian. A triangle mesh stores magic, version, vertex and triangle counts, vertices,
 * indices and one material per triangle. A convex mesh stores only magic, version, point count and
 * points.
 */
#include "tests/support/cooked_mesh_cooker.h"

#include "host/physx/nx_convex_mesh.h"
#include "host/physx/nx_triangle_mesh.h"

#include "tests/support/fixture_bytes.h"

#include <bit>

namespace {

void PutPoint(FixtureBytes& out, const NxVec3& point)
{
    out.U32(std::bit_cast<uint32_t>(point.x)).U32(std::bit_cast<uint32_t>(point.y)).U32(std::bit_cast<uint32_t>(point.z));
}

}  // namespace

std::vector<uint8_t> CookTriangleMesh(const std::vector<NxVec3>& vertices, const std::vector<uint32_t>& indices,
                                      const std::vector<uint16_t>& materials)
{
    // Indices past the last whole triangle are dropped: seven indices give two triangles and six
    // written indices.
    const size_t triangles = indices.size() / 3;
    FixtureBytes out;
    out.Raw(kNxCookedMeshMagic, sizeof kNxCookedMeshMagic).U32(kNxCookedMeshVersion);
    out.U32(uint32_t(vertices.size())).U32(uint32_t(triangles));
    for (const NxVec3& vertex : vertices) {
        PutPoint(out, vertex);
    }
    for (size_t i = 0; i < triangles * 3; ++i) {
        out.U32(indices[i]);
    }
    for (size_t i = 0; i < triangles; ++i) {
        // Triangles without a material entry get 0, and surplus entries are ignored.
        out.U16(i < materials.size() ? materials[i] : 0);
    }
    return out.Bytes();
}

std::vector<uint8_t> CookConvexMesh(const std::vector<NxVec3>& points)
{
    FixtureBytes out;
    out.Raw(kNxCookedConvexMagic, sizeof kNxCookedConvexMagic).U32(kNxCookedConvexVersion).U32(uint32_t(points.size()));
    for (const NxVec3& point : points) {
        PutPoint(out, point);
    }
    return out.Bytes();
}

std::vector<uint8_t> CookFlatSquare(float halfSize, float y, uint16_t material)
{
    // The corners run around the square, and both triangles share the 0–2 diagonal.
    return CookTriangleMesh({{-halfSize, y, -halfSize}, {halfSize, y, -halfSize}, {halfSize, y, halfSize}, {-halfSize, y, halfSize}},
                            {0, 2, 1, 0, 3, 2}, {material, material});
}
