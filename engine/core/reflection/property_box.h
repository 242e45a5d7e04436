#pragma once
// cPropertyAABox: an axis-aligned box in the owner (bounds of models, triggers, zones).
//
// Element 0 is the minimum corner, any other index the maximum corner; the texts and the
// binary form (6 words, minimum corner first) are those of cPropertyFloatParts
// (property_box_matrix.h). No display text of its own.
//
// Declared one line each: declare.Add<cPropertyAABox>("Bounds", &cFoo::m_bounds).

#include "engine/core/math/aabox.h"
#include "engine/core/reflection/property_box_matrix.h"

struct cBoxCorners {
    using Value = aabox;
    static constexpr int32_t kCount = 2;
    static int32_t Part(int32_t index) { return index == 0 ? 0 : 1; }
    static float3 Get(const aabox& box, int32_t part) { return part == 0 ? box.min : box.max; }
    static void Set(aabox& box, int32_t part, const float3& corner) { (part == 0 ? box.min : box.max) = corner; }
};

extern template class cPropertyFloatParts<cBoxCorners>;

class cPropertyAABox : public cPropertyFloatParts<cBoxCorners> {
    BRISOLT_CLASS(cPropertyAABox, cProperty);

public:
    using cPropertyFloatParts::cPropertyFloatParts;
};
