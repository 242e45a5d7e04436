#pragma once
// Conversions between the game's transforms (4x4 floats in rows, translation in the fourth
// column) and vectors and the physics SDK's poses.

#include "engine/core/math/mat4x4.h"
#include "engine/core/math/vector.h"
#include "host/physx/nx_foundation.h"

inline NxVec3 ToNx(const float3& v) { return {v.x, v.y, v.z}; }
inline float3 FromNx(const NxVec3& v) { return {v.x, v.y, v.z}; }

// The rotation rows and the fourth-column translation of a transform.
NxMat34 PoseFromMatrix(const mat4x4& m);
// A pose as a transform with the last row (0, 0, 0, 1).
mat4x4 MatrixFromPose(const NxMat34& pose);

// Rotation by x radians about X, y about Y and z about Z: Rx * Ry * Rz, so a vector is turned
// about Z first.
NxMat33 RotationFromAngles(float x, float y, float z);

// Inverse by cofactors over the determinant; a determinant of exactly 0 gives the identity.
NxMat33 InvertMatrix3x3(const NxMat33& m);
