// The device's Set and Get calls over the state model.
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_out_params.h"
#include "host/d3d9/d3d9_strict.h"

#include <cstring>

// Record runs before the range check, so even a refused call is recorded. The value itself is
// never checked and is stored as given.
HRESULT IDirect3DDevice9::SetRenderState(DWORD state, DWORD value) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetRenderState", Arguments(state, value));
    if (state >= kRenderStateCount) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.renderStates[state] = value;
    return S_OK;
}

// Get calls are not recorded. Taking the same mutex serializes them with Sets made on other
// threads.
HRESULT IDirect3DDevice9::GetRenderState(DWORD state, DWORD* value) {
    std::lock_guard lock(m_core->mutex);
    if (state >= kRenderStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_core->state.renderStates[state];
    return S_OK;
}

// Type 0 is refused, as is any type at or past kSamplerStateCount, so index 0 of each slot's array
// is never written by this call.
HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, DWORD type, DWORD value) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetSamplerState", Arguments(sampler, type, value));
    // SamplerSlot accepts pixel, displacement-map and vertex sampler numbers; any other number
    // gives -1 and fails below.
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || type == 0 || type >= kSamplerStateCount) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.samplerStates[slot][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, DWORD type, DWORD* value) {
    std::lock_guard lock(m_core->mutex);
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || type == 0 || type >= kSamplerStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_core->state.samplerStates[slot][type];
    return S_OK;
}

// Both the stage and the type are range-checked, and type 0 is refused as for samplers.
HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetTextureStageState", Arguments(stage, type, value));
    if (stage >= kTextureStageCount || type == 0 || type >= kTextureStageStateCount) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.stageStates[stage][type] = value;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) {
    std::lock_guard lock(m_core->mutex);
    if (stage >= kTextureStageCount || type == 0 || type >= kTextureStageStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = m_core->state.stageStates[stage][type];
    return S_OK;
}

// A null texture is accepted and simply empties the slot.
HRESULT IDirect3DDevice9::SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetTexture", Arguments(sampler, texture));
    const int slot = SamplerSlot(sampler);
    if (slot < 0) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.textures[slot] = texture;
    return S_OK;
}

// An out-of-range sampler fails before HandOut, which produces the result for both a bound and an
// empty slot.
HRESULT IDirect3DDevice9::GetTexture(DWORD sampler, IDirect3DBaseTexture9** texture) {
    std::lock_guard lock(m_core->mutex);
    const int slot = SamplerSlot(sampler);
    if (slot < 0) {
        return D3DERR_INVALIDCALL;
    }
    return HandOut(m_core->state.textures[slot], texture);
}

// Render target 0 can't be set to null, because its size is read just below. Indices above 0 may
// be null and leave the viewport and scissor alone.
HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetRenderTarget", Arguments(index, surface));
    if (index >= kRenderTargetCount || (index == 0 && surface == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.renderTargets[index] = surface;
    if (index == 0) {
        // The surface is non-null here because of the check above. Binding a 640 by 480 target 0
        // resets the viewport to {0, 0, 640, 480, 0, 1} and the scissor to {0, 0, 640, 480},
        // discarding any earlier SetViewport or SetScissorRect.
        const cD3D9Level& level = surface->HostLevel();
        m_core->state.viewport = {0, 0, level.width, level.height, 0.0f, 1.0f};
        m_core->state.scissor = {0, 0, LONG(level.width), LONG(level.height)};
    }
    return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    std::lock_guard lock(m_core->mutex);
    if (index >= kRenderTargetCount) {
        return D3DERR_INVALIDCALL;
    }
    return HandOut(m_core->state.renderTargets[index], surface);
}

// Null is accepted and unbinds the depth surface; the tests show a stencil clear is then refused.
HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetDepthStencilSurface", Arguments(surface));
    m_core->state.depthStencil = surface;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    std::lock_guard lock(m_core->mutex);
    return HandOut(m_core->state.depthStencil, surface);
}

// The viewport is copied whole, with no check against the render target's size or the depth range.
HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetViewport", Arguments(viewport));
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.viewport = *viewport;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) {
    std::lock_guard lock(m_core->mutex);
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *viewport = m_core->state.viewport;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetScissorRect", Arguments(rect));
    if (rect == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.scissor = *rect;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) {
    std::lock_guard lock(m_core->mutex);
    if (rect == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *rect = m_core->state.scissor;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetVertexDeclaration", Arguments(declaration));
    m_core->state.declaration = declaration;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    std::lock_guard lock(m_core->mutex);
    return HandOut(m_core->state.declaration, declaration);
}

// Only the buffer, offset and stride change. The frequency is left alone, so SetStreamSource and
// SetStreamSourceFreq never reset each other.
HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetStreamSource", Arguments(stream, buffer, offset, stride));
    if (stream >= kStreamCount) {
        return D3DERR_INVALIDCALL;
    }
    cStreamBinding& binding = m_core->state.streams[stream];
    binding.buffer = buffer;
    binding.offset = offset;
    binding.stride = stride;
    return S_OK;
}

// The offset and stride are written before HandOut runs, so they are filled even when the result
// comes from HandOut.
HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
    std::lock_guard lock(m_core->mutex);
    if (stream >= kStreamCount || offset == nullptr || stride == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const cStreamBinding& binding = m_core->state.streams[stream];
    *offset = binding.offset;
    *stride = binding.stride;
    return HandOut(binding.buffer, buffer);
}

// The frequency is stored as given, with no check; each stream starts at 1 after Reset.
HRESULT IDirect3DDevice9::SetStreamSourceFreq(UINT stream, UINT frequency) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetStreamSourceFreq", Arguments(stream, frequency));
    if (stream >= kStreamCount) {
        return D3DERR_INVALIDCALL;
    }
    m_core->state.streams[stream].frequency = frequency;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetStreamSourceFreq(UINT stream, UINT* frequency) {
    std::lock_guard lock(m_core->mutex);
    if (stream >= kStreamCount || frequency == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *frequency = m_core->state.streams[stream].frequency;
    return S_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetIndices", Arguments(buffer));
    m_core->state.indices = buffer;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** buffer) {
    std::lock_guard lock(m_core->mutex);
    return HandOut(m_core->state.indices, buffer);
}

// As with the other object bindings, null is accepted and unbinds.
HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetVertexShader", Arguments(shader));
    m_core->state.vertexShader = shader;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetVertexShader(IDirect3DVertexShader9** shader) {
    std::lock_guard lock(m_core->mutex);
    return HandOut(m_core->state.vertexShader, shader);
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetPixelShader", Arguments(shader));
    m_core->state.pixelShader = shader;
    return S_OK;
}

HRESULT IDirect3DDevice9::GetPixelShader(IDirect3DPixelShader9** shader) {
    std::lock_guard lock(m_core->mutex);
    return HandOut(m_core->state.pixelShader, shader);
}

namespace {

// Copies constants into or out of a register file; a range beyond it always fails.
HRESULT CopyConstants(cD3D9DeviceCore& core, float (*registers)[4], UINT registerCount, UINT start, float* to,
                      const float* from, UINT count) {
    // A range that runs past registerCount is refused. The tests show the refusal happens even on
    // a device without the debug bit, though only a strict device lists it as an error. For
    // example, with 256 vertex registers, start 255 and count 2 fails, while start 254 and count 2
    // passes.
    if (const char* error = ConstantRangeError(start, count, registerCount)) {
        core.RefuseAlways(error);
        return D3DERR_INVALIDCALL;
    }
    // A zero count passes once the range check is done and copies nothing.
    if (count == 0) {
        return S_OK;
    }
    // The callers pass exactly one of from and to: from means a write into the registers, and to
    // means a read out of them.
    if (from != nullptr) {
        // Each register holds four floats, so a count of 2 copies 32 bytes starting at
        // registers[start].
        std::memcpy(registers[start], from, size_t(count) * 4 * sizeof(float));
        return S_OK;
    }
    if (to != nullptr) {
        std::memcpy(to, registers[start], size_t(count) * 4 * sizeof(float));
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

}  // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetVertexShaderConstantF", Arguments(start, static_cast<const void*>(data), count));
    // The null check comes after Record, so a null pointer is still recorded but never reaches
    // CopyConstants.
    if (data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return CopyConstants(*m_core, m_core->state.vertexConstants, kVertexShaderConstantRegisters, start, nullptr, data,
                         count);
}

// This read is not recorded, and it goes through the same range check as the write.
HRESULT IDirect3DDevice9::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
    std::lock_guard lock(m_core->mutex);
    if (data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return CopyConstants(*m_core, m_core->state.vertexConstants, kVertexShaderConstantRegisters, start, data, nullptr,
                         count);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("SetPixelShaderConstantF", Arguments(start, static_cast<const void*>(data), count));
    if (data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // There are fewer pixel registers than vertex ones; the tests show start 223 with count 2 is
    // refused.
    return CopyConstants(*m_core, m_core->state.pixelConstants, kPixelShaderConstantRegisters, start, nullptr, data,
                         count);
}

HRESULT IDirect3DDevice9::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
    std::lock_guard lock(m_core->mutex);
    if (data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return CopyConstants(*m_core, m_core->state.pixelConstants, kPixelShaderConstantRegisters, start, data, nullptr,
                         count);
}
