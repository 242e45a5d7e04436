#pragma once
// The render benchmarks' device: a fresh stand-in host and a 640 x 480 windowed device.

#include "engine/render/platform/platform.h"
#include "engine/render/platform/texture_formats.h"
#include "host/d3d9/d3d9_host.h"

#include <benchmark/benchmark.h>

// False, with the benchmark skipped, when the device cannot be created.
inline bool CreateBenchDevice(benchmark::State& state, cRIPlatformWDX9& platform)
{
    d3d9_host::ResetHost();
    c3DContextDesc context;
    context.name = "Bench";
    context.width = 640;
    context.height = 480;
    context.colourFormat = kFormatX8R8G8B8;
    context.windowed = 1;
    if (!platform.CreateDevice(context)) {
        state.SkipWithError("no device");
        return false;
    }
    return true;
}
