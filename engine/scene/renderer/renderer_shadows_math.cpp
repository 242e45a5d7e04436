/*
 * Computes sun-shadow geometry from plain values. It builds a light view with a fallback up axis,
 * an orthographic box around light-space points, and a camera projection cut off at 50 m. It also
 * gives the world-space corners and centre of that cut slice, culling planes for the slice's
 * shadow casters, and a per-axis carry from dynamic-map to static-map coordinates. The corners
 * from ShadowSliceOf feed ShadowCasterPlanes, whose edge table indexes both those corners and the
 * six plane slots. Nothing keeps state between calls.
 */
#include "engine/scene/renderer/renderer_shadows_math.h"

#include "engine/render/culling/frustum.h"

#include <cmath>

namespace {

// The clip-box corners of a slice, in the numbering of cShadowSlice.
constexpr float kClipCorners[8][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                      {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};

// The twelve edges of a slice: the two view-volume planes that meet at each, and its corners.
struct cSliceEdge {
    // Indices into the six view-volume plane slots; an edge is a silhouette edge when exactly one
    // of these two faces the light.
    int32_t planes[2];
    // Indices into cShadowSlice::corners, giving the edge's two end points.
    int32_t corners[2];
};

// Edges 0 to 3 ring the z = 0 face and all pair with plane 4. Edges 4 to 7 ring the z = 1 face and
// pair with plane 5. Edges 8 to 11 join corner k to corner k + 4. For example, the first edge
// joins corners 0 and 1, both at y = -1.
constexpr cSliceEdge kSliceEdges[12] = {
    {{3, 4}, {0, 1}}, {{1, 4}, {1, 2}}, {{2, 4}, {2, 3}}, {{0, 4}, {3, 0}},
    {{5, 3}, {5, 4}}, {{5, 1}, {6, 5}}, {{5, 2}, {7, 6}}, {{5, 0}, {4, 7}},
    {{0, 3}, {0, 4}}, {{3, 1}, {1, 5}}, {{1, 2}, {2, 6}}, {{2, 0}, {3, 7}},
};

// Only the first six plane slots of the camera and of the slice are read, matching the plane
// indices 0 to 5 used in the edge table.
constexpr int32_t kSlicePlanes = 6;

float3 Min(const float3& a, const float3& b)
{
    // std::fmin returns the other operand when one is NaN, so a single NaN coordinate does not
    // replace the running bound.
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}

float3 Max(const float3& a, const float3& b)
{
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

float3 Normal(const cRIPlane& plane)
{
    return {plane.nx, plane.ny, plane.nz};
}

// The clip-space point (x, y, z, 1) through the matrix, divided by w.
float3 Unproject(const mat4x4& inverse, const float (&clip)[3])
{
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = inverse.m[r][0] * clip[0] + inverse.m[r][1] * clip[1] + inverse.m[r][2] * clip[2] + inverse.m[r][3];
    // Row 3 gives w; dividing by it undoes the perspective divide, which places the far corners at
    // their true depth rather than at w-scaled positions.
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// The plane through the edge from a to b that contains the light direction, turned so that the
// centre lies on its positive side.
cRIPlane SilhouettePlane(const float3& a, const float3& b, const float3& direction, const float3& centre)
{
    // Crossing the edge with the light direction gives a normal perpendicular to both, so the
    // plane contains the edge and runs parallel to the light.
    float3 normal = Normalize(Cross(Normalize(b - a), direction));
    float distance = -Dot(normal, a);
    // Negating both normal and distance keeps the same plane but makes the centre's signed
    // distance positive, so the positive side is the kept side.
    if (Dot(normal, centre) + distance < 0.0f) {
        normal = -normal;
        distance = -distance;
    }
    return {normal.x, normal.y, normal.z, distance};
}

}  // namespace

bool IsSunDirection(const float3& sunPosition)
{
    // Squaring in float rejects both tiny and huge vectors: a component of 1e-30 squares to 0 and
    // one of 1e30 to infinity. A NaN component makes lengthSq NaN, which fails the > 0 test.
    const float lengthSq = LengthSq(sunPosition);
    return std::isfinite(lengthSq) && lengthSq > 0.0f;
}

mat4x3 ShadowLightView(const float3& direction)
{
    // A direction parallel to world up makes the cross product vanish, leaving no side axis. For
    // unit vectors, a squared length of 1e-12 is a sine of 1e-6.
    const float3 up = LengthSq(Cross(kWorldUp, direction)) > 1e-12f ? kWorldUp : kAxisZ;
    return Mat4x3ViewMatrix(float3{0.0f, 0.0f, 0.0f}, direction, up);
}

mat4x4 ShadowBoxProjection(const mat4x3& toLight, const float3* points, int32_t count)
{
    // points[0] seeds the box, so count must be at least 1.
    float3 low = Mat4x3TransformPoint(toLight, points[0]);
    float3 high = low;
    for (int32_t i = 1; i < count; ++i) {
        const float3 point = Mat4x3TransformPoint(toLight, points[i]);
        low = Min(low, point);
        high = Max(high, point);
    }
    // The light-space x, y and z ranges become the orthographic extents, so the points land in -1
    // to 1 on x and y and 0 to 1 on z.
    return Mat4x4OrthoOffCenter(low.x, high.x, low.y, high.y, low.z, high.z);
}

mat4x4 ShadowSliceProjection(const mat4x4& projection)
{
    const float nearDistance = Mat4x4GetProjectionParams(projection).z;
    mat4x4 slice = projection;
    // These are the perspective depth terms with far = 50. For n = 0.1, (2, 2) is 50 / 49.9 and
    // (2, 3) is -5 / 49.9, so depth is 0 at 0.1 m and 1 at 50 m. The x, y and w rows are kept, so
    // the field of view stays the same.
    slice.m[2][2] = kDynamicShadowRange / (kDynamicShadowRange - nearDistance);
    slice.m[2][3] = -nearDistance * kDynamicShadowRange / (kDynamicShadowRange - nearDistance);
    return slice;
}

cShadowSlice ShadowSliceOf(const mat4x4& sliceProjection, const mat4x3& cameraWorld)
{
    const mat4x4 inverse = Mat4x4Inverse(sliceProjection);
    cShadowSlice slice;
    float3 low{}, high{};
    for (int32_t i = 0; i < 8; ++i) {
        const float3 view = Unproject(inverse, kClipCorners[i]);
        // The first corner seeds the view-space box. The centre is the middle of that box, not the
        // mean of the corners: for a slice from 0.1 m to 50 m its view z is 25.05.
        low = i == 0 ? view : Min(low, view);
        high = i == 0 ? view : Max(high, view);
        // The corners are stored in world space, while the box used for the centre is taken in
        // view space and transformed afterwards.
        slice.corners[i] = Mat4x3TransformPoint(cameraWorld, view);
    }
    slice.centre = Mat4x3TransformPoint(cameraWorld, (low + high) * 0.5f);
    return slice;
}

cRIFrustum ShadowCasterPlanes(const cRIFrustum& cameraPlanes, const mat4x4& sliceViewProjection,
                              const cShadowSlice& slice, const float3& direction)
{
    bool facesLight[kSlicePlanes];
    // The camera's plane decides facing: a plane faces the light when its normal has a positive
    // component along the light direction.
    for (int32_t k = 0; k < kSlicePlanes; ++k)
        facesLight[k] = Dot(Normal(cameraPlanes.planes[k]), direction) > 0.0f;

    cPlaneSet slicePlanes;
    // The kept planes come from the slice matrix, but whether each is kept is decided by the
    // camera plane with the same index.
    ExtractFrustumPlanes(sliceViewProjection, slicePlanes);
    cRIFrustum casters{};
    for (int32_t k = 0; k < kSlicePlanes; ++k) {
        if (facesLight[k]) {
            const float4& plane = slicePlanes.planes[k];
            casters.planes[casters.count++] = {plane.x, plane.y, plane.z, plane.w};
        }
    }
    for (const cSliceEdge& edge : kSliceEdges) {
        // An edge between two facing planes, or between two non-facing planes, adds nothing. Once
        // kMaxPlanes is reached, the remaining silhouette edges are dropped.
        if (facesLight[edge.planes[0]] == facesLight[edge.planes[1]] || casters.count == cRIFrustum::kMaxPlanes)
            continue;
        casters.planes[casters.count++] = SilhouettePlane(slice.corners[edge.corners[0]], slice.corners[edge.corners[1]],
                                                          direction, slice.centre);
    }
    return casters;
}

void DynamicToStaticShadow(const mat4x4& staticMatrix, const mat4x4& dynamicMatrix, float mul[4], float add[4])
{
    // M maps dynamic-map coordinates to static-map ones. Only its diagonal and translation column
    // are kept, which assumes M has no off-diagonal terms, as when both are axis-aligned boxes in
    // one light view.
    const mat4x4 m = Mat4x4Multiply(staticMatrix, Mat4x4Inverse(dynamicMatrix));
    mul[0] = m.m[0][0];
    mul[1] = m.m[1][1];
    mul[2] = m.m[2][2];
    // w passes through unchanged: multiplied by 1 with 0 added.
    mul[3] = 1.0f;
    add[0] = m.m[0][3];
    add[1] = m.m[1][3];
    add[2] = m.m[2][3];
    add[3] = 0.0f;
}

mat4x4 SelfShadowProjection(float size)
{
    constexpr float kNear = 0.1f;
    constexpr float kFar = 20.0f;
    // 2 / size maps x and y from -size / 2 to size / 2 onto -1 to 1. The depth row gives 0 at 0.1
    // m and 1 at 20 m. For a size of 4, (0, 0) is 0.5 and (2, 2) is 1 / 19.9, about 0.05025.
    return {{{2.0f / size, 0.0f, 0.0f, 0.0f},
             {0.0f, 2.0f / size, 0.0f, 0.0f},
             {0.0f, 0.0f, 1.0f / (kFar - kNear), -kNear / (kFar - kNear)},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}
