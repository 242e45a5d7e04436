#pragma once
// Physics platform stand-in: cooked convex meshes, the hull of a point cloud. The cooked form
// is the stand-in's own, all values big-endian:
//
//   "CVXM"                      4 bytes
//   version                     u32, 1
//   point count P               u32, 4..256
//   P x (x, y, z)               float, finite, at most 1e6 in magnitude
//
// A truncated or inconsistent mesh is refused. The test-support cooker writes this form.

#include "host/physx/nx_foundation.h"

#include <memory>
#include <vector>

class NxStream;

inline constexpr NxU32 kNxCookedConvexVersion = 1;
inline constexpr char kNxCookedConvexMagic[4] = {'C', 'V', 'X', 'M'};
inline constexpr NxU32 kNxMaxConvexPoints = 256;

class NxConvexMesh {
public:
    // Null when the stream does not hold a whole, consistent mesh.
    static std::unique_ptr<NxConvexMesh> read(const NxStream& stream);

    NxU32 getPointCount() const { return NxU32(m_points.size()); }
    NxVec3 getPoint(NxU32 index) const { return m_points[index]; }
    // Volume of the hull, from the hull's faces.
    float volume() const { return m_volume; }
    NxU32 getReferenceCount() const { return m_references; }

    // Used by the stand-in itself.
    const std::vector<NxVec3>& points() const { return m_points; }
    void addReference() { ++m_references; }
    void releaseReference() { --m_references; }

private:
    NxConvexMesh() = default;

    std::vector<NxVec3> m_points;
    float m_volume = 0.0f;
    NxU32 m_references = 0;
};
