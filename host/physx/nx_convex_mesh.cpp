/*
 * Builds a convex mesh from cooked bytes. The header is checked first: magic, version, and a point
 * count between 4 and the maximum that the remaining bytes can hold at 12 per point. The check
 * runs before any allocation. Each point is then read and range-checked. The hull's volume is
 * computed last, and a hull without positive volume is refused.
 */
#include "host/physx/nx_convex_mesh.h"

#include "host/physx/nx_stream.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float kMaxCoordinate = 1.0e6f;

// Sum of the tetrahedra from the first hull vertex to each face's fan of triangles.
float HullVolume(const std::vector<NxVec3>& points)
{
    btConvexHullComputer hull;
    // The points are read with a stride of one `NxVec3`, with no shrink and no margin.
    hull.compute(&points[0].x, int(sizeof(NxVec3)), int(points.size()), 0.0f, 0.0f);
    // Fewer than four hull vertices cannot enclose a volume.
    if (hull.vertices.size() < 4) {
        return 0.0f;
    }
    const btVector3 apex = hull.vertices[0];
    float volume = 0.0f;
    for (int face = 0; face < hull.faces.size(); ++face) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
        const btVector3 a = hull.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        // Each face is split into a fan of triangles from its first vertex, and each triangle adds
        // the signed volume of its tetrahedron with the apex. The corner tetrahedron of three unit
        // axes gives 1/6.
        for (; edge->getTargetVertex() != first->getSourceVertex(); edge = edge->getNextEdgeOfFace()) {
            const btVector3 b = hull.vertices[edge->getSourceVertex()];
            const btVector3 c = hull.vertices[edge->getTargetVertex()];
            volume += (a - apex).dot((b - apex).cross(c - apex)) / 6.0f;
        }
    }
    return std::fabs(volume);
}

}  // namespace

std::unique_ptr<NxConvexMesh> NxConvexMesh::read(const NxStream& stream)
{
    char magic[4];
    stream.readBuffer(magic, sizeof magic);
    const NxU32 version = stream.readDword();
    const NxU32 count = stream.readDword();
    if (stream.failed() || std::memcmp(magic, kNxCookedConvexMagic, sizeof magic) != 0 || version != kNxCookedConvexVersion ||
        count < 4 || count > kNxMaxConvexPoints || count > stream.remaining() / 12) {
        return nullptr;
    }
    std::unique_ptr<NxConvexMesh> mesh(new NxConvexMesh);
    mesh->m_points.resize(count);
    for (NxVec3& point : mesh->m_points) {
        point = {stream.readFloat(), stream.readFloat(), stream.readFloat()};
        // Written as a negated `<=` so that NaN, which fails every comparison, is refused along
        // with out-of-range values.
        if (!(std::fabs(point.x) <= kMaxCoordinate && std::fabs(point.y) <= kMaxCoordinate && std::fabs(point.z) <= kMaxCoordinate)) {
            return nullptr;
        }
    }
    mesh->m_volume = HullVolume(mesh->m_points);
    // A stream that ran out while reading points is caught here.
    if (stream.failed() || !(mesh->m_volume > 0.0f)) {
        return nullptr;
    }
    return mesh;
}
