#pragma once
// The viewports and cameras of the split-screen views, set by the viewports and cameras
// commands; every sub-mesh draw reads the viewports when more than one view is active. A view's
// constant block (in the platform) receives its camera's view constants and its shadow
// matrices. Held weakly: a destroyed viewport or camera leaves its view without one.
// Visualization thread only.

#include "engine/core/math/mat4x4.h"
#include "engine/render/platform/ri_viewport.h"

#include <cstdint>

class cRICamera;
class cRIPlatformWDX9;

inline constexpr int32_t kRIMaxViews = 4;

void SetViewViewports(cRIViewport* const viewports[kRIMaxViews]);
cRIViewport* ViewViewport(int32_t view);

// Each camera present writes its constants ("ProjMatrix" to "CamDirRight") into its view's block.
void SetViewCameras(cRIPlatformWDX9& platform, cRICamera* const cameras[kRIMaxViews]);
cRICamera* ViewCamera(int32_t view);

// The shadow values of one view: "CASCADESHADOWINTERVALS", "DynamicShadowMatrix0",
// "DynamicToStaticShadowMul" and "DynamicToStaticShadowAdd".
struct cRIViewShadow {
    mat4x4 matrix;
    float mul[4];
    float add[4];
    float intervals[4];
};
void SetViewShadows(cRIPlatformWDX9& platform, const cRIViewShadow* shadows, int32_t count);
