#pragma once
// cRICamera: the render twin of a game camera: view and projection matrices with the values
// derived from them (view-projection, its inverse, the world matrix and its axes), up to 16
// frustum planes that culling tests boxes against, the switches culling reads, and the
// per-camera shader parameters. Visualization thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/mat4x4.h"
#include "engine/core/object/named_object.h"

#include <cstdint>

// Inside a plane where nx x + ny y + nz z + d is positive.
struct cRIPlane {
    float nx, ny, nz, d;
};

// The camera's 260-byte frustum block.
struct cRIFrustum {
    static constexpr int32_t kMaxPlanes = 16;
    cRIPlane planes[kMaxPlanes];
    int32_t count;
};

struct cRICameraDesc {
    cString name;
    mat4x3 view = kMat4x3Identity;
    mat4x4 projection = kMat4x4Identity;
    bool distanceSwitch = false;
    bool restrictedSwitch = false;
};

class cRICamera : public cNamedObject {
public:
    explicit cRICamera(const cRICameraDesc& desc);

    // The view (its inverse becomes the world matrix) and the projection, then the products.
    void SetMatrices(const mat4x3& view, const mat4x4& projection);
    void SetFrustum(const cRIFrustum& frustum) { m_frustum = frustum; }
    void SetBlurPercentZ(float value) { m_blurPercent[2] = value; }
    void SetBlurPercentW(float value) { m_blurPercent[3] = value; }
    void SetPostParams(const float params[4]);

    // The view group's constants ("ViewMatrix" .. "DOFParams") into the global constant block.
    void ApplyConstants() const;
    // The eight corners of the view volume: near (-1,-1) (-1,1) (1,1) (1,-1), then far.
    void GetFrustumCorners(float corners[8][3]) const;

    bool DistanceSwitch() const { return m_distanceSwitch; }
    bool RestrictedSwitch() const { return m_restrictedSwitch; }
    const mat4x3& View() const { return m_view; }
    const mat4x4& Projection() const { return m_projection; }
    const mat4x4& ViewProjection() const { return m_viewProjection; }
    const mat4x3& World() const { return m_world; }
    float3 Position() const { return Mat4x3Column(m_world, 3); }
    float3 ViewDirection() const { return Mat4x3Column(m_world, 2); }
    const cRIFrustum& Frustum() const { return m_frustum; }
    const float* BlurPercent() const { return m_blurPercent; }
    const float* DOFParams() const { return m_dofParams; }

private:
    bool m_distanceSwitch;
    bool m_restrictedSwitch;
    mat4x4 m_projection = kMat4x4Identity;
    mat4x3 m_view = kMat4x3Identity;
    mat4x4 m_viewProjection = kMat4x4Identity;
    mat4x4 m_inverseViewProjection = kMat4x4Identity;
    mat4x3 m_world = kMat4x3Identity;
    cRIFrustum m_frustum{{}, 6};
    float m_blurCenter[2] = {0.5f, 0.5f};
    float m_blurPercent[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float m_dofParams[4] = {250.0f, 500.0f, 5.0f, 500.0f};
};
