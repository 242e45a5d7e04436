/*
 * Out-of-line members of the 3x3 row matrix and the rigid inverse of a pose. A matrix starts as
 * identity by its default initializer.
 */
#include "host/physx/nx_foundation.h"

#include <cmath>

NxMat33 NxMat33::zero()
{
    // r starts as identity, so every entry has to be cleared.
    NxMat33 r;
    for (auto& row : r.m) {
        row[0] = row[1] = row[2] = 0.0f;
    }
    return r;
}

void NxMat33::rotX(float angle)
{
    *this = {};
    // The reset to identity leaves the rotation axis's row and column at 1. Example: rotZ(pi/2)
    // gives m[1][0] = 1, taking (1,0,0) to (0,1,0).
    m[1][1] = m[2][2] = std::cos(angle);
    m[2][1] = std::sin(angle);
    m[1][2] = -m[2][1];
}

void NxMat33::rotY(float angle)
{
    *this = {};
    m[0][0] = m[2][2] = std::cos(angle);
    m[0][2] = std::sin(angle);
    m[2][0] = -m[0][2];
}

void NxMat33::rotZ(float angle)
{
    *this = {};
    m[0][0] = m[1][1] = std::cos(angle);
    m[1][0] = std::sin(angle);
    m[0][1] = -m[1][0];
}

NxMat33 NxMat33::diagonal(const NxVec3& d)
{
    NxMat33 r = zero();
    r.m[0][0] = d.x;
    r.m[1][1] = d.y;
    r.m[2][2] = d.z;
    return r;
}

void NxMat33::setRowMajor(const float rows[9])
{
    for (int i = 0; i < 9; ++i) {
        // Entry i goes to row i/3, column i%3; rows[5] lands in m[1][2].
        m[i / 3][i % 3] = rows[i];
    }
}

void NxMat33::getRowMajor(float rows[9]) const
{
    for (int i = 0; i < 9; ++i) {
        rows[i] = m[i / 3][i % 3];
    }
}

NxMat33 NxMat33::operator*(const NxMat33& o) const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        }
    }
    return r;
}

NxMat33 NxMat33::transposed() const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = m[j][i];
        }
    }
    return r;
}

bool NxMat33::isFinite() const
{
    return getRow(0).isFinite() && getRow(1).isFinite() && getRow(2).isFinite();
}

bool NxMat33::operator==(const NxMat33& o) const
{
    return getRow(0) == o.getRow(0) && getRow(1) == o.getRow(1) && getRow(2) == o.getRow(2);
}

NxMat34 NxMat34::inverseRT() const
{
    // The transpose inverts only an orthonormal M. The translation becomes -(M^T t); for identity
    // M and t = (1,2,3) it is (-1,-2,-3).
    const NxMat33 inverse = M.transposed();
    return {inverse, -(inverse * t)};
}
