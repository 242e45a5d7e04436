#pragma once
// The game camera as the engine game object sets it up: the projection, the letter-box bar
// that pads a picture narrower than 16:9, and the camera's matrix.
//
// cGameCamera holds what the game object writes until the 3D camera class carries it: the
// projection rows, the blur value (its third component is the letter-box bar height), the
// letter-box lock and the matrix. Main thread only.

#include "engine/core/math/mat4x4.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <optional>

// The letter-box bar height for a window's width / height: 0.148 below 4:3, 0.1248 below 1.6,
// 0.051 below 16:9; none from 16:9 on.
std::optional<float> LetterBoxBarHeight(float aspect);

// Left-handed, depth mapped to 0..1, rows as the camera takes them: (xScale, 0, 0, 0),
// (0, yScale, 0, 0), (0, 0, f / (f - n), -n f / (f - n)), (0, 0, 1, 0).
mat4x4 GameCameraProjection(float xScale, float yScale, float nearPlane, float farPlane);

class cGameCamera : public cObject {
    BRISOLT_CLASS(cGameCamera, cObject);

public:
    // A vertical field of view of 45 degrees; the horizontal scale is fixed for 16:9.
    static float DefaultYScale();
    static float DefaultXScale() { return DefaultYScale() * 0.5625f; }

    void SetProjection(const mat4x4& projection) { m_projection = projection; }
    const mat4x4& Projection() const { return m_projection; }
    float XScale() const { return m_projection.m[0][0]; }
    float YScale() const { return m_projection.m[1][1]; }

    // Unless the lock is set: the bar height becomes the blur value's third component, then the
    // lock is set. False, changing nothing, when it was locked.
    bool SetLetterBox(float barHeight);
    bool IsLetterBoxLocked() const { return m_letterBoxLocked; }
    const float4& Blur() const { return m_blur; }

    void SetMatrix(const mat4x3& matrix) { m_matrix = matrix; }
    const mat4x3& Matrix() const { return m_matrix; }

    cString Name;

private:
    mat4x4 m_projection = kMat4x4Identity;
    float4 m_blur{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_letterBoxLocked = false;
    mat4x3 m_matrix = kMat4x3Identity;
};
