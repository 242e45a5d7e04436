#pragma once
// The engine's transform: an affine matrix of three rows of four floats, row-major.
// Columns 0, 1 and 2 are the frame's X, Y and Z axes (rotation and scale), column 3 the
// translation; the implied fourth row is (0, 0, 0, 1). Points are column vectors:
// p'[r] = m[r][0] p.x + m[r][1] p.y + m[r][2] p.z + m[r][3]. A product a * b applies b first.
//
// The operations take no precautions: a singular matrix, a zero-length axis or direction, or a
// target at the eye give non-finite results. All of them are allocation-free.

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

struct alignas(16) mat4x3 {
    float m[3][4];
};

static_assert(sizeof(mat4x3) == 48 && alignof(mat4x3) == 16);

inline constexpr mat4x3 kMat4x3Identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

inline float3 Mat4x3Column(const mat4x3& m, int c) { return {m.m[0][c], m.m[1][c], m.m[2][c]}; }

inline void Mat4x3SetColumn(mat4x3& m, int c, const float3& v)
{
    m.m[0][c] = v.x;
    m.m[1][c] = v.y;
    m.m[2][c] = v.z;
}

// The point p transformed by m (rotation, scale and translation).
inline float3 Mat4x3TransformPoint(const mat4x3& m, const float3& p)
{
    const auto& a = m.m;
    return {a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3],
            a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3],
            a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3]};
}

// True when all twelve floats compare equal; any NaN makes it false.
inline bool Mat4x3Equal(const mat4x3& a, const mat4x3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(a.m[r][c] == b.m[r][c]))
                return false;
    return true;
}

// a * b: b applied first, then a.
inline mat4x3 Mat4x3Multiply(const mat4x3& a, const mat4x3& b)
{
    mat4x3 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
        out.m[r][3] += a.m[r][3];
    }
    return out;
}

// m = b * m.
inline void Mat4x3PreMultiply(mat4x3& m, const mat4x3& b) { m = Mat4x3Multiply(b, m); }

// Rotation part a.R * b.R; translation taken from b unchanged.
inline mat4x3 Mat4x3MultiplyRotation(const mat4x3& a, const mat4x3& b)
{
    mat4x3 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
        out.m[r][3] = b.m[r][3];
    }
    return out;
}

// General affine inverse: the 3x3 part through its cofactors over the determinant, the
// translation mapped back (-(R^-1 t)).
inline mat4x3 Mat4x3Inverse(const mat4x3& m)
{
    const auto& a = m.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float inv = 1.0f / (a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02);
    mat4x3 out;
    auto& o = out.m;
    o[0][0] = c00 * inv;
    o[1][0] = c01 * inv;
    o[2][0] = c02 * inv;
    o[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    o[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    o[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    o[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    o[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    o[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    for (int r = 0; r < 3; ++r)
        o[r][3] = -(o[r][0] * a[0][3] + o[r][1] * a[1][3] + o[r][2] * a[2][3]);
    return out;
}

// The largest squared length of the three axis columns.
inline float Mat4x3MaxAxisLengthSq(const mat4x3& m)
{
    const float x = LengthSq(Mat4x3Column(m, 0));
    const float y = LengthSq(Mat4x3Column(m, 1));
    const float z = LengthSq(Mat4x3Column(m, 2));
    const float xy = x > y ? x : y;
    return xy > z ? xy : z;
}

// Rescales the axis columns to the lengths s.x, s.y and s.z; the translation is kept.
inline void Mat4x3SetScale(mat4x3& m, const float3& s)
{
    Mat4x3SetColumn(m, 0, Normalize(Mat4x3Column(m, 0)) * s.x);
    Mat4x3SetColumn(m, 1, Normalize(Mat4x3Column(m, 1)) * s.y);
    Mat4x3SetColumn(m, 2, Normalize(Mat4x3Column(m, 2)) * s.z);
}

// View matrix of an eye looking at a target: rows 0, 1, 2 are side S = normalize(up x F),
// up U = F x S and forward F = normalize(target - eye); the translation moves the eye to the
// origin. The inverse of Mat4x3LookAt with the same arguments.
inline mat4x3 Mat4x3ViewMatrix(const float3& target, const float3& eye, const float3& up)
{
    const float3 f = Normalize(target - eye);
    const float3 s = Normalize(Cross(up, f));
    const float3 u = Cross(f, s);
    return {{{s.x, s.y, s.z, -Dot(s, eye)},
             {u.x, u.y, u.z, -Dot(u, eye)},
             {f.x, f.y, f.z, -Dot(f, eye)}}};
}

// Frame placed at a position and looking at a target: columns 0, 1, 2 are side, up and
// forward (as in Mat4x3ViewMatrix), the translation is the position.
inline mat4x3 Mat4x3LookAt(const float3& target, const float3& position, const float3& up)
{
    const float3 f = Normalize(target - position);
    const float3 s = Normalize(Cross(up, f));
    const float3 u = Cross(f, s);
    return {{{s.x, u.x, f.x, position.x},
             {s.y, u.y, f.y, position.y},
             {s.z, u.z, f.z, position.z}}};
}

// Rz(b) * Rx(a), zero translation, with Rx rows (1, 0, 0), (0, cos a, sin a),
// (0, -sin a, cos a) and Rz rows (cos b, sin b, 0), (-sin b, cos b, 0), (0, 0, 1).
inline mat4x3 Mat4x3RotationXZ(float a, float b)
{
    const float ca = std::cos(a), sa = std::sin(a);
    const float cb = std::cos(b), sb = std::sin(b);
    return {{{cb, sb * ca, sb * sa, 0.0f},
             {-sb, cb * ca, cb * sa, 0.0f},
             {0.0f, -sa, ca, 0.0f}}};
}

// Sets the rotation part of m from q (normalised first); the translation is kept.
inline void Mat4x3FromQuaternion(mat4x3& m, const quaternion& q)
{
    const float inv = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const float x = q.x * inv, y = q.y * inv, z = q.z * inv, w = q.w * inv;
    auto& o = m.m;
    o[0][0] = 1.0f - 2.0f * (y * y + z * z);
    o[0][1] = 2.0f * (x * y + w * z);
    o[0][2] = 2.0f * (x * z - w * y);
    o[1][0] = 2.0f * (x * y - w * z);
    o[1][1] = 1.0f - 2.0f * (x * x + z * z);
    o[1][2] = 2.0f * (y * z + w * x);
    o[2][0] = 2.0f * (x * z + w * y);
    o[2][1] = 2.0f * (y * z - w * x);
    o[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// The rotation of m (axis columns normalised first) as the quaternion that
// Mat4x3FromQuaternion turns back into it; scale is ignored.
quaternion Mat4x3ToQuaternion(const mat4x3& m);

// Signed roll of the frame about its Z axis relative to the world's up, in -pi/2 .. pi/2;
// NaN when the Z axis points along up or has no length.
float Mat4x3RollAngle(const mat4x3& m);
