/*
 * Builds view-volume planes by adding or subtracting rows of a view-projection matrix and
 * normalising them, classifies spheres against any plane set in one shared pass, and maps the
 * eight clip-space corners back through an inverse matrix. The two sphere tests differ only in the
 * measure of distance they compare: the signed distance against the radius, or its signed square
 * against the squared radius, which avoids a square root.
 */
#include "engine/render/culling/frustum.h"

#include <cmath>

namespace {

// Returns a + sign * b per component; a sign of 1 adds the rows, -1 subtracts them.
float4 Combine(const float (&a)[4], const float (&b)[4], float sign)
{
    return {a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]};
}

float4 Normalised(float4 plane)
{
    const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
    // A zero-length normal is left as it is, avoiding a division by zero.
    if (length > 0.0f)
        plane = {plane.x / length, plane.y / length, plane.z / length, plane.w / length};
    return plane;
}

float Distance(const float4& plane, const float3& point)
{
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w;
}

// One pass over the planes with a measure of each distance compared with `limit`.
template <typename Measure>
uint32_t Classify(const float3& centre, const cPlaneSet& planes, float limit, Measure measure)
{
    uint32_t inside = 0;
    for (int32_t i = 0; i < planes.count; ++i) {
        const float distance = measure(Distance(planes.planes[i], centre));
        // The first plane the sphere is wholly behind ends the pass, discarding bits set for
        // earlier planes.
        if (distance < -limit)
            return kSphereOutside;
        // A distance exactly equal to the limit only touches the plane, so its bit stays clear.
        if (distance > limit)
            inside |= 1u << i;
    }
    // Six planes give the mask 0x3F; at 32 or more a shift would overflow, and with no planes the
    // mask is 0, which the zero result matches, so both report inside.
    const uint32_t all = planes.count >= 32 ? kSphereInside : (1u << planes.count) - 1u;
    return inside == all ? kSphereInside : inside;
}

}  // namespace

void ExtractFrustumPlanes(const mat4x4& matrix, cPlaneSet& planes)
{
    const auto& g = matrix.m;
    const float zero[4] = {0, 0, 0, 0};
    planes.planes[0] = Combine(g[3], g[0], 1.0f);
    planes.planes[1] = Combine(g[3], g[0], -1.0f);
    planes.planes[2] = Combine(g[3], g[1], -1.0f);
    planes.planes[3] = Combine(g[3], g[1], 1.0f);
    // The near plane is row 2 alone, combined with a zero row so it goes through the same Combine.
    planes.planes[4] = Combine(g[2], zero, 1.0f);
    planes.planes[5] = Combine(g[3], g[2], -1.0f);
    for (int32_t i = 0; i < 6; ++i)
        planes.planes[i] = Normalised(planes.planes[i]);
    planes.count = 6;
}

uint32_t ClassifySphere(const float3& centre, const cPlaneSet& planes, float radius)
{
    return Classify(centre, planes, radius, [](float d) { return d; });
}

uint32_t ClassifySphereSquared(const float3& centre, const cPlaneSet& planes, float squaredRadius)
{
    // d * |d| keeps the sign: for d = 0.25 it is 0.0625, below a squared radius of 0.25, so the
    // plane is crossed.
    return Classify(centre, planes, squaredRadius, [](float d) { return d * std::fabs(d); });
}

void FrustumCorners(const mat4x4& inverse, float corners[8][3])
{
    static constexpr float kCorners[8][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0},
                                             {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}};
    const auto& m = inverse.m;
    for (int i = 0; i < 8; ++i) {
        float out[4];
        for (int r = 0; r < 4; ++r)
            out[r] = m[r][0] * kCorners[i][0] + m[r][1] * kCorners[i][1] + m[r][2] * kCorners[i][2] + m[r][3];
        for (int c = 0; c < 3; ++c)
            corners[i][c] = out[c] / out[3];
    }
}
