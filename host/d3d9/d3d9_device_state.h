#pragma once
// The device's state model: every render, sampler and texture-stage state with its documented
// default, bindings and shader constants. Get returns the last Set. Bindings are plain
// pointers: the device holds no reference, and a destroyed object is forgotten (Forget).

#include "host/d3d9/d3d9.h"

#include <array>

// Sampler slots: 0-15 pixel samplers, 16 the displacement-map sampler, 17-20 vertex samplers.
inline constexpr UINT kSamplerSlotCount = kPixelSamplerCount + 1 + kVertexSamplerCount;

struct cStreamBinding {
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    UINT frequency = 1;
};

struct cDeviceState {
    std::array<DWORD, kRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplerSlotCount> samplerStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStageCount> stageStates{};
    std::array<IDirect3DBaseTexture9*, kSamplerSlotCount> textures{};
    std::array<IDirect3DSurface9*, kRenderTargetCount> renderTargets{};
    IDirect3DSurface9* depthStencil = nullptr;
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    std::array<cStreamBinding, kStreamCount> streams{};
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    float vertexConstants[kVertexShaderConstantRegisters][4]{};
    float pixelConstants[kPixelShaderConstantRegisters][4]{};

    // Everything back to the defaults, render target 0 the back buffer, the viewport and the
    // scissor rectangle its whole size.
    void Reset(IDirect3DSurface9* backBuffer, UINT width, UINT height);
    // Clears every binding of that object.
    void Forget(const cD3D9Object* object);
};

// Slot of a sampler number (0-15, D3DDMAPSAMPLER, D3DVERTEXTEXTURESAMPLER0-3); -1 for none.
int SamplerSlot(DWORD sampler);
