/*
 * Fills the device state model with its starting values and keeps its pointer bindings current.
 * Reset first replaces the whole state with a default-constructed value, then writes the render,
 * sampler and texture-stage defaults, and sizes render target 0, the viewport and the scissor to
 * the back buffer. Forget clears each pointer binding that equals a given object. SamplerSlot
 * folds the three sampler number ranges into one contiguous slot index, used by both the
 * sampler-state and texture arrays.
 */
#include "host/d3d9/d3d9_device_state.h"

#include <bit>

namespace {

// Reinterprets the float's bits as a DWORD, because float render states share the DWORD array with
// the integer ones; FloatBits(1.0f) is 0x3F800000, the value the tests read back for
// D3DRS_POINTSIZE.
DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

void SetRenderStateDefaults(std::array<DWORD, kRenderStateCount>& states) {
    // Zeroes every state first, so any state missing from the table below starts at 0.
    states.fill(0);
    struct Default {
        DWORD state;
        DWORD value;
    };
    const Default defaults[] = {
        {D3DRS_ZENABLE, 0},  // no automatic depth buffer is ever made
        {D3DRS_FILLMODE, 3},              {D3DRS_SHADEMODE, 2},
        {D3DRS_ZWRITEENABLE, 1},          {D3DRS_LASTPIXEL, 1},
        {D3DRS_SRCBLEND, 2},              {D3DRS_DESTBLEND, 1},
        {D3DRS_CULLMODE, 3},              {D3DRS_ZFUNC, 4},
        {D3DRS_ALPHAFUNC, 8},             {D3DRS_FOGEND, FloatBits(1.0f)},
        {D3DRS_FOGDENSITY, FloatBits(1.0f)},
        {D3DRS_STENCILFAIL, 1},           {D3DRS_STENCILZFAIL, 1},
        {D3DRS_STENCILPASS, 1},           {D3DRS_STENCILFUNC, 8},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},  {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_CLIPPING, 1},              {D3DRS_LIGHTING, 1},
        {D3DRS_COLORVERTEX, 1},           {D3DRS_LOCALVIEWER, 1},
        {D3DRS_DIFFUSEMATERIALSOURCE, 1}, {D3DRS_SPECULARMATERIALSOURCE, 2},
        {D3DRS_POINTSIZE, FloatBits(1.0f)}, {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
        {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, 1},  {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
        {D3DRS_DEBUGMONITORTOKEN, 0xFFFFFFFF},
        {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
        {D3DRS_COLORWRITEENABLE, 0xF},    {D3DRS_BLENDOP, 1},
        {D3DRS_POSITIONDEGREE, 3},        {D3DRS_NORMALDEGREE, 1},
        {D3DRS_MINTESSELLATIONLEVEL, FloatBits(1.0f)}, {D3DRS_MAXTESSELLATIONLEVEL, FloatBits(1.0f)},
        {D3DRS_ADAPTIVETESS_Z, FloatBits(1.0f)},
        {D3DRS_CCW_STENCILFAIL, 1},       {D3DRS_CCW_STENCILZFAIL, 1},
        {D3DRS_CCW_STENCILPASS, 1},       {D3DRS_CCW_STENCILFUNC, 8},
        {D3DRS_COLORWRITEENABLE1, 0xF},   {D3DRS_COLORWRITEENABLE2, 0xF},
        {D3DRS_COLORWRITEENABLE3, 0xF},   {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
        {D3DRS_SRCBLENDALPHA, 2},         {D3DRS_DESTBLENDALPHA, 1},
        {D3DRS_BLENDOPALPHA, 1},
    };
    for (const Default& entry : defaults) {
        // Each state constant is used directly as the array index, so every listed state must be
        // below kRenderStateCount.
        states[entry.state] = entry.value;
    }
}

void SetSamplerDefaults(std::array<DWORD, kSamplerStateCount>& states) {
    // As with render states, anything not set below stays 0.
    states.fill(0);
    states[D3DSAMP_ADDRESSU] = 1;  // wrap
    states[D3DSAMP_ADDRESSV] = 1;
    states[D3DSAMP_ADDRESSW] = 1;
    states[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    states[D3DSAMP_MAXANISOTROPY] = 1;
}

// Only stage 0 gets a working color and alpha operation, and every later stage starts disabled.
// Each stage's texture coordinate index equals its own number, so stage 2 reads coordinate set 2.
void SetStageDefaults(DWORD stage, std::array<DWORD, kTextureStageStateCount>& states) {
    constexpr DWORD kDisable = 1, kSelectArg1 = 2, kModulate = 4, kCurrent = 1, kTexture = 2;
    states.fill(0);
    states[D3DTSS_COLOROP] = stage == 0 ? kModulate : kDisable;
    states[D3DTSS_COLORARG1] = kTexture;
    states[D3DTSS_COLORARG2] = kCurrent;
    states[D3DTSS_ALPHAOP] = stage == 0 ? kSelectArg1 : kDisable;
    states[D3DTSS_ALPHAARG1] = kTexture;
    states[D3DTSS_ALPHAARG2] = kCurrent;
    states[D3DTSS_TEXCOORDINDEX] = stage;
    states[D3DTSS_COLORARG0] = kCurrent;
    states[D3DTSS_ALPHAARG0] = kCurrent;
    states[D3DTSS_RESULTARG] = kCurrent;
}

}  // namespace

void cDeviceState::Reset(IDirect3DSurface9* backBuffer, UINT width, UINT height) {
    *this = cDeviceState{};
    SetRenderStateDefaults(renderStates);
    for (auto& sampler : samplerStates) {
        SetSamplerDefaults(sampler);
    }
    // The stage number is passed so SetStageDefaults can tell stage 0 apart and set TEXCOORDINDEX.
    for (DWORD stage = 0; stage < kTextureStageCount; ++stage) {
        SetStageDefaults(stage, stageStates[stage]);
    }
    // Only render target 0 is bound; the others stay null from the reset above.
    renderTargets[0] = backBuffer;
    viewport = {0, 0, width, height, 0.0f, 1.0f};
    // The scissor takes LONG coordinates, hence the casts. It covers the whole target, so a 320 by
    // 200 back buffer gives {0, 0, 320, 200}.
    scissor = {0, 0, LONG(width), LONG(height)};
}

// Compares by address only, so an object bound in several places, such as a texture in two sampler
// slots, is cleared from each of them. Nothing is released here.
void cDeviceState::Forget(const cD3D9Object* object) {
    for (auto& texture : textures) {
        if (texture == object) {
            texture = nullptr;
        }
    }
    for (auto& target : renderTargets) {
        if (target == object) {
            target = nullptr;
        }
    }
    if (depthStencil == object) {
        depthStencil = nullptr;
    }
    if (declaration == object) {
        declaration = nullptr;
    }
    for (auto& stream : streams) {
        if (stream.buffer == object) {
            stream.buffer = nullptr;
        }
    }
    if (indices == object) {
        indices = nullptr;
    }
    if (vertexShader == object) {
        vertexShader = nullptr;
    }
    if (pixelShader == object) {
        pixelShader = nullptr;
    }
}

// Maps 0-15 to themselves, D3DDMAPSAMPLER to kPixelSamplerCount, and D3DVERTEXTEXTURESAMPLER0 + n
// to kPixelSamplerCount + 1 + n. With the 16 pixel samplers the header lists,
// D3DVERTEXTEXTURESAMPLER0 + 1 becomes slot 18.
int SamplerSlot(DWORD sampler) {
    if (sampler < kPixelSamplerCount) {
        return int(sampler);
    }
    if (sampler == D3DDMAPSAMPLER) {
        return int(kPixelSamplerCount);
    }
    if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + kVertexSamplerCount) {
        return int(kPixelSamplerCount + 1 + (sampler - D3DVERTEXTEXTURESAMPLER0));
    }
    // Any other number falls through here, such as 16, which the tests show is refused. Each
    // caller turns -1 into D3DERR_INVALIDCALL.
    return -1;
}
