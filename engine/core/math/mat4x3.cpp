#include "engine/core/math/mat4x3.h"

#include <algorithm>
#include <cmath>

quaternion Mat4x3ToQuaternion(const mat4x3& m)
{
    float e[3][3];
    for (int c = 0; c < 3; ++c) {
        const float3 axis = Normalize(Mat4x3Column(m, c));
        e[0][c] = axis.x;
        e[1][c] = axis.y;
        e[2][c] = axis.z;
    }
    quaternion q;
    const float trace = e[0][0] + e[1][1] + e[2][2];
    if (trace >= 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float k = 0.5f / s;
        q.w = s * 0.5f;
        q.x = (e[1][2] - e[2][1]) * k;
        q.y = (e[2][0] - e[0][2]) * k;
        q.z = (e[0][1] - e[1][0]) * k;
    } else if (e[2][2] > (e[0][0] > e[1][1] ? e[0][0] : e[1][1])) {
        const float s = std::sqrt(e[2][2] - (e[1][1] + e[0][0]) + 1.0f);
        const float k = 0.5f / s;
        q.z = s * 0.5f;
        q.x = (e[2][0] + e[0][2]) * k;
        q.y = (e[2][1] + e[1][2]) * k;
        q.w = (e[0][1] - e[1][0]) * k;
    } else if (e[1][1] > e[0][0]) {
        const float s = std::sqrt(e[1][1] - (e[2][2] + e[0][0]) + 1.0f);
        const float k = 0.5f / s;
        q.y = s * 0.5f;
        q.x = (e[0][1] + e[1][0]) * k;
        q.z = (e[2][1] + e[1][2]) * k;
        q.w = (e[2][0] - e[0][2]) * k;
    } else {
        const float s = std::sqrt(e[0][0] - (e[2][2] + e[1][1]) + 1.0f);
        const float k = 0.5f / s;
        q.x = s * 0.5f;
        q.y = (e[0][1] + e[1][0]) * k;
        q.z = (e[2][0] + e[0][2]) * k;
        q.w = (e[1][2] - e[2][1]) * k;
    }
    return q;
}

float Mat4x3RollAngle(const mat4x3& m)
{
    const float3 x = Mat4x3Column(m, 0);
    const float3 z = Mat4x3Column(m, 2);
    const float3 c = Cross(x, Normalize(Cross(z, kWorldUp)));
    // Rounding can lift |c| of a unit frame rolled by a right angle just above 1, where asin
    // has no value; the frame's roll is then exactly a right angle. A forward axis along up has
    // no roll: std::min keeps its NaN, where fmin would report a right angle.
    const float sine = std::min(Length(c), 1.0f);
    const float roll = std::asin(sine);
    return Dot(c, z) > 0.0f ? -roll : roll;
}
