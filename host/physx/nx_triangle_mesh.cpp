/*
 * Reads a cooked triangle mesh. ReadHeader checks the magic, the version and that the counts fit
 * the bytes left. read then fills vertices, indices and per-triangle materials, refusing bad
 * coordinates, out-of-range indices or a short stream. Last, it wraps the mesh's own vectors in a
 * Bullet index/vertex array and a bounding-volume-tree shape.
 */
#include "host/physx/nx_triangle_mesh.h"

#include "host/physx/nx_stream.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <cstring>

namespace {

// Three floats per vertex.
constexpr size_t kVertexBytes = 12;
// Coordinates beyond a million metres are refused: the bounding-volume tree quantises them.
constexpr float kMaxCoordinate = 1.0e6f;
// Three u32 indices plus one u16 material per triangle.
constexpr size_t kTriangleBytes = 12 + 2;

bool ReadHeader(const NxStream& stream, NxU32& vertexCount, NxU32& triangleCount)
{
    char magic[4];
    stream.readBuffer(magic, sizeof magic);
    const NxU32 version = stream.readDword();
    vertexCount = stream.readDword();
    triangleCount = stream.readDword();
    // The counts are bounded by division, so huge values cannot overflow a multiplication. For
    // example, 100 bytes left with V = 3 leaves 64 bytes, allowing at most 4 triangles.
    return !stream.failed() && std::memcmp(magic, kNxCookedMeshMagic, sizeof magic) == 0 &&
           version == kNxCookedMeshVersion && vertexCount >= 3 && triangleCount >= 1 &&
           vertexCount <= stream.remaining() / kVertexBytes &&
           triangleCount <= (stream.remaining() - vertexCount * kVertexBytes) / kTriangleBytes;
}

}  // namespace

std::unique_ptr<NxTriangleMesh> NxTriangleMesh::read(const NxStream& stream)
{
    NxU32 vertexCount = 0;
    NxU32 triangleCount = 0;
    if (!ReadHeader(stream, vertexCount, triangleCount)) {
        return nullptr;
    }
    std::unique_ptr<NxTriangleMesh> mesh(new NxTriangleMesh);
    mesh->m_vertices.resize(size_t(vertexCount) * 3);
    for (float& coordinate : mesh->m_vertices) {
        coordinate = stream.readFloat();
        // The negated comparison refuses NaN and infinities as well as large values.
        if (!(std::fabs(coordinate) <= kMaxCoordinate)) {
            return nullptr;
        }
    }
    mesh->m_indices.resize(size_t(triangleCount) * 3);
    for (int& index : mesh->m_indices) {
        const NxU32 value = stream.readDword();
        // An index equal to or above the vertex count is refused, so later vertex lookups stay in
        // range.
        if (value >= vertexCount) {
            return nullptr;
        }
        index = int(value);
    }
    mesh->m_materials.resize(triangleCount);
    for (NxMaterialIndex& material : mesh->m_materials) {
        material = stream.readWord();
    }
    if (stream.failed()) {
        return nullptr;
    }
    // The array points into m_indices and m_vertices, which must not be resized after this.
    mesh->m_arrays = std::make_unique<btTriangleIndexVertexArray>(
        int(triangleCount), mesh->m_indices.data(), int(3 * sizeof(int)), int(vertexCount),
        mesh->m_vertices.data(), int(3 * sizeof(float)));
    // The true argument enables Bullet's quantised bounds compression, which is why coordinates
    // are capped above.
    mesh->m_shape = std::make_unique<btBvhTriangleMeshShape>(mesh->m_arrays.get(), true);
    return mesh;
}

NxTriangleMesh::~NxTriangleMesh() = default;

NxVec3 NxTriangleMesh::getVertex(NxU32 index) const
{
    // The index is not checked here; it must be below the vertex count.
    const float* v = &m_vertices[size_t(index) * 3];
    return {v[0], v[1], v[2]};
}
