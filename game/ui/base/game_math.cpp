/*
 * Builds and splits 4x4 transforms from a 3x3 rotation, a scale and a translation, and converts
 * among Euler angles, axis-angle, quaternions and rotation matrices. Each function works only on
 * its arguments. The one shared piece is a length threshold that decides when a vector or
 * quaternion counts as having no length, so each normaliser falls back to zeros or the identity
 * instead of dividing by it. Columns are read and written by index into the row-major m[row][col]
 * layout.
 */
#include "game/ui/base/game_math.h"

#include <cmath>

namespace {

// Lengths at or below this count as none; QuaternionToAxisAngle compares a squared length against
// it, which puts its cut at a length of 0.001.
constexpr float kTinyLength = 0.000001f;

float3 Column(const Rotation3& r, int c)
{
    return {r.m[0][c], r.m[1][c], r.m[2][c]};
}

void SetColumn(Rotation3& r, int c, const float3& v)
{
    r.m[0][c] = v.x;
    r.m[1][c] = v.y;
    r.m[2][c] = v.z;
}

// v to unit length; false, leaving v, when it has (nearly) none.
bool NormalizeIfLong(float3& v)
{
    const float length = Length(v);
    if (length <= kTinyLength)
        return false;
    // For (3, 0, 4) the length is 5, so v becomes (0.6, 0, 0.8).
    v = v * (1.0f / length);
    return true;
}

}  // namespace

mat4x4 MatrixFromRotationTranslation(const float3& translation, const Rotation3& rotation)
{
    return MatrixFromRotationScaleTranslation(rotation, translation, {1.0f, 1.0f, 1.0f});
}

mat4x4 MatrixFromRotationScaleTranslation(const Rotation3& rotation, const float3& translation, const float3& scale)
{
    mat4x4 out = kMat4x4Identity;
    const float scales[3] = {scale.x, scale.y, scale.z};
    // Scaling column c makes the block rotation times diag(scale); a quarter turn about z with
    // scale (2, 3, 4) gives [1][0] = 2 and [0][1] = -3.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = rotation.m[r][c] * scales[c];
    out.m[0][3] = translation.x;
    out.m[1][3] = translation.y;
    out.m[2][3] = translation.z;
    return out;
}

void MatrixToRotationTranslation(float3& translation, const mat4x4& matrix, Rotation3& rotation)
{
    translation = {matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]};
    // Copied as is, so any scale built into the matrix stays in the returned rotation.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.m[r][c] = matrix.m[r][c];
}

void RotationFromAngles(Rotation3& out, float angleX, float angleY, float angleZ)
{
    const float cx = std::cos(angleX), sx = std::sin(angleX);
    const float cy = std::cos(angleY), sy = std::sin(angleY);
    const float cz = std::cos(angleZ), sz = std::sin(angleZ);
    // Rx Ry, then times Rz.
    const float xy[3][3] = {{cy, 0.0f, sy}, {sx * sy, cx, -sx * cy}, {-cx * sy, sx, cx * cy}};
    // Rz's third column is (0, 0, 1), so only the first two columns mix and the third is copied
    // from Rx Ry.
    for (int r = 0; r < 3; ++r) {
        out.m[r][0] = xy[r][0] * cz + xy[r][1] * sz;
        out.m[r][1] = -xy[r][0] * sz + xy[r][1] * cz;
        out.m[r][2] = xy[r][2];
    }
}

Rotation3 RotationFromAxisAngle(const float3& axis, float angle)
{
    // The axis is used as given, so it must already be unit length for the result to be a
    // rotation.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    return {{{c + x * x * t, x * y * t - z * s, x * z * t + y * s},
             {x * y * t + z * s, c + y * y * t, y * z * t - x * s},
             {x * z * t - y * s, y * z * t + x * s, c + z * z * t}}};
}

mat4x4 MatrixFromAxisAngle(const float3& axis, float angle)
{
    return MatrixFromRotationTranslation({0.0f, 0.0f, 0.0f}, RotationFromAxisAngle(axis, angle));
}

void OrthonormalizeRotation(Rotation3& rotation)
{
    float3 x = Column(rotation, 0);
    float3 y = Column(rotation, 1);
    float3 z = Column(rotation, 2);
    // Columns (2, 0, 0), (1, 1, 0), (0, 0, 3) give x = (1, 0, 0), then y = (0, 1, 0), then z = (0,
    // 0, 1); after a failure, && skips the later normalisations.
    bool sound = NormalizeIfLong(x);
    y = y - x * Dot(y, x);
    sound = sound && NormalizeIfLong(y);
    z = z - x * Dot(z, x) - y * Dot(z, y);
    sound = sound && NormalizeIfLong(z);
    if (!sound) {
        rotation = kRotation3Identity;
        return;
    }
    SetColumn(rotation, 0, x);
    SetColumn(rotation, 1, y);
    SetColumn(rotation, 2, z);
}

quaternion QuaternionFromRotation(const Rotation3& rotation)
{
    const auto& m = rotation.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // Here r = 2w and s = 1/(4w); the identity has trace 3, so r = 2, w = 1 and x = y = z = 0.
    if (trace > 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        const float s = 0.5f / r;
        return {(m[2][1] - m[1][2]) * s, (m[0][2] - m[2][0]) * s, (m[1][0] - m[0][1]) * s, r / 2.0f};
    }
    // The largest diagonal element leads.
    int i = m[0][0] < m[1][1] ? 1 : 0;
    if (m[2][2] > m[i][i])
        i = 2;
    // Cyclic j and k let one set of formulas serve each i; a half turn about y, diagonal (-1, 1,
    // -1), gives i = 1, r = 2 and (0, 1, 0, 0).
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float r = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    const float s = 0.5f / r;
    float q[3];
    q[i] = r / 2.0f;
    q[j] = (m[i][j] + m[j][i]) * s;
    q[k] = (m[i][k] + m[k][i]) * s;
    return {q[0], q[1], q[2], (m[k][j] - m[j][k]) * s};
}

Rotation3 RotationFromQuaternion(const quaternion& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    return {{{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y)},
             {2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x)},
             {2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y)}}};
}

void QuaternionToAxisAngle(const quaternion& q, float3& axis, float& angle)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z;
    if (lengthSquared > kTinyLength) {
        const float length = std::sqrt(lengthSquared);
        angle = 2.0f * std::acos(q.w);
        axis = {q.x / length, q.y / length, q.z / length};
    } else {
        angle = 0.0f;
        axis = {1.0f, 0.0f, 0.0f};
    }
}

void NormalizeQuaternion(quaternion& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The length covers all four components: (0, 0, 0, 2) becomes (0, 0, 0, 1), while a near-zero
    // quaternion becomes all zeros, not the identity.
    if (length > kTinyLength)
        q = {q.x / length, q.y / length, q.z / length, q.w / length};
    else
        q = {0.0f, 0.0f, 0.0f, 0.0f};
}

void NormalizeVector(float3& v)
{
    if (!NormalizeIfLong(v))
        v = {0.0f, 0.0f, 0.0f};
}
