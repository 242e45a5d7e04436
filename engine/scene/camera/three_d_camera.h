#pragma once
// c3DCamera: the game-thread camera. It keeps a world matrix, the view matrix (its inverse), a
// projection in column-vector form (row 0 column 0 the horizontal scale, row 1 column 1 the
// vertical scale), their product and the six view-volume planes, and mirrors them to its render
// twin: set-up queues the twin's creation from the description and the planes; every matrix
// change recomputes the products and planes, then queues the planes and the matrices.
//
// The letter-box value (the third "BlurPercent" component) is sent with its own command when it
// is written; once locked, the game object chooses it and the camera manager leaves it.
// Cameras are made by the 3D engine; no factory. Without a render command queue or before
// set-up nothing is queued. Game thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/mat4x4.h"
#include "engine/platform/context/named_resource.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/scene/ri_camera.h"

#include <cstdint>

// How a camera is made: its name, view matrix and projection (column-vector form), and the two
// switches its render twin culls with (LOD levels and distances; only restricted sub-meshes).
struct c3DCameraDesc {
    cString name;
    mat4x3 view = kMat4x3Identity;
    mat4x4 projection = kMat4x4Identity;
    bool distanceSwitch = true;
    bool restrictedSwitch = false;
};

class c3DCamera : public c3DNamedResource {
    BRISOLT_CLASS(c3DCamera, c3DNamedResource);

public:
    c3DCamera() : c3DCamera(c3DCameraDesc{}) {}
    explicit c3DCamera(const c3DCameraDesc& desc);
    ~c3DCamera() override;

    // Makes the handle cell, queues the twin's creation, then the view-volume planes.
    void SetupProperties(int flag) override;
    // Stores the name and queues it for the twin.
    void SetName(const cString& name) override;
    // The post value switch: 1 once the game has written the camera's blur amount.
    void SetOption(uint32_t value) { m_option = value; }
    uint32_t Option() const { return m_option; }

    void SetWorldMatrix(const mat4x3& world);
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
    // The six planes (left, right, top, bottom, near, far), normals pointing inwards.
    const cRIFrustum& Frustum() const { return m_frustum; }
    const c3DCameraDesc& Desc() const { return m_desc; }

    // The eight corners of the view volume: near (-1,-1) (-1,1) (1,1) (1,-1), then far.
    void GetFrustumCorners(float corners[8][3]) const;

    float LetterBox() const { return m_blurPercent[2]; }
    // Stores the letter-box and queues it for the twin.
    void SetLetterBox(float letterBox);
    bool IsLetterBoxLocked() const { return m_letterBoxLocked != 0; }
    virtual void SetLetterBoxLock(bool locked) { m_letterBoxLocked = locked ? 1 : 0; }

    // Stores the blur amount (the fourth "BlurPercent" component) and queues it for the twin.
    void SetBlurPercentW(float amount);

    const float* BlurCenter() const { return m_blurCenter; }
    const float* BlurPercent() const { return m_blurPercent; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    // View-projection and planes from the current view and projection, then both commands.
    void Update();

    uint32_t m_option = 0;
    mat4x3 m_world = kMat4x3Identity;
    mat4x3 m_view = kMat4x3Identity;
    mat4x4 m_projection = kMat4x4Identity;
    mat4x4 m_viewProjection = kMat4x4Identity;
    cRIFrustum m_frustum{};
    c3DCameraDesc m_desc;
    float m_blurCenter[4] = {0.5f, 0.5f, 0.05f, 1.0f};
    float m_blurPercent[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    cRIHandleCell* m_cell = nullptr;
    uint8_t m_letterBoxLocked = 0;
};
