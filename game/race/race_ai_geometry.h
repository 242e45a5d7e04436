#pragma once
// The race-line geometry the race AI steers by. The race line is the track's closed array of n
// points (x, y, z in metres, y up); the tests work in the ground plane (x, z) unless they say
// otherwise. For a step from A to B the side normal n(A→B) = (A.z - B.z, B.x - A.x) / length
// points to -x for travel along +z; every signed offset is positive on the side-normal side of
// the direction of travel. A car's target line is the race line moved by 1.5 × ℓ metres along
// the side normal, ℓ being the car's lane offset.
//
// The stepping functions are bounded by the node count, so a degenerate line (all points equal,
// a car far to the side of every step) cannot hang them. The race AI needs at least 3 points.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <span>
#include <vector>

namespace RaceAi {

inline constexpr int32_t kLeastLinePoints = 3;

// The side normal of the step from A to B in (x, z), as a vector with y 0; zero for a step of no
// ground length.
float3 SideNormal(const float3& A, const float3& B);
// The signed distance of P from the line through A and B, positive on the side-normal side of
// the direction from B to A (pass the later point first); 0 when A and B coincide in (x, z).
float SignedLineOffset(const float3& A, const float3& B, const float3& P);

// The race-line segment c - 1 nodes after s (successors wrap at n - 2, so stepping never
// reaches the last two indices) moved sideways by 1.5 × laneOffset; a step of no ground length
// is stepped over. Returns the segment's first node a; A and B are its shifted points.
int32_t OffsetSegmentAhead(std::span<const float3> line, float laneOffset, int32_t s, int32_t c, float3& A, float3& B);
// The node moved forward past the nodes the car at `position` has passed, or that lie more than
// 10 m to its negative side (wrapping at n).
int32_t AdvanceNode(std::span<const float3> line, int32_t node, const float3& position);
// The ground-plane projection Q of P onto the segment from B to A; returns t in [0, 1] (0 for a
// segment of no ground length). Q.y = B.y.
float ProjectOnSegment(const float3& P, const float3& A, const float3& B, float3& Q);
// Whether Y lies within r of the segment from A to X (3D); a segment of no length never matches.
bool PointNearSegment(const float3& X, const float3& A, const float3& Y, float r);

// Whether one of the other cars (their positions) is beside the car 4 m to its negative side,
// measured from the look-ahead point, or 4 m to its positive side, measured from the car.
// Cars more than 6 m away in x or z are not looked at.
bool IsNegativeSideBlocked(const float3& position, const float3& lookAhead, std::span<const float3> others);
bool IsPositiveSideBlocked(const float3& position, const float3& lookAhead, std::span<const float3> others);

// The preferred lane offset of every race-line step (n - 1 entries in [-1.5, 1.5]): the offset
// of an ideal path that takes the inside of bends, moves to one side on long straights and is
// smoothed three times. Empty for a line of fewer than 3 points.
std::vector<float> BuildLaneTable(std::span<const float3> line);

}   // namespace RaceAi
