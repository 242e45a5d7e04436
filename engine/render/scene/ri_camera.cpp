/*
 * Keeps a camera's view and projection together with the values derived from them, and publishes
 * them, the camera axes and the post-processing parameters as global shader constants. SetMatrices
 * is the one place that recomputes the world matrix, the view-projection and its inverse. The
 * constructor goes through it, so the constant writes and the frustum corners always read a
 * matching set.
 */
#include "engine/render/scene/ri_camera.h"

#include "engine/render/culling/frustum.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>

namespace {

// Writes three floats, column `column` of the world matrix, into the well-known global row.
// ApplyConstants uses column 0 for right, 1 for up, 2 for the view direction and 3 for the
// position.
void SetColumn(cRIShaderConstServer& server, int32_t row, const mat4x3& world, int column)
{
    const float3 v = Mat4x3Column(world, column);
    const float values[3] = {v.x, v.y, v.z};
    server.SetGlobalValue(server.WellKnownIndex(row), values, 3);
}

}  // namespace

cRICamera::cRICamera(const cRICameraDesc& desc)
    : m_distanceSwitch(desc.distanceSwitch), m_restrictedSwitch(desc.restrictedSwitch)
{
    SetName(desc.name);
    SetMatrices(desc.view, desc.projection);
}

void cRICamera::SetMatrices(const mat4x3& view, const mat4x4& projection)
{
    m_view = view;
    // The world matrix is the inverse of the view, so its last column is the eye: a view [I |
    // -eye] gives a world [I | eye].
    m_world = Mat4x3Inverse(view);
    m_projection = projection;
    m_viewProjection = Mat4x4MulMat4x3(projection, view);
    // The inverse is taken after the product, so GetFrustumCorners can unproject clip-space
    // corners through it.
    m_inverseViewProjection = Mat4x4Inverse(m_viewProjection);
}

void cRICamera::SetPostParams(const float params[4])
{
    std::copy_n(params, 4, m_dofParams);
}

void cRICamera::ApplyConstants() const
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    // When there is no current constant server, nothing is written.
    if (server == nullptr)
        return;
    const auto set = [server](int32_t row, const float* values, uint32_t count) {
        server->SetGlobalValue(server->WellKnownIndex(row), values, count);
    };
    set(kConstViewMatrix, &m_view.m[0][0], 12);
    set(kConstProjMatrix, &m_projection.m[0][0], 16);
    set(kConstViewProjMatrix, &m_viewProjection.m[0][0], 16);
    set(kConstInvViewProjMatrix, &m_inverseViewProjection.m[0][0], 16);
    SetColumn(*server, kConstCamPos, m_world, 3);
    SetColumn(*server, kConstCamDirView, m_world, 2);
    SetColumn(*server, kConstCamDirUp, m_world, 1);
    SetColumn(*server, kConstCamDirRight, m_world, 0);
    set(kConstBlurCenter, m_blurCenter, 2);
    set(kConstBlurPercent, m_blurPercent, 4);
    set(kConstDOFParams, m_dofParams, 4);
}

void cRICamera::GetFrustumCorners(float corners[8][3]) const
{
    FrustumCorners(m_inverseViewProjection, corners);
}
