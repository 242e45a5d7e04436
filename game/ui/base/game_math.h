#pragma once
// The small geometric functions the game layer shares. 4x4 matrices are mat4x4 (rows, the
// translation in the fourth column, points as column vectors: p' = M p); a 3x3 rotation is
// nine floats by rows; quaternions are (x, y, z, w) with w the scalar part. No state; any
// thread may call them.

#include "engine/core/math/mat4x4.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

#include <numbers>

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float TWO_PI = 2.0f * PI;

struct Rotation3 {
    float m[3][3];
};

inline constexpr Rotation3 kRotation3Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The identity with the rotation in the upper-left 3x3 and the translation in the fourth column.
mat4x4 MatrixFromRotationTranslation(const float3& translation, const Rotation3& rotation);
// As above with the rotation's columns scaled by the matching scale component (rotation x scale).
mat4x4 MatrixFromRotationScaleTranslation(const Rotation3& rotation, const float3& translation, const float3& scale);
// The split back: translation from the fourth column, rotation from the upper-left 3x3.
void MatrixToRotationTranslation(float3& translation, const mat4x4& matrix, Rotation3& rotation);

// Rx(x) Ry(y) Rz(z), angles in radians, into `out`.
void RotationFromAngles(Rotation3& out, float angleX, float angleY, float angleZ);
// The turn by `angle` radians about the unit axis.
Rotation3 RotationFromAxisAngle(const float3& axis, float angle);
mat4x4 MatrixFromAxisAngle(const float3& axis, float angle);
// Gram-Schmidt on the columns, in place. A degenerate rotation (a column of no length, or
// columns that lie in a plane) becomes the identity.
void OrthonormalizeRotation(Rotation3& rotation);

quaternion QuaternionFromRotation(const Rotation3& rotation);
Rotation3 RotationFromQuaternion(const quaternion& q);
// Angle 2 acos(w) about the normalised (x, y, z); angle 0 about (1, 0, 0) when that part is
// (nearly) zero.
void QuaternionToAxisAngle(const quaternion& q, float3& axis, float& angle);
// To unit length; a quaternion of (nearly) no length becomes all zeros.
void NormalizeQuaternion(quaternion& q);
// To unit length; a vector of (nearly) no length becomes (0, 0, 0).
void NormalizeVector(float3& v);
