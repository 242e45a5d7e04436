#pragma once
// The presentation parameters of a context description: for the device and every swap chain.

#include "engine/platform/context/three_d_context.h"
#include "host/d3d9/d3d9.h"

D3DPRESENT_PARAMETERS PresentParametersOf(const c3DContextDesc& desc);
