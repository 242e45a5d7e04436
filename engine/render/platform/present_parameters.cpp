/*
 * Builds the Direct3D 9 presentation parameters from a context description. Size, back-buffer
 * format and count, multisampling, window and windowed switch are copied across, and the discard
 * swap effect is always chosen.
 */
#include "engine/render/platform/present_parameters.h"

#include "engine/render/platform/texture_formats.h"

D3DPRESENT_PARAMETERS PresentParametersOf(const c3DContextDesc& desc)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = UINT(desc.width);
    parameters.BackBufferHeight = UINT(desc.height);
    parameters.BackBufferFormat = D3DFormatOf(desc.colourFormat);
    parameters.BackBufferCount = UINT(desc.backBufferCount);
    parameters.MultiSampleType = DWORD(desc.multiSampleType);
    parameters.MultiSampleQuality = DWORD(desc.multiSampleQuality);
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = desc.window;
    parameters.Windowed = desc.windowed;
    return parameters;
}
