/*
 * Converts between the game's row-major 4x4 transforms and the SDK's 3x4 poses, builds rotations
 * from three angles and inverts 3x3 matrices; each function is pure and returns a new value.
 */
#include "game/physics/core/physx_math.h"

#include <cmath>

NxMat34 PoseFromMatrix(const mat4x4& m)
{
    NxMat34 pose;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.M.m[r][c] = m.m[r][c];
    // The translation comes from the fourth column; the transform's fourth row is ignored.
    pose.t = {m.m[0][3], m.m[1][3], m.m[2][3]};
    return pose;
}

mat4x4 MatrixFromPose(const NxMat34& pose)
{
    // Starting from identity gives the last row (0, 0, 0, 1).
    mat4x4 m = kMat4x4Identity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = pose.M.m[r][c];
    m.m[0][3] = pose.t.x;
    m.m[1][3] = pose.t.y;
    m.m[2][3] = pose.t.z;
    return m;
}

NxMat33 RotationFromAngles(float x, float y, float z)
{
    NxMat33 rx, ry, rz;
    rx.rotX(x);
    ry.rotY(y);
    rz.rotZ(z);
    return rx * (ry * rz);
}

NxMat33 InvertMatrix3x3(const NxMat33& m)
{
    const auto& a = m.m;
    NxMat33 cofactors;
    // The entries are the transposed cofactors (the adjugate), so dividing by the determinant
    // gives the inverse directly.
    cofactors.m[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    cofactors.m[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    cofactors.m[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    cofactors.m[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    cofactors.m[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    cofactors.m[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    cofactors.m[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    cofactors.m[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    cofactors.m[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // The determinant is expanded along the first row, using the adjugate's first column.
    const float determinant = a[0][0] * cofactors.m[0][0] + a[0][1] * cofactors.m[1][0] + a[0][2] * cofactors.m[2][0];
    // Only an exact 0 falls back to identity; any other determinant, however small, is divided
    // through.
    if (determinant == 0.0f)
        return NxMat33::identity();
    for (auto& row : cofactors.m)
        for (float& value : row)
            value /= determinant;
    return cofactors;
}
