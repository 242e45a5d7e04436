/*
 * Game-side camera. Construction derives the world matrix, the view-projection and the view-volume
 * planes from the description, and each matrix setter recomputes them through Update. The render
 * twin is reached through a handle cell made in SetupProperties. Each later change is queued to
 * the current render command queue only when both a queue and a cell exist, so a camera that was
 * never set up just keeps its values. The destructor either queues the twin's destruction or, with
 * no queue, releases it at once.
 */
#include "engine/scene/camera/three_d_camera.h"

#include "engine/render/commands/camera_commands.h"
#include "engine/render/commands/twin_cell.h"
#include "engine/render/culling/frustum.h"
#include "engine/render/queue/rc3d_to_ri.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DCamera);

namespace {

// Copies the extracted planes' count and each plane's four components into the render-side
// frustum. Entries past count stay zero from the value-initialisation.
cRIFrustum FrustumOf(const mat4x4& viewProjection)
{
    cPlaneSet planes;
    ExtractFrustumPlanes(viewProjection, planes);
    cRIFrustum frustum{};
    frustum.count = planes.count;
    for (int32_t i = 0; i < planes.count; ++i)
        frustum.planes[i] = {planes.planes[i].x, planes.planes[i].y, planes.planes[i].z, planes.planes[i].w};
    return frustum;
}

}  // namespace

// Members initialise in header order, so m_viewProjection is ready before FrustumOf reads it.
c3DCamera::c3DCamera(const c3DCameraDesc& desc)
    : c3DNamedResource(desc.name),
      m_world(Mat4x3Inverse(desc.view)),
      m_view(desc.view),
      m_projection(desc.projection),
      m_viewProjection(Mat4x4MulMat4x3(desc.projection, desc.view)),
      m_frustum(FrustumOf(m_viewProjection)),
      m_desc(desc)
{
}

c3DCamera::~c3DCamera()
{
    // No cell means set-up never ran, so there is no twin to let go.
    if (m_cell == nullptr)
        return;
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr)
        EnqueueDestroyCamera(*queue, m_cell);
    else
        ReleaseTwinAndFreeCell(m_cell);
}

void c3DCamera::SetupProperties(int flag)
{
    c3DNamedResource::SetupProperties(flag);
    // A null result from AllocateTwinCell means there is no queue, and set-up then queues nothing.
    cRC3DToRI* queue = AllocateTwinCell(m_cell);
    if (queue == nullptr)
        return;
    const cRICameraDesc desc{GetName(), m_view, m_projection, m_desc.distanceSwitch, m_desc.restrictedSwitch};
    EnqueueCreateCamera(*queue, m_cell, desc);
    EnqueueSetCameraFrustum(*queue, m_cell, m_frustum);
}

void c3DCamera::SetName(const cString& name)
{
    c3DNamedResource::SetName(name);
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueSetCameraName(*queue, m_cell, name);
}

void c3DCamera::SetWorldMatrix(const mat4x3& world)
{
    m_world = world;
    m_view = Mat4x3Inverse(world);
    Update();
}

void c3DCamera::SetViewMatrix(const mat4x3& view)
{
    m_view = view;
    m_world = Mat4x3Inverse(view);
    Update();
}

void c3DCamera::SetProjectionMatrix(const mat4x4& projection)
{
    m_projection = projection;
    Update();
}

void c3DCamera::Update()
{
    m_viewProjection = Mat4x4MulMat4x3(m_projection, m_view);
    // Planes are queued before matrices every time, and the command-order test depends on it.
    m_frustum = FrustumOf(m_viewProjection);
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (queue == nullptr || m_cell == nullptr)
        return;
    EnqueueSetCameraFrustum(*queue, m_cell, m_frustum);
    EnqueueSetCameraMatrices(*queue, m_cell, m_view, m_projection);
}

void c3DCamera::GetFrustumCorners(float corners[8][3]) const
{
    FrustumCorners(Mat4x4Inverse(m_viewProjection), corners);
}

void c3DCamera::SetLetterBox(float letterBox)
{
    m_blurPercent[2] = letterBox;
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueSetCameraBlurPercentZ(*queue, m_cell, letterBox);
}

void c3DCamera::SetBlurPercentW(float amount)
{
    m_blurPercent[3] = amount;
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueSetCameraBlurPercentW(*queue, m_cell, amount);
}
