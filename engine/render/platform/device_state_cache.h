#pragma once
// cRIDeviceStateCache: the platform's mirror of what it has bound on the device. A bind sends
// its device call only when the request differs from the mirror. Bound objects are remembered
// by weak pointer, so a destroyed object drops out of the mirror by itself and a new object at
// its address is never taken for it. Render and sampler states are mirrored for the 41 tracked
// render states and the tracked sampler states of stages 0 to 15; the rest is always sent.
// Textures are mirrored for stages 0 to 15 and the four vertex texture samplers, and the
// vertex and pixel shaders by the shader variation that owns them.
// After device creation and every reset, ResetDeviceState reads the device's start values into
// the mirror and forgets every binding, so that the next bind of each stage and stream is sent.
// Unused streams get a small default vertex buffer, made on first use. Visualization thread
// only.

#include "engine/core/object/weak_ptr.h"
#include "host/d3d9/d3d9.h"

#include <cstdint>

class cRIViewport;

class cRIDeviceStateCache {
public:
    static constexpr int32_t kRenderStates = 256;
    static constexpr int32_t kStages = 16;
    static constexpr int32_t kVertexStages = 4;   // D3DVERTEXTEXTURESAMPLER0 to 3
    static constexpr int32_t kSamplerStates = 14;   // D3DSAMPLERSTATETYPE 1 to 13
    static constexpr int32_t kStreams = 16;
    static constexpr int32_t kColourTargets = 4;

    cRIDeviceStateCache() = default;
    ~cRIDeviceStateCache();
    cRIDeviceStateCache(const cRIDeviceStateCache&) = delete;
    cRIDeviceStateCache& operator=(const cRIDeviceStateCache&) = delete;

    // One of the 41 mirrored render states.
    static bool IsTracked(DWORD state);
    // Sampler states 1 to 10 and 11 to 13.
    static bool IsTrackedSampler(DWORD type);

    // Forgets every binding, reads every mirrored render and sampler state from the device, then
    // sets two-sided stencil and separate alpha blending on.
    void ResetDeviceState(IDirect3DDevice9* device);
    // Drops the default vertex buffer (before the device goes).
    void ReleaseDefaults();

    // Sends the state unless the mirror already holds that value.
    void SetRenderState(IDirect3DDevice9* device, DWORD state, DWORD value);
    // Stages 0 to 15 are mirrored; other samplers (vertex texture samplers) are always sent.
    void SetSamplerState(IDirect3DDevice9* device, DWORD stage, DWORD type, DWORD value);
    DWORD RenderState(DWORD state) const { return m_renderStates[state]; }

    // `object` is the engine object the device object belongs to (null for the default).
    // `stage` is 0 to 15 or D3DVERTEXTEXTURESAMPLER0 to 3.
    void SetTexture(IDirect3DDevice9* device, int32_t stage, cObject* object, IDirect3DBaseTexture9* texture);
    void SetVertexDeclaration(IDirect3DDevice9* device, cObject* object, IDirect3DVertexDeclaration9* declaration);
    // `variation` is the shader variation owning the shader (null for none).
    void SetVertexShader(IDirect3DDevice9* device, cObject* variation, IDirect3DVertexShader9* shader);
    void SetPixelShader(IDirect3DDevice9* device, cObject* variation, IDirect3DPixelShader9* shader);
    // A buffer living in a shared holder names the holder too.
    void SetStreamSource(IDirect3DDevice9* device, int32_t stream, cObject* buffer, cObject* holder,
                         IDirect3DVertexBuffer9* deviceBuffer, uint32_t offset, uint32_t stride, uint32_t frequency);
    // The default vertex buffer, stride 0, frequency 1.
    void SetDefaultStream(IDirect3DDevice9* device, int32_t stream);
    void SetIndices(IDirect3DDevice9* device, cObject* buffer, IDirect3DIndexBuffer9* deviceBuffer);
    // Null leaves the viewport as it is.
    void SetViewport(IDirect3DDevice9* device, cRIViewport* viewport);
    cRIViewport* Viewport() const;
    // Sent only while a viewport is set.
    void SetScissorRect(IDirect3DDevice9* device, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    // The mirrored scissor rectangle clamped into the viewport's (the device keeps its own).
    void ClampScissorToViewport();
    const uint32_t* ScissorRect() const { return m_scissor; }

    // Render targets by their engine objects; a null target sends a null surface. Compared by
    // identity only: the caller decides which surface a target draws into.
    void SetRenderTarget(IDirect3DDevice9* device, int32_t index, cObject* target, IDirect3DSurface9* surface);
    void SetDepthTarget(IDirect3DDevice9* device, cObject* target, IDirect3DSurface9* surface);
    cObject* RenderTarget(int32_t index) const { return m_colourTargets[index].Get(); }
    cObject* DepthTarget() const { return m_depthTarget.Get(); }

    // Unbind hooks, for the destructors of the objects concerned.
    // Every stage holding the texture gets the default texture.
    void UnbindTexture(IDirect3DDevice9* device, const cObject* texture);
    // A texture whose device texture was replaced in place: every stage holding it forgets the
    // binding, so that its next bind is sent with the new device texture.
    void ForgetTexture(const cObject* texture);
    // Every stream holding the buffer gets the default vertex buffer.
    void UnbindVertexBuffer(IDirect3DDevice9* device, const cObject* buffer);
    void UnbindIndexBuffer(IDirect3DDevice9* device, const cObject* buffer);
    void UnbindVertexDeclaration(IDirect3DDevice9* device, const cObject* declaration);
    // Either stage whose shader the variation owns gets no shader.
    void UnbindShaderVariation(IDirect3DDevice9* device, const cObject* variation);

    cObject* Texture(int32_t stage) const;
    cObject* StreamBuffer(int32_t stream) const { return m_streams[stream].buffer.Get(); }

private:
    // A slot bound by engine object; "default" (null bound) is told apart from "unknown".
    struct cBinding {
        cWPtr object;
        bool isDefault = false;
    };
    // The mirror slot of a sampler number, or -1 when it is not mirrored.
    static int32_t SlotOf(int32_t stage);
    // Points the slot at `object`; false when it already held it (nothing to send).
    static bool Rebind(cBinding& slot, cObject* object);
    struct cStream {
        cWPtr buffer;
        cWPtr holder;
        bool isDefault = false;
        uint32_t offset = 0xFFFFFFFFu;
        uint32_t stride = 0;
        uint32_t frequency = 1;
    };

    DWORD m_renderStates[kRenderStates] = {};
    DWORD m_samplerStates[kStages][kSamplerStates] = {};
    cBinding m_stages[kStages + kVertexStages];
    cBinding m_vertexShader;
    cBinding m_pixelShader;
    cWPtr m_declaration;
    bool m_declarationDefault = false;
    cStream m_streams[kStreams];
    cWPtr m_indexBuffer;
    bool m_indicesDefault = false;
    cWPtr m_colourTargets[kColourTargets];
    cWPtr m_depthTarget;
    cWPtr m_viewport;
    uint32_t m_scissor[4] = {};
    IDirect3DVertexBuffer9* m_defaultVertexBuffer = nullptr;   // counted
};
