#pragma once
// c3DLODPreset: an authored, shared set of level-of-detail rules. Nodes refer to one; the
// render side evaluates it for every node and camera while culling (ComputeLODFactor) and
// picks the LOD level from the "Ratio" values. Read on the visualization thread while the game
// thread may edit it; no lock guards it.

#include "engine/core/math/aabox.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/math/mat4x4.h"
#include "engine/core/object/global_object.h"

#include <cstdint>

// A node's local bounding box.
using c3DLocalBox = aabox;

class c3DLODPreset : public cGlobalObject {
    BRISOLT_CLASS(c3DLODPreset, cGlobalObject);

public:
    static constexpr int32_t kMaxRatios = 4;

    static void DeclareProperties(cClassRecord& record);

    // Objects larger than this on any axis take the distance rule.
    float DistanceSwitchSize = 50000.0f;
    // The distance rule's multiplier (x) and addend (y).
    float2 DistanceMultiplyAndAdd{6000.0f, -4500.0f};
    // Factors above this drop the object.
    float Drop = 0.9995f;

    int32_t RatioCount() const { return m_ratioCount; }
    float Ratio(int32_t i) const { return m_ratios[i]; }
    // Index below 0 appends; else inserts there, shifting later values. Returns the index
    // taken, or -1 when the array is full or the index lies beyond its end.
    int32_t InsertRatio(float value, int32_t index);
    // The "Ratio" property's element operations (array_operation.h): count, capacity and
    // reserve (4), insert (InsertRatio: a fifth value is ignored), replace and read at an index
    // below the count; the others do nothing.
    int32_t RatioAccessor(int32_t op, int32_t index, float* value);
    // The LOD index of a factor: -1 above Drop, else the number of ratios before the first one
    // greater than the factor.
    int32_t LevelOf(float factor) const;

    // The factor in [0, 1] of a node's local box seen from a camera (both world matrices; the
    // projection in column-vector form). 0 behind or beside the camera, which then leaves
    // `distanceSq` untouched; otherwise the squared distance to the box centre goes there.
    static float ComputeLODFactor(const mat4x3& nodeWorld, const mat4x3& cameraWorld, const mat4x4& projection,
                                  const c3DLODPreset& preset, const c3DLocalBox& box, float* distanceSq);

private:
    float m_ratios[kMaxRatios] = {};
    int32_t m_ratioCount = 0;
};
