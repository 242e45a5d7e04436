#pragma once
// Physics platform stand-in: cooked triangle meshes. The cooked form is the stand-in's own,
// all values big-endian:
//
//   "TMSH"                      4 bytes
//   version                     u32, 1
//   vertex count V              u32, >= 3
//   triangle count T            u32, >= 1
//   V x (x, y, z)               float, finite, at most 1e6 in magnitude
//   T x (i0, i1, i2)            u32, each < V
//   T x material                u16; 0 means the material of the shape that uses the mesh
//
// Reading checks every count against the bytes left before it allocates; a truncated or
// inconsistent mesh is refused. The test-support cooker writes this form.

#include "host/physx/nx_foundation.h"

#include <memory>
#include <vector>

class NxStream;
class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

inline constexpr NxU32 kNxCookedMeshVersion = 1;
inline constexpr char kNxCookedMeshMagic[4] = {'T', 'M', 'S', 'H'};

class NxTriangleMesh {
public:
    // Null when the stream does not hold a whole, consistent mesh.
    static std::unique_ptr<NxTriangleMesh> read(const NxStream& stream);
    ~NxTriangleMesh();

    NxU32 getVertexCount() const { return NxU32(m_vertices.size() / 3); }
    NxU32 getTriangleCount() const { return NxU32(m_materials.size()); }
    NxVec3 getVertex(NxU32 index) const;
    NxMaterialIndex getTriangleMaterial(NxU32 triangle) const { return m_materials[triangle]; }
    NxU32 getReferenceCount() const { return m_references; }

    // Used by the stand-in itself: shapes share one bounding-volume tree.
    btBvhTriangleMeshShape& collisionShape() const { return *m_shape; }
    void addReference() { ++m_references; }
    void releaseReference() { --m_references; }

private:
    NxTriangleMesh() = default;

    std::vector<float> m_vertices;
    std::vector<int> m_indices;
    std::vector<NxMaterialIndex> m_materials;
    std::unique_ptr<btTriangleIndexVertexArray> m_arrays;
    std::unique_ptr<btBvhTriangleMeshShape> m_shape;
    NxU32 m_references = 0;
};
