#pragma once
// Poses exchanged with the physics platform: an engine 4x3 matrix (three rows of four floats,
// translation in the fourth column) maps element for element onto a platform pose, rotation rows
// to rotation rows and the fourth column to the translation; the reverse is the same mapping.

#include "engine/core/math/mat4x3.h"
#include "host/physx/nx_foundation.h"

inline NxMat34 ToPhysXPose(const mat4x3& matrix)
{
    NxMat34 pose;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            pose.M.m[row][column] = matrix.m[row][column];
        }
    }
    pose.t = {matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]};
    return pose;
}

inline mat4x3 FromPhysXPose(const NxMat34& pose)
{
    mat4x3 matrix;
    const float translation[3] = {pose.t.x, pose.t.y, pose.t.z};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            matrix.m[row][column] = pose.M.m[row][column];
        }
        matrix.m[row][3] = translation[row];
    }
    return matrix;
}
