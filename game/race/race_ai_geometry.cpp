/*
 * Track-line geometry for the race AI. The helpers work on lines of points, mostly in the x–z
 * ground plane with y kept. SideNormal and SignedLineOffset measure sideways position; AdvanceNode
 * and OffsetSegmentAhead walk along a line; ProjectOnSegment and PointNearSegment measure distance
 * to a segment; the two blocked-side tests look for other cars beside a path. BuildLaneTable
 * derives a racing line from the points, then biases and smooths it. It returns, per step, the
 * clamped signed offset of that racing line from the track line.
 */
#include "game/race/race_ai_geometry.h"

#include <algorithm>
#include <cmath>

namespace RaceAi {

namespace {

float3 Point(std::span<const float3> line, int32_t i)
{
    // Indices outside the line are clamped to its ends; a line of 5 points maps index -1 to 0 and
    // index 7 to 4.
    return line[std::clamp<int32_t>(i, 0, int32_t(line.size()) - 1)];
}

bool SameGroundPoint(const float3& A, const float3& B)
{
    // Height is ignored: points stacked at the same x and z count as the same ground point.
    return std::fabs(A.x - B.x) < 1e-6f && std::fabs(A.z - B.z) < 1e-6f;
}

// P moved by `distance` along the normal, y kept.
float3 Shifted(const float3& P, const float3& normal, float distance)
{
    return {P.x + normal.x * distance, P.y, P.z + normal.z * distance};
}

float3 UnitOrZero(const float3& v)
{
    const float length = Length(v);
    // Near-zero vectors give the zero vector instead of a division by a tiny length.
    return length > 1e-6f ? v * (1.0f / length) : float3{};
}

bool AnyNear(const float3& X, const float3& A, const float3& position, std::span<const float3> others)
{
    constexpr float kSideWindow = 6.0f;
    for (const float3& other : others) {
        // A cheap box test skips cars more than 6 units from the position on either ground axis
        // before the segment test.
        if (std::fabs(other.x - position.x) > kSideWindow || std::fabs(other.z - position.z) > kSideWindow)
            continue;
        // A car counts as near when its point lies within 2 units of the segment from X to A.
        if (PointNearSegment(X, A, other, 2.0f))
            return true;
    }
    return false;
}

}   // namespace

float3 SideNormal(const float3& A, const float3& B)
{
    const float x = A.z - B.z;
    const float z = B.x - A.x;
    const float length = std::sqrt(x * x + z * z);
    // The result is the ground direction (A.z-B.z, 0, B.x-A.x), normalised. From A=(0,0,0) to
    // B=(0,0,1) it is (-1,0,0); coincident ground points give zero.
    return length > 0.0f ? float3{x / length, 0.0f, z / length} : float3{};
}

float SignedLineOffset(const float3& A, const float3& B, const float3& P)
{
    const float length = std::sqrt((B.x - A.x) * (B.x - A.x) + (B.z - A.z) * (B.z - A.z));
    if (length == 0.0f)
        return 0.0f;
    // The sign is opposite to SideNormal's side. For A=(0,0,0), B=(0,0,1) and P=(1,0,0), the
    // numerator is 1 and the length is 1, giving +1, while SideNormal points to -x.
    return (A.z * B.x - A.x * B.z + (B.z - A.z) * P.x + (A.x - B.x) * P.z) / length;
}

int32_t OffsetSegmentAhead(std::span<const float3> line, float laneOffset, int32_t s, int32_t c, float3& A, float3& B)
{
    const int32_t n = int32_t(line.size());
    // Stepping wraps before index n-2, so the last two points are never reached; with n=10,
    // successor(7) is 0.
    const int32_t w = n - 2;
    const auto successor = [w](int32_t i) { return i + 1 >= w ? 0 : i + 1; };
    int32_t a = s;
    int32_t b = s;
    const auto step = [&] {
        // A count below 1 still steps one node.
        for (int32_t k = 0; k < std::max(c, 1); ++k) {
            a = b;
            b = successor(b);
        }
        A = Point(line, a);
        B = Point(line, b);
    };
    step();
    // The window keeps stepping past coincident ground points, with at most n retries, so
    // SideNormal gets a real direction when one exists.
    for (int32_t tries = 0; tries < n && SameGroundPoint(A, B); ++tries)
        step();
    const float3 normal = SideNormal(A, B);
    // Both ends move sideways by 1.5 units per unit of lane offset. The returned index is the
    // segment's start.
    A = Shifted(A, normal, 1.5f * laneOffset);
    B = Shifted(B, normal, 1.5f * laneOffset);
    return a;
}

int32_t AdvanceNode(std::span<const float3> line, int32_t node, const float3& position)
{
    const int32_t n = int32_t(line.size());
    int32_t i = std::max(node, 0);
    float3 P = Point(line, i);
    int32_t j = i + 1 >= n ? 0 : i + 1;
    float3 Q = Point(line, j);
    for (int32_t moves = 0; moves < n; ++moves) {
        // s is the ground dot product of (Q - position) and (Q - P); a negative s means the
        // position has passed Q along the segment.
        const float s = (Q.z - position.z) * (Q.z - P.z) + (Q.x - position.x) * (Q.x - P.x);
        // The walk stops at the first segment that the position has not passed, provided its
        // offset is at most 10 or the segment is degenerate. At most n moves are made, so a line
        // that never matches ends wherever the walk stops.
        if (s >= 0.0f && (SameGroundPoint(P, Q) || SignedLineOffset(Q, P, position) <= 10.0f))
            break;
        i = j;
        P = Q;
        j = j + 1 >= n ? 0 : j + 1;
        Q = Point(line, j);
    }
    return i;
}

float ProjectOnSegment(const float3& P, const float3& A, const float3& B, float3& Q)
{
    const float3 u{P.x - B.x, 0.0f, P.z - B.z};
    const float3 w{A.x - B.x, 0.0f, A.z - B.z};
    const float ww = Dot(w, w);
    // t runs from B (0) to A (1) and is clamped to the segment, ignoring height. For A=(0,0,0),
    // B=(2,0,0) and P=(1,0,5), t is 0.5 and Q is (1,0,0). A degenerate segment gives Q=B.
    const float t = ww > 0.0f ? std::clamp(Dot(w, u) / ww, 0.0f, 1.0f) : 0.0f;
    Q = B + w * t;
    return t;
}

bool PointNearSegment(const float3& X, const float3& A, const float3& Y, float r)
{
    const float3 u = X - A;
    const float uu = Dot(u, u);
    // A zero-length segment never counts as near.
    if (uu == 0.0f)
        return false;
    const float t = std::clamp(Dot(Y - A, u) / uu, 0.0f, 1.0f);
    // Unlike ProjectOnSegment, this test includes height in both the projection and the distance.
    return LengthSq(Y - (A + u * t)) <= r * r;
}

bool IsNegativeSideBlocked(const float3& position, const float3& lookAhead, std::span<const float3> others)
{
    const float3 u = UnitOrZero(lookAhead - position);
    // The side point lies 4 units along (u.z, u.y, -u.x); for u=(0,0,1) that is +x. The segment
    // tested runs from there to the look-ahead point.
    const float3 side = position + float3{u.z, u.y, -u.x} * 4.0f;
    return AnyNear(side, lookAhead, position, others);
}

bool IsPositiveSideBlocked(const float3& position, const float3& lookAhead, std::span<const float3> others)
{
    const float3 u = UnitOrZero(lookAhead - position);
    // The opposite side point is used, and the segment runs back to the car's own position rather
    // than to the look-ahead point.
    const float3 side = position + float3{-u.z, u.y, u.x} * 4.0f;
    return AnyNear(side, position, position, others);
}

namespace {

// The ideal path's first form: at each node the inside of the bend, or the previous node where
// the bend is too slight to tell.
std::vector<float3> IdealPath(std::span<const float3> p)
{
    const int32_t n = int32_t(p.size());
    const float3 n0 = SideNormal(p[0], p[1]);
    float3 outsidePlus = Shifted(p[1], n0, 1.5f);
    float3 outsideMinus = Shifted(p[1], n0, -1.5f);
    std::vector<float3> C;
    C.reserve(n);
    // At each node k, the previous node's two side points are compared with this node's points
    // shifted 0.75 either way. The farther pair wins, and differences under 0.2 fall back to
    // p[k-1]. Each chosen point is stored at index k-1.
    for (int32_t k = 1; k <= n - 2; ++k) {
        const float3 m = SideNormal(p[k - 1], p[k]);
        const float3 left = Shifted(p[k], m, 0.75f);
        const float3 right = Shifted(p[k], m, -0.75f);
        const float a = Length(outsidePlus - left);
        const float b = Length(outsideMinus - right);
        C.push_back(std::fabs(b - a) < 0.2f ? p[k - 1] : b > a ? outsidePlus : outsideMinus);
        outsidePlus = left;
        outsideMinus = right;
    }
    // The two copies of p[0] bring C up to n entries, so that LaneEntries can read C[k-1] for
    // every k up to n-1.
    C.push_back(p[0]);
    C.push_back(p[0]);
    return C;
}

void LaneEntries(std::span<const float3> p, const std::vector<float3>& C, std::vector<float>& table)
{
    table.clear();
    // Entry k-1 is C[k-1]'s signed offset from the step p[k]→p[k-1]; a line of n points gives n-1
    // entries.
    for (size_t k = 1; k < p.size(); ++k)
        table.push_back(SignedLineOffset(p[k], p[k - 1], C[k - 1]));
}

// Runs of nine or more nearly straight steps move to one side, fading out over their last five.
void BiasStraights(std::span<const float3> p, const std::vector<float>& table, std::vector<float3>& C)
{
    const int32_t size = int32_t(table.size());
    for (int32_t j = 1; j < size; ++j) {
        if (std::fabs(table[j]) > 0.1f)
            continue;
        int32_t i = j + 1;
        int32_t run = 0;
        float ending = 0.0f;
        while (i < size - 1) {
            if (std::fabs(table[i]) > 0.1f) {
                // A run that ends at index size-5 takes the sign of entry 0 instead. A run that
                // reaches size-1 without a break keeps ending at 0, which gives the -1.1 bias.
                ending = i == size - 5 ? table[0] : table[i];
                break;
            }
            ++run;
            ++i;
        }
        if (run < 9)
            continue;
        // The straight leans away from the side of the bend that follows it: +1.2 when the ending
        // offset is negative, -1.1 otherwise.
        float bias = ending < 0.0f ? 1.2f : -1.1f;
        for (int32_t m = 0; m < run; ++m) {
            const int32_t q = j + m;
            // The quarter is applied again at each step. For a run of 9, steps 4 to 8 get 0.3,
            // 0.075, and so on, down from 1.2.
            if (m > run - 6)
                bias *= 0.25f;
            C[q] = Shifted(p[q], SideNormal(p[q], p[q + 1]), bias);
        }
        // Skipping the run keeps its entries from starting another run.
        j += run;
    }
}

void Smooth(std::vector<float3>& C)
{
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t k = 1; k + 1 < C.size(); ++k) {
            const float3 u = UnitOrZero(C[k - 1] - C[k]);
            const float3 v = UnitOrZero(C[k] - C[k + 1]);
            // c is the sine of the turn at node k. Only moderate turns, with c between 0.2 and
            // 0.8, have their ground point replaced by the midpoint of the neighbours; y is kept.
            const float c = std::fabs(u.z * v.x - v.z * u.x);
            if (c > 0.2f && c < 0.8f) {
                C[k].x = (C[k - 1].x + C[k + 1].x) * 0.5f;
                C[k].z = (C[k - 1].z + C[k + 1].z) * 0.5f;
            }
        }
    }
}

}   // namespace

std::vector<float> BuildLaneTable(std::span<const float3> line)
{
    std::vector<float> table;
    // Lines that are too short give an empty table, which also protects IdealPath's reads of p[0]
    // and p[1].
    if (int32_t(line.size()) < kLeastLinePoints)
        return table;
    std::vector<float3> C = IdealPath(line);
    LaneEntries(line, C, table);
    BiasStraights(line, table, C);
    Smooth(C);
    // The offsets are measured again after biasing and smoothing, then clamped to ±1.5, the same
    // range OffsetSegmentAhead scales by 1.5.
    LaneEntries(line, C, table);
    for (float& entry : table)
        entry = std::clamp(entry, -1.5f, 1.5f);
    return table;
}

}   // namespace RaceAi
