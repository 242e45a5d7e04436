/*
 * Converts vectors, 3x3 matrices and rigid poses between the Nx types and Bullet's, member by
 * member with no scaling or transposing; the pose conversions are built from the matrix and vector
 * ones.
 */
#pragma once
// Conversions between the stand-in's types and Bullet's (stand-in internal).

#include "host/physx/nx_foundation.h"

#include <LinearMath/btTransform.h>

inline btVector3 ToBt(const NxVec3& v)
{
    return {v.x, v.y, v.z};
}

inline NxVec3 ToNx(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

inline btMatrix3x3 ToBt(const NxMat33& m)
{
    // Bullet's nine-value constructor takes the values row by row, so m[i][j] lands in row i,
    // column j.
    return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}

inline NxMat33 ToNx(const btMatrix3x3& m)
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i) {
        // m[i] is Bullet's row i, so this undoes the ToBt above element for element.
        r.m[i][0] = m[i].x();
        r.m[i][1] = m[i].y();
        r.m[i][2] = m[i].z();
    }
    return r;
}

inline btTransform ToBt(const NxMat34& pose)
{
    return btTransform(ToBt(pose.M), ToBt(pose.t));
}

inline NxMat34 ToNx(const btTransform& transform)
{
    return {ToNx(transform.getBasis()), ToNx(transform.getOrigin())};
}
