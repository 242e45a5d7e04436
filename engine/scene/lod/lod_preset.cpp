/*
 * Keeps a preset's fixed-size array of LOD ratios, maps a LOD factor to a level, and computes that
 * factor for a local box seen from a camera. ComputeLODFactor returns 0 for a box centre that is
 * not in front of the camera, uses a projected-size factor for boxes smaller than
 * DistanceSwitchSize on every axis, and otherwise uses a distance factor capped at Drop. Only the
 * distance branch is capped, so a size-branch factor can exceed Drop, and LevelOf maps any factor
 * above Drop to -1.
 */
#include "engine/scene/lod/lod_preset.h"

#include <algorithm>
#include <cmath>

BRISOLT_REGISTER_CLASS(c3DLODPreset);

int32_t c3DLODPreset::InsertRatio(float value, int32_t index)
{
    // The call fails with -1 when the array is full or the index is past the end; an index equal
    // to the count appends.
    if (m_ratioCount == kMaxRatios || index > m_ratioCount)
        return -1;
    if (index < 0)
        index = m_ratioCount;
    // Backward copying shifts the tail up by one without overwriting itself: with {0.2, 0.5},
    // inserting 0.3 at index 1 gives {0.2, 0.3, 0.5} and returns 1.
    std::copy_backward(m_ratios + index, m_ratios + m_ratioCount, m_ratios + m_ratioCount + 1);
    m_ratios[index] = value;
    ++m_ratioCount;
    return index;
}

int32_t c3DLODPreset::LevelOf(float factor) const
{
    if (factor > Drop)
        return -1;
    int32_t level = 0;
    // Counts the leading ratios that are not greater than the factor: with {0.2, 0.5}, a factor of
    // 0.3 gives level 1 and a factor of 0.5 gives level 2.
    while (level < m_ratioCount && !(m_ratios[level] > factor))
        ++level;
    return level;
}

float c3DLODPreset::ComputeLODFactor(const mat4x3& nodeWorld, const mat4x3& cameraWorld, const mat4x4& projection,
                                     const c3DLODPreset& preset, const c3DLocalBox& box, float* distanceSq)
{
    const float3 centre = Mat4x3TransformPoint(nodeWorld, (box.min + box.max) * 0.5f);
    const float3 v = centre - Mat4x3Column(cameraWorld, 3);
    // The negated comparison also returns 0 when the dot product is NaN.
    if (!(Dot(v, Mat4x3Column(cameraWorld, 2)) > 0.0f))
        return 0.0f;
    const float d2 = LengthSq(v);
    if (distanceSq != nullptr)
        *distanceSq = d2;
    const float3 e = box.max - box.min;
    const float s2 = LengthSq(e);
    const float t = preset.DistanceSwitchSize;
    if (t > e.x && t > e.y && t > e.z) {
        // The result shrinks as the box's projected size grows: the squared diagonal is scaled by
        // the node's largest squared axis length, by 0.7 and by the two projection scale terms,
        // then divided by the camera's largest squared axis length and the squared distance.
        const float f = 1.0f - (Mat4x3MaxAxisLengthSq(nodeWorld) * s2 * 0.7f / Mat4x3MaxAxisLengthSq(cameraWorld)) *
                                   projection.m[1][1] * projection.m[0][0] / d2;
        return f > 0.0f ? std::min(f, 1.0f) : 0.0f;
    }
    // Example: distance 100, diagonal 20 (half 10), DistanceAdd 10 and DistanceMultiply 160 give
    // (100 - 10 - 10) / 160 = 0.5, which becomes 0.4 if Drop is 0.4.
    const float f = (std::sqrt(d2) - 0.5f * std::sqrt(s2) - preset.DistanceAdd) / preset.DistanceMultiply;
    const float clamped = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
    return std::min(clamped, preset.Drop);
}
