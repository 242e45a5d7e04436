/*
 * Declares the LOD preset's properties, exposes its fixed-capacity ratio array to the reflection
 * layer through one accessor keyed by operation, and turns a node's view into a LOD level.
 * ComputeLODFactor makes a factor clamped to 0..1 from the node's box, the camera and the
 * projection, using a screen-size estimate for boxes smaller than DistanceSwitchSize on every axis
 * and a distance formula otherwise. LevelOf then maps that factor to a level by counting the
 * ratios it reaches, or to -1 above Drop.
 */
#include "engine/render/culling/lod_preset.h"

#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"

#include <algorithm>
#include <cmath>

BRISOLT_REGISTER_CLASS(c3DLODPreset);

void c3DLODPreset::DeclareProperties(cClassRecord& record)
{
    using C = c3DLODPreset;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("DistanceSwitchSize", &C::DistanceSwitchSize)
        .Help("If the objects bigger than this on any axis, use distance based LOD.");
    declare.Add<cPropertyFloat2>("DistanceMultiplyAndAdd", &C::DistanceMultiplyAndAdd)
        .Help("Mul the Ratio with the first and add the second value to get the LOD distance.");
    declare.Add<cPropertyFloat>("Drop", &C::Drop).Precision(5);
    declare.Add<cPropertyFloatArray>("Ratio", &C::RatioAccessor).Precision(5);
}

int32_t c3DLODPreset::RatioAccessor(int32_t op, int32_t index, float* value)
{
    // Replace and Read act only on an in-range index with a value pointer, and return 0 either
    // way.
    const bool held = index >= 0 && index < m_ratioCount && value != nullptr;
    switch (op) {
    case kArrayOpCount:
        return m_ratioCount;
    case kArrayOpCapacity:
    // Reserve cannot grow the array; it reports the fixed capacity.
    case kArrayOpReserve:
        return kMaxRatios;
    case kArrayOpInsert:
        return value != nullptr ? InsertRatio(*value, index) : -1;
    case kArrayOpReplace:
        if (held)
            m_ratios[index] = *value;
        return 0;
    case kArrayOpRead:
        if (held)
            *value = m_ratios[index];
        return 0;
    default:
        return 0;
    }
}

int32_t c3DLODPreset::InsertRatio(float value, int32_t index)
{
    // A full array or an index past the end is refused with -1; an index equal to the count
    // appends.
    if (m_ratioCount == kMaxRatios || index > m_ratioCount)
        return -1;
    if (index < 0)
        index = m_ratioCount;
    // Moves the ratios from index on one slot right: with three ratios, inserting at 1 moves slots
    // 1 and 2 to 2 and 3.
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
    // The level is the count of leading ratios not above the factor: ratios 0.2 and 0.5 give level
    // 1 for 0.3 and level 2 for 0.6.
    while (level < m_ratioCount && !(m_ratios[level] > factor))
        ++level;
    return level;
}

float c3DLODPreset::ComputeLODFactor(const mat4x3& nodeWorld, const mat4x3& cameraWorld, const mat4x4& projection,
                                     const c3DLODPreset& preset, const c3DLocalBox& box, float* distanceSq)
{
    const float3 centre = Mat4x3TransformPoint(nodeWorld, (box.min + box.max) * 0.5f);
    const float3 v = centre - Mat4x3Column(cameraWorld, 3);
    // Column 2 is taken as the camera's forward axis; a centre not in front returns 0 before
    // distanceSq is written, so the caller's value is left unchanged.
    if (!(Dot(v, Mat4x3Column(cameraWorld, 2)) > 0.0f))
        return 0.0f;
    const float d2 = LengthSq(v);
    if (distanceSq != nullptr)
        *distanceSq = d2;
    const float3 e = box.max - box.min;
    const float s2 = LengthSq(e);
    const float t = preset.DistanceSwitchSize;
    // Screen size decides only when the threshold exceeds the box's extent on every axis.
    if (t > e.x && t > e.y && t > e.z) {
        // One minus the node's largest squared axis scale times the squared diagonal times 0.7,
        // over the camera's largest squared axis scale, times the projection's x and y scales,
        // over the squared distance.
        const float f = 1.0f - (Mat4x3MaxAxisLengthSq(nodeWorld) * s2 * 0.7f / Mat4x3MaxAxisLengthSq(cameraWorld)) *
                                   projection.m[1][1] * projection.m[0][0] / d2;
        return f > 0.0f ? std::min(f, 1.0f) : 0.0f;
    }
    // Distance to the centre less half the diagonal and the add term, over the multiply term:
    // distance 10, diagonal 4, multiply 20 and add 0 give 0.4.
    const float f = (std::sqrt(d2) - 0.5f * std::sqrt(s2) - preset.DistanceMultiplyAndAdd.y) /
                    preset.DistanceMultiplyAndAdd.x;
    const float clamped = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
    // Capped at Drop, so a distance-based factor never exceeds Drop and LevelOf never returns -1
    // for it.
    return std::min(clamped, preset.Drop);
}
