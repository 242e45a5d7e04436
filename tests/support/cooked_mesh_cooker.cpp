#include "tests/support/cooked_mesh_cooker.h"

#include "host/physx/nx_convex_mesh.h"
#include "host/physx/nx_triangle_mesh.h"

#include <cstring>

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, uint16_t(value >> 16));
    PutU16(out, uint16_t(value));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

}  // namespace

std::vector<uint8_t> CookTriangleMesh(const std::vector<NxVec3>& vertices, const std::vector<uint32_t>& indices,
                                      const std::vector<uint16_t>& materials)
{
    const size_t triangles = indices.size() / 3;
    std::vector<uint8_t> out(std::begin(kNxCookedMeshMagic), std::end(kNxCookedMeshMagic));
    PutU32(out, kNxCookedMeshVersion);
    PutU32(out, uint32_t(vertices.size()));
    PutU32(out, uint32_t(triangles));
    for (const NxVec3& vertex : vertices) {
        PutFloat(out, vertex.x);
        PutFloat(out, vertex.y);
        PutFloat(out, vertex.z);
    }
    for (size_t i = 0; i < triangles * 3; ++i) {
        PutU32(out, indices[i]);
    }
    for (size_t i = 0; i < triangles; ++i) {
        PutU16(out, i < materials.size() ? materials[i] : 0);
    }
    return out;
}

std::vector<uint8_t> CookConvexMesh(const std::vector<NxVec3>& points)
{
    std::vector<uint8_t> out(std::begin(kNxCookedConvexMagic), std::end(kNxCookedConvexMagic));
    PutU32(out, kNxCookedConvexVersion);
    PutU32(out, uint32_t(points.size()));
    for (const NxVec3& point : points) {
        PutFloat(out, point.x);
        PutFloat(out, point.y);
        PutFloat(out, point.z);
    }
    return out;
}

std::vector<uint8_t> CookFlatSquare(float halfSize, float y, uint16_t material)
{
    return CookTriangleMesh({{-halfSize, y, -halfSize}, {halfSize, y, -halfSize}, {halfSize, y, halfSize}, {-halfSize, y, halfSize}},
                            {0, 2, 1, 0, 3, 2}, {material, material});
}
