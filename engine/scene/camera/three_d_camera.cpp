#include "engine/scene/camera/three_d_camera.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DCamera);

void c3DCamera::SetViewMatrix(const mat4x3& view)
{
    m_view = view;
    m_world = Mat4x3Inverse(view);
    UpdateViewProjection();
}

void c3DCamera::SetProjectionMatrix(const mat4x4& projection)
{
    m_projection = projection;
    UpdateViewProjection();
}
