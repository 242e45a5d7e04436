#include "host/physx/nx_mesh_collision_shape.h"

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

namespace {

// Rounding room on top of the contact distance, far above the float error of a test on a level
// a few kilometres wide.
constexpr btScalar kRoundingRoom = btScalar(0.01);

// Whether the triangle's projection on an axis (corners relative to the box centre) overlaps
// the box's, whose radius along the axis is `radius`.
bool OverlapOnAxis(const btVector3 (&corners)[3], const btVector3& axis, btScalar radius)
{
    const btScalar p0 = corners[0].dot(axis);
    const btScalar p1 = corners[1].dot(axis);
    const btScalar p2 = corners[2].dot(axis);
    return std::min({p0, p1, p2}) <= radius && std::max({p0, p1, p2}) >= -radius;
}

btScalar RadiusAlong(const btVector3& halfExtents, const btVector3& axis)
{
    return halfExtents.dot(axis.absolute());
}

// Hands on the triangles near the query bounds to a convex shape's contact callback.
class NearTriangles final : public btTriangleCallback {
public:
    NearTriangles(btTriangleCallback& next, const btVector3& aabbMin, const btVector3& aabbMax, btScalar distance)
        : m_next(next), m_min(aabbMin), m_max(aabbMax), m_distance(distance)
    {
    }
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        if (NxTriangleNearBox(triangle, m_min, m_max, m_distance)) {
            m_next.processTriangle(triangle, partId, triangleIndex);
        }
    }

private:
    btTriangleCallback& m_next;
    btVector3 m_min;
    btVector3 m_max;
    btScalar m_distance;
};

}  // namespace

bool NxTriangleNearBox(const btVector3* triangle, const btVector3& boxMin, const btVector3& boxMax, btScalar distance)
{
    const btVector3 centre = (boxMin + boxMax) * btScalar(0.5);
    const btVector3 halfExtents = (boxMax - boxMin) * btScalar(0.5) + btVector3(distance, distance, distance);
    const btVector3 corners[3] = {triangle[0] - centre, triangle[1] - centre, triangle[2] - centre};
    const btVector3 edges[3] = {corners[1] - corners[0], corners[2] - corners[1], corners[0] - corners[2]};
    const btVector3 normal = edges[0].cross(edges[1]);
    // At once near when the box centre's foot on the triangle's plane lies in the triangle and in
    // the grown box, as for a prop on a large triangle. A true answer is always safe.
    const btScalar normalLength2 = normal.length2();
    const btScalar height = btFabs(normal.dot(corners[0]));   // of the centre, times the normal's length
    if (normalLength2 > 0 && edges[0].cross(-corners[0]).dot(normal) >= 0 && edges[1].cross(-corners[1]).dot(normal) >= 0 &&
        edges[2].cross(-corners[2]).dot(normal) >= 0 && height * btFabs(normal.x()) <= halfExtents.x() * normalLength2 &&
        height * btFabs(normal.y()) <= halfExtents.y() * normalLength2 && height * btFabs(normal.z()) <= halfExtents.z() * normalLength2) {
        return true;
    }
    if (!OverlapOnAxis(corners, normal, RadiusAlong(halfExtents, normal))) {
        return false;
    }
    const btVector3 boxAxes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    for (const btVector3& edge : edges) {
        for (const btVector3& boxAxis : boxAxes) {
            const btVector3 axis = boxAxis.cross(edge);
            if (!OverlapOnAxis(corners, axis, RadiusAlong(halfExtents, axis))) {
                return false;
            }
        }
    }
    for (const btVector3& axis : boxAxes) {
        if (!OverlapOnAxis(corners, axis, RadiusAlong(halfExtents, axis))) {
            return false;
        }
    }
    return true;
}

void NxMeshCollisionShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const
{
    // A contact query's callback keeps the points closer than its manifold's breaking distance;
    // the box it asks with holds its convex shape grown by the mesh's margin. Other queries (ray
    // and sweep tests) get every triangle, as from the plain mesh.
    const auto* contacts = dynamic_cast<const btConvexTriangleCallback*>(callback);
    if (!contacts || !contacts->m_manifoldPtr) {
        btScaledBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    NearTriangles near(*callback, aabbMin, aabbMax, contacts->m_manifoldPtr->getContactBreakingThreshold() + kRoundingRoom);
    btScaledBvhTriangleMeshShape::processAllTriangles(&near, aabbMin, aabbMax);
}
