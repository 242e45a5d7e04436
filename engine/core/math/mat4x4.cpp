#include "engine/core/math/mat4x4.h"

namespace {

// The 2x2 minors of rows 0-1 and of rows 2-3, one per pair of columns (c0 < c1, in the order
// 01, 02, 03, 12, 13, 23); every cofactor of the matrix is built from one of each.
struct Minors {
    float top[6];
    float bottom[6];
};

Minors PairMinors(const float (&a)[4][4])
{
    static constexpr int kPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    Minors n;
    for (int i = 0; i < 6; ++i) {
        const int c0 = kPairs[i][0], c1 = kPairs[i][1];
        n.top[i] = a[0][c0] * a[1][c1] - a[0][c1] * a[1][c0];
        n.bottom[i] = a[2][c0] * a[3][c1] - a[2][c1] * a[3][c0];
    }
    return n;
}

}  // namespace

mat4x4 Mat4x4Inverse(const mat4x4& m)
{
    const auto& a = m.m;
    const Minors n = PairMinors(a);
    const float* s = n.top;     // s[k]: minor of rows 0-1 for column pair k
    const float* c = n.bottom;  // c[k]: minor of rows 2-3 for column pair k

    const float det = s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] +
                      s[5] * c[0];
    const float inv = 1.0f / det;

    mat4x4 out;
    auto& o = out.m;
    o[0][0] = (a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]) * inv;
    o[0][1] = (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]) * inv;
    o[0][2] = (a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]) * inv;
    o[0][3] = (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]) * inv;

    o[1][0] = (-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]) * inv;
    o[1][1] = (a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]) * inv;
    o[1][2] = (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]) * inv;
    o[1][3] = (a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]) * inv;

    o[2][0] = (a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]) * inv;
    o[2][1] = (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]) * inv;
    o[2][2] = (a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]) * inv;
    o[2][3] = (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]) * inv;

    o[3][0] = (-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]) * inv;
    o[3][1] = (a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]) * inv;
    o[3][2] = (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]) * inv;
    o[3][3] = (a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]) * inv;
    return out;
}
