#pragma once
// Full 4x4 matrix for projections: four rows of four floats, row-major, column vectors as in
// mat4x3 (translation in column 3). A projection keeps its depth terms in row 2 and its w
// terms in row 3; depth is mapped to 0 .. 1.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"

struct alignas(16) mat4x4 {
    float m[4][4];
};

static_assert(sizeof(mat4x4) == 64 && alignof(mat4x4) == 16);

inline constexpr mat4x4 kMat4x4Identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// m as a 4x4 matrix: its three rows, then (0, 0, 0, 1).
inline mat4x4 Mat4x4FromMat4x3(const mat4x3& m)
{
    mat4x4 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c];
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
    return out;
}

// a * m, m taken as 4x4 with the fourth row (0, 0, 0, 1).
inline mat4x4 Mat4x4MulMat4x3(const mat4x4& a, const mat4x3& m)
{
    mat4x4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * m.m[0][c] + a.m[r][1] * m.m[1][c] + a.m[r][2] * m.m[2][c];
        out.m[r][3] += a.m[r][3];
    }
    return out;
}

// a * b.
inline mat4x4 Mat4x4Multiply(const mat4x4& a, const mat4x4& b)
{
    mat4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                          a.m[r][3] * b.m[3][c];
    return out;
}

// General inverse through the cofactors over the determinant; a singular matrix gives
// non-finite values.
mat4x4 Mat4x4Inverse(const mat4x4& m);

// The parameters of a perspective projection: (vertical field of view 2 atan(1 / m11),
// aspect m11 / m00, near -m23 / m22, far m23 / (1 - m22)).
inline float4 Mat4x4GetProjectionParams(const mat4x4& m)
{
    const auto& a = m.m;
    return {2.0f * std::atan(1.0f / a[1][1]), a[1][1] / a[0][0], -a[2][3] / a[2][2],
            a[2][3] / (1.0f - a[2][2])};
}

// Orthographic projection of the box [left, right] x [bottom, top] x [near, far] onto
// x, y in -1 .. 1 and depth in 0 .. 1.
inline mat4x4 Mat4x4OrthoOffCenter(float left, float right, float bottom, float top, float zNear,
                                   float zFar)
{
    return {{{2.0f / (right - left), 0.0f, 0.0f, (left + right) / (left - right)},
             {0.0f, 2.0f / (top - bottom), 0.0f, (bottom + top) / (bottom - top)},
             {0.0f, 0.0f, 1.0f / (zFar - zNear), zNear / (zNear - zFar)},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}
