#pragma once
// The viewports of the split-screen views, set by the viewports command and read by every
// sub-mesh draw when more than one view is active. Held weakly: a destroyed viewport leaves its
// view without one. Visualization thread only.

#include "engine/render/platform/ri_viewport.h"

#include <cstdint>

inline constexpr int32_t kRIMaxViews = 4;

void SetViewViewports(cRIViewport* const viewports[kRIMaxViews]);
cRIViewport* ViewViewport(int32_t view);
