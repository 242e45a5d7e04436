#pragma once
// The Bullet shape of a triangle mesh shape (stand-in internal). A contact query hands the mesh
// the bounds of the convex shape it tests, and Bullet then runs a convex test on every triangle
// whose own bounds meet them: on a level's few large triangles that is every triangle near a
// prop, though most lie metres away. This shape passes on only the triangles that come within
// the contact distance of the bounds; the others cannot give a contact point, so the contacts
// stay exactly those of the plain mesh.

#include "host/physx/nx_bullet.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

class NxMeshCollisionShape final : public btScaledBvhTriangleMeshShape {
public:
    explicit NxMeshCollisionShape(btBvhTriangleMeshShape& mesh) : btScaledBvhTriangleMeshShape(&mesh, btVector3(1, 1, 1)) {}
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
};

// Whether a triangle comes within `distance` of the box from `boxMin` to `boxMax` (a separating
// axis test on the box grown by the distance; true when in doubt).
bool NxTriangleNearBox(const btVector3* triangle, const btVector3& boxMin, const btVector3& boxMax, btScalar distance);
