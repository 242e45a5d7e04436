/*
 * Keeps, per split-screen view, a weakly held viewport and camera, and fills each view's register
 * block in the platform. Camera constants are produced in the shader constant server's global
 * register image and then copied into the view's block. Shadow values go straight in from the
 * caller. Register numbers come from each well-known constant's float offset divided by four. A
 * value that would run past the block is dropped, not truncated.
 */
#include "engine/render/draw/split_screen_views.h"

#include "engine/core/object/weak_ptr.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/platform/platform.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <cstring>

namespace {

// Weak pointers: a destroyed viewport or camera reads back as null.
cWPtr gViewports[kRIMaxViews];
cWPtr gCameras[kRIMaxViews];

// The constant's values from the global register image into the view's block at its register.
void CopyToView(cRIPlatformWDX9& platform, cRIShaderConstServer& server, int32_t view, int32_t row)
{
    const cRIShaderConstServer::cConstant constant = server.Constant(server.WellKnownIndex(row));
    // Four floats per register: a constant at float offset 104 sits in register 26.
    const uint32_t reg = constant.valueOffset / 4;
    const uint32_t floats = constant.floatsPerElement * constant.elements;
    // Registers needed are rounded up: 16 floats need 4 registers, so register 26 needs 30 or more
    // block registers.
    if (reg + (floats + 3) / 4 > uint32_t(cRIPlatformDX9::kViewRegisters))
        return;
    std::memcpy(platform.MutableViewRegister(view, int32_t(reg)), server.RegisterImage() + constant.valueOffset,
                floats * sizeof(float));
}

// Like CopyToView, but copies the caller's `floats` values instead of the constant's declared
// size.
void WriteToView(cRIPlatformWDX9& platform, cRIShaderConstServer& server, int32_t view, int32_t row,
                 const float* values, uint32_t floats)
{
    const uint32_t reg = server.Constant(server.WellKnownIndex(row)).valueOffset / 4;
    if (reg + (floats + 3) / 4 <= uint32_t(cRIPlatformDX9::kViewRegisters))
        std::memcpy(platform.MutableViewRegister(view, int32_t(reg)), values, floats * sizeof(float));
}

}  // namespace

void SetViewViewports(cRIViewport* const viewports[kRIMaxViews])
{
    for (int32_t i = 0; i < kRIMaxViews; ++i)
        gViewports[i] = viewports[i];
}

cRIViewport* ViewViewport(int32_t view)
{
    // Views outside 0 to 3 have no viewport.
    return view >= 0 && view < kRIMaxViews ? static_cast<cRIViewport*>(gViewports[view].Get()) : nullptr;
}

void SetViewCameras(cRIPlatformWDX9& platform, cRICamera* const cameras[kRIMaxViews])
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    for (int32_t view = 0; view < kRIMaxViews; ++view) {
        // A null camera still clears the view's camera, but leaves the view's block as it was.
        gCameras[view] = cameras[view];
        if (cameras[view] == nullptr || server == nullptr)
            continue;
        // Writes this camera's constants into the server's global image. These are then copied row
        // by row, from "ProjMatrix" through "CamDirRight".
        cameras[view]->ApplyConstants();
        for (int32_t row = kConstProjMatrix; row <= kConstCamDirRight; ++row)
            CopyToView(platform, *server, view, row);
    }
}

cRICamera* ViewCamera(int32_t view)
{
    return view >= 0 && view < kRIMaxViews ? static_cast<cRICamera*>(gCameras[view].Get()) : nullptr;
}

void SetViewShadows(cRIPlatformWDX9& platform, const cRIViewShadow* shadows, int32_t count)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    if (server == nullptr)
        return;
    // Views past `count` or past kRIMaxViews keep their previous shadow values.
    for (int32_t view = 0; view < std::min(count, kRIMaxViews); ++view) {
        const cRIViewShadow& shadow = shadows[view];
        WriteToView(platform, *server, view, kConstCascadeShadowIntervals, shadow.intervals, 4);
        WriteToView(platform, *server, view, kConstDynamicShadowMatrix0, &shadow.matrix.m[0][0], 16);
        WriteToView(platform, *server, view, kConstDynamicToStaticShadowMul, shadow.mul, 4);
        WriteToView(platform, *server, view, kConstDynamicToStaticShadowAdd, shadow.add, 4);
    }
}
