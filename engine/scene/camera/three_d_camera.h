#pragma once
// c3DCamera: the game-thread camera. It keeps a world matrix, the view matrix (its inverse), a
// projection in column-vector form (row 0 column 0 the horizontal scale, row 1 column 1 the
// vertical scale) and their product, and the letter-box value with its lock. Cameras are made
// by the 3D engine; no factory.
//
// So far the part the camera manager drives: the render twin, the frustum and the camera
// description, the post-processing values and the name sent to the render side come later.
// Game thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/mat4x4.h"
#include "engine/core/object/named_object.h"

#include <cstdint>

class c3DCamera : public cNamedObject {
    BRISOLT_CLASS(c3DCamera, cNamedObject);

public:
    // Stores the view, derives the world matrix from it and recomputes the view-projection.
    void SetViewMatrix(const mat4x3& view);
    // Stores the projection element for element and recomputes the view-projection.
    void SetProjectionMatrix(const mat4x4& projection);

    const mat4x3& ViewMatrix() const { return m_view; }
    const mat4x3& WorldMatrix() const { return m_world; }
    const mat4x4& ViewProjection() const { return m_viewProjection; }
    // Written in place by the camera manager; the next view update picks it up.
    mat4x4& Projection() { return m_projection; }
    const mat4x4& Projection() const { return m_projection; }

    // The letter-box amount, which the render side reads as the third component of the camera's
    // "BlurPercent" value.
    float LetterBox() const { return m_letterBox; }
    void SetLetterBox(float letterBox) { m_letterBox = letterBox; }
    // Once locked, the letter-box is chosen by the game object and the camera manager leaves it.
    bool IsLetterBoxLocked() const { return m_letterBoxLocked != 0; }
    virtual void SetLetterBoxLock(bool locked) { m_letterBoxLocked = locked ? 1 : 0; }

private:
    void UpdateViewProjection() { m_viewProjection = Mat4x4MulMat4x3(m_projection, m_view); }

    mat4x3 m_world = kMat4x3Identity;
    mat4x3 m_view = kMat4x3Identity;
    mat4x4 m_projection = kMat4x4Identity;
    mat4x4 m_viewProjection = kMat4x4Identity;
    float m_letterBox = 0.0f;
    uint8_t m_letterBoxLocked = 0;
};
