#pragma once
// Render commands of cameras: the render camera made from its description into the handle
// cell, renamed, given new matrices, frustum planes and shader parameters, and released.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/scene/ri_camera.h"

bool EnqueueCreateCamera(cRC3DToRI& queue, cRIHandleCell* cell, const cRICameraDesc& desc);
bool EnqueueSetCameraName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
bool EnqueueSetCameraMatrices(cRC3DToRI& queue, cRIHandleCell* cell, const mat4x3& view, const mat4x4& projection);
bool EnqueueSetCameraFrustum(cRC3DToRI& queue, cRIHandleCell* cell, const cRIFrustum& frustum);
bool EnqueueSetCameraBlurPercentZ(cRC3DToRI& queue, cRIHandleCell* cell, float value);
bool EnqueueSetCameraBlurPercentW(cRC3DToRI& queue, cRIHandleCell* cell, float value);
// The depth-of-field parameters ("DOFParams").
bool EnqueueSetCameraPostParams(cRC3DToRI& queue, cRIHandleCell* cell, const float params[4]);
bool EnqueueDestroyCamera(cRC3DToRI& queue, cRIHandleCell* cell);
