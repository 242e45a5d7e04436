#pragma once
// View-volume planes and sphere tests against them. A plane {a, b, c, d} holds the points with
// a·x + b·y + c·z + d = 0; the volume is on its positive side.

#include "engine/core/math/mat4x4.h"
#include "engine/core/math/vector.h"

#include <cstdint>

inline constexpr int32_t kMaxPlanes = 16;
// A sphere outside any plane.
inline constexpr uint32_t kSphereOutside = 0x80000000u;
// A sphere inside every plane.
inline constexpr uint32_t kSphereInside = 0xFFFFFFFFu;

struct cPlaneSet {
    float4 planes[kMaxPlanes];
    int32_t count = 0;
};

// The six planes of a view-projection matrix (its four rows r0..r3 in storage order): left
// r3 + r0, right r3 - r0, top r3 - r1, bottom r3 + r1, near r2, far r3 - r2, each normalised
// by the length of its normal.
void ExtractFrustumPlanes(const mat4x4& matrix, cPlaneSet& planes);

// The eight corners of the view volume whose view-projection inverts to `inverse`: the near
// corners first (clip-space depth 0), then the far ones (depth 1), each ring in the order
// (-1,-1), (-1,1), (1,1), (1,-1).
void FrustumCorners(const mat4x4& inverse, float corners[8][3]);

// kSphereOutside when the sphere lies wholly behind a plane (tested in order, first wins);
// kSphereInside when it lies wholly in front of every plane (also with no planes); otherwise a
// mask with bit i set for each plane i it lies wholly in front of (clear: it crosses plane i).
uint32_t ClassifySphere(const float3& centre, const cPlaneSet& planes, float radius);
// The same from the squared radius: compares distance * |distance| with it.
uint32_t ClassifySphereSquared(const float3& centre, const cPlaneSet& planes, float squaredRadius);
