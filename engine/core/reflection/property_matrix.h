#pragma once
// The matrix kinds: a 4x3 transform (mat4x3) in the owner.
//
// Element c is column c (0 .. 3; column 3 is the translation): the floats of rows 0, 1 and 2
// in that column; any other index names nothing. The texts and the binary form (the 12 floats
// row by row, 48 bytes) are those of cPropertyFloatParts (property_box_matrix.h); the display
// text of a column is fixed point with the display precision (attribute 66, default 2).
//
// cPropertyMat4x4 is the registered name "Mat4x4" of object files; it has the operations of
// cPropertyMat4x3 on the same 12 floats.
//
// Declared one line each: declare.Add<cPropertyMat4x3>("Transform", &cFoo::m_transform).

#include "engine/core/math/mat4x3.h"
#include "engine/core/reflection/property_box_matrix.h"

struct cMatrixColumns {
    using Value = mat4x3;
    static constexpr int32_t kCount = 4;
    static int32_t Part(int32_t index) { return index >= 0 && index < kCount ? index : -1; }
    static float3 Get(const mat4x3& m, int32_t column) { return Mat4x3Column(m, column); }
    static void Set(mat4x3& m, int32_t column, const float3& v) { Mat4x3SetColumn(m, column, v); }
};

extern template class cPropertyFloatParts<cMatrixColumns>;

class cPropertyMatrix : public cPropertyFloatParts<cMatrixColumns> {
public:
    using cPropertyFloatParts::cPropertyFloatParts;

    cStringW ToDisplayString(const cObject* owner, int32_t index) const override;
};

class cPropertyMat4x3 : public cPropertyMatrix {
    BRISOLT_CLASS(cPropertyMat4x3, cProperty);

public:
    using cPropertyMatrix::cPropertyMatrix;
};

class cPropertyMat4x4 : public cPropertyMatrix {
    BRISOLT_CLASS(cPropertyMat4x4, cProperty);

public:
    using cPropertyMatrix::cPropertyMatrix;
};
