#pragma once
// Direct3D-9-shaped stand-in: a headless device that keeps real memory behind every resource,
// a full state model (Get returns the last Set), and records every call (d3d9_journal.h) so
// tests can assert what the renderer asked. Nothing is drawn.
//
// Objects are reference counted: creation hands out one reference, Release at zero destroys.
// The device holds no reference to what is bound: a destroyed object drops out of every binding.
// Calls are serialised by the device's mutex. Only the device's owner thread (the creating one,
// see d3d9_host::SetDeviceThread) may call it; calls from other threads are flagged, except
// Present, TestCooperativeLevel and what runs under a d3d9_host::cDeviceLoan.
// Checks of the debug runtime (Direct3DCreate9 with D3D_SDK_DEBUG_BIT) are in d3d9_strict.h.

#include "host/d3d9/d3d9_lazy_bytes.h"
#include "host/d3d9/d3d9_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

enum class eD3D9Kind : int {
    Direct3D, Device, Texture, CubeTexture, VolumeTexture, Surface, VertexBuffer, IndexBuffer,
    VertexDeclaration, VertexShader, PixelShader, Query, SwapChain, D3DXBuffer, ConstantTable, Font,
    Volume,  // a level of a volume texture, counted on its texture
    Count
};

struct cD3D9DeviceCore;
struct cD3D9Level;

class cD3D9Object {
public:
    // A level of a texture counts on its texture: AddRef and Release reach the texture.
    virtual ULONG AddRef();
    virtual ULONG Release();
    eD3D9Kind HostKind() const { return m_kind; }
    // Unique per object and never reused; 0 names no object.
    uint32_t HostId() const { return m_id; }
    ULONG HostReferences() const { return m_references; }

    cD3D9Object(const cD3D9Object&) = delete;
    cD3D9Object& operator=(const cD3D9Object&) = delete;
    virtual ~cD3D9Object();

protected:
    // A counted object is one of d3d9_host::LiveObjects of its kind while it lives.
    cD3D9Object(eD3D9Kind kind, bool counted = true);

private:
    std::atomic<ULONG> m_references{1};
    eD3D9Kind m_kind;
    uint32_t m_id;
    bool m_counted;
};

// A device resource: the device it belongs to, its pool and usage.
class IDirect3DResource9 : public cD3D9Object {
public:
    DWORD HostPool() const { return m_pool; }
    DWORD HostUsage() const { return m_usage; }

protected:
    IDirect3DResource9(eD3D9Kind kind, std::shared_ptr<cD3D9DeviceCore> core, DWORD usage, DWORD pool,
                       bool counted = true);
    ~IDirect3DResource9() override;
    std::shared_ptr<cD3D9DeviceCore> m_core;

private:
    DWORD m_usage;
    DWORD m_pool;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    // A render target or depth-stencil surface of its own.
    IDirect3DSurface9(std::shared_ptr<cD3D9DeviceCore> core, std::unique_ptr<cD3D9Level> level, DWORD usage,
                      DWORD pool, DWORD multiSample, DWORD quality);
    // A level of a texture (or a cube face's level), counted on the texture.
    IDirect3DSurface9(std::shared_ptr<cD3D9DeviceCore> core, cD3D9Level* level, cD3D9Object* container,
                      DWORD usage, DWORD pool);
    ~IDirect3DSurface9() override;
    ULONG AddRef() override;
    ULONG Release() override;
    cD3D9Level& HostLevel() { return *m_level; }

private:
    std::unique_ptr<cD3D9Level> m_ownLevel;
    cD3D9Level* m_level;
    cD3D9Object* m_container;
    DWORD m_multiSample = 0;
    DWORD m_quality = 0;
};

// A level of a volume texture, counted on the texture.
class IDirect3DVolume9 : public cD3D9Object {
public:
    HRESULT GetDesc(D3DVOLUME_DESC* desc);
    HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
    HRESULT UnlockBox();

    IDirect3DVolume9(std::shared_ptr<cD3D9DeviceCore> core, cD3D9Level* level, cD3D9Object* container,
                     DWORD usage, DWORD pool);
    ULONG AddRef() override;
    ULONG Release() override;

private:
    std::shared_ptr<cD3D9DeviceCore> m_core;
    cD3D9Level* m_level;
    cD3D9Object* m_container;
    DWORD m_usage;
    DWORD m_pool;
};

// Two-dimensional, cube and volume textures share their level storage: level i of face f is
// HostLevel(f * level count + i).
class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    DWORD GetType() const;  // D3DRTYPE_TEXTURE, D3DRTYPE_CUBETEXTURE or D3DRTYPE_VOLUMETEXTURE
    DWORD GetLevelCount() const { return m_levelCount; }
    cD3D9Level* HostLevel(UINT face, UINT level);

protected:
    IDirect3DBaseTexture9(eD3D9Kind kind, std::shared_ptr<cD3D9DeviceCore> core, std::vector<cD3D9Level> levels,
                          UINT levelCount, DWORD usage, DWORD pool);
    ~IDirect3DBaseTexture9() override;
    std::vector<cD3D9Level> m_levels;
    UINT m_levelCount;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    IDirect3DTexture9(std::shared_ptr<cD3D9DeviceCore> core, std::vector<cD3D9Level> levels, DWORD usage, DWORD pool);
    ~IDirect3DTexture9() override;

private:
    std::vector<std::unique_ptr<IDirect3DSurface9>> m_surfaces;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    HRESULT GetCubeMapSurface(DWORD face, UINT level, IDirect3DSurface9** surface);
    HRESULT LockRect(DWORD face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(DWORD face, UINT level);

    IDirect3DCubeTexture9(std::shared_ptr<cD3D9DeviceCore> core, std::vector<cD3D9Level> levels, DWORD usage,
                          DWORD pool);
    ~IDirect3DCubeTexture9() override;

private:
    std::vector<std::unique_ptr<IDirect3DSurface9>> m_surfaces;
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
public:
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc);
    HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume);
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
    HRESULT UnlockBox(UINT level);

    IDirect3DVolumeTexture9(std::shared_ptr<cD3D9DeviceCore> core, std::vector<cD3D9Level> levels, DWORD usage,
                            DWORD pool);
    ~IDirect3DVolumeTexture9() override;

private:
    std::vector<std::unique_ptr<IDirect3DVolume9>> m_volumes;
};

// Vertex and index buffers: bytes, a format (index buffers) and one lock at a time.
class cD3D9Buffer : public IDirect3DResource9 {
public:
    // Size 0 locks from the offset to the end; a range beyond the buffer fails.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    UINT HostSize() const { return UINT(m_bytes.size()); }
    const uint8_t* HostBytes() const { return m_bytes.data(); }

protected:
    cD3D9Buffer(eD3D9Kind kind, std::shared_ptr<cD3D9DeviceCore> core, UINT length, DWORD usage, DWORD pool);
    cD3D9LazyBytes m_bytes;
    bool m_locked = false;
};

class IDirect3DVertexBuffer9 : public cD3D9Buffer {
public:
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc);
    IDirect3DVertexBuffer9(std::shared_ptr<cD3D9DeviceCore> core, UINT length, DWORD usage, DWORD pool, DWORD fvf);

private:
    DWORD m_fvf;
};

class IDirect3DIndexBuffer9 : public cD3D9Buffer {
public:
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc);
    D3DFORMAT HostFormat() const { return m_format; }
    IDirect3DIndexBuffer9(std::shared_ptr<cD3D9DeviceCore> core, UINT length, DWORD usage, D3DFORMAT format,
                          DWORD pool);

private:
    D3DFORMAT m_format;
};

class IDirect3DVertexDeclaration9 : public cD3D9Object {
public:
    // The elements with the end marker; count includes it.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count);
    const std::vector<D3DVERTEXELEMENT9>& HostElements() const { return m_elements; }
    explicit IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements);

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

// Byte code kept as created; see shader_bytecode.h for the container.
class cD3D9Shader : public cD3D9Object {
public:
    HRESULT GetFunction(void* data, UINT* size);
    const std::vector<uint8_t>& HostByteCode() const { return m_byteCode; }

protected:
    cD3D9Shader(eD3D9Kind kind, std::vector<uint8_t> byteCode);

private:
    std::vector<uint8_t> m_byteCode;
};

class IDirect3DVertexShader9 : public cD3D9Shader {
public:
    explicit IDirect3DVertexShader9(std::vector<uint8_t> byteCode);
};

class IDirect3DPixelShader9 : public cD3D9Shader {
public:
    explicit IDirect3DPixelShader9(std::vector<uint8_t> byteCode);
};

// Occlusion query: its answer follows d3d9_host::ScriptQueries.
class IDirect3DQuery9 : public cD3D9Object {
public:
    DWORD GetType() const { return D3DQUERYTYPE_OCCLUSION; }
    DWORD GetDataSize() const { return sizeof(DWORD); }
    HRESULT Issue(DWORD flags);
    // S_OK with the pixel count, S_FALSE while pending, D3DERR_DEVICELOST on a lost device.
    HRESULT GetData(void* data, DWORD size, DWORD flags);

    explicit IDirect3DQuery9(std::shared_ptr<cD3D9DeviceCore> core);
    ~IDirect3DQuery9() override;

private:
    std::shared_ptr<cD3D9DeviceCore> m_core;
    bool m_ended = false;
    int m_pendingPolls = 0;
    DWORD m_answer = 0;
};

class IDirect3DSwapChain9 : public cD3D9Object {
public:
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion, DWORD flags);
    HRESULT GetBackBuffer(UINT index, DWORD type, IDirect3DSurface9** surface);
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* parameters);

    // The device's own swap chain (implicit) is not listed by the strict Reset check.
    IDirect3DSwapChain9(std::shared_ptr<cD3D9DeviceCore> core, const D3DPRESENT_PARAMETERS& parameters,
                        bool implicit);
    ~IDirect3DSwapChain9() override;
    bool HostImplicit() const { return m_implicit; }
    IDirect3DSurface9* HostBackBuffer() const { return m_backBuffer; }

private:
    std::shared_ptr<cD3D9DeviceCore> m_core;
    D3DPRESENT_PARAMETERS m_parameters;
    IDirect3DSurface9* m_backBuffer;
    bool m_implicit;
};

class IDirect3DDevice9 : public cD3D9Object {
public:
    // Device life.
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, DWORD colour, float z, DWORD stencil);
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp);
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp);
    HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain);
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain9** swapChain);
    HRESULT GetBackBuffer(UINT swapChain, UINT index, DWORD type, IDirect3DSurface9** surface);

    // Resources; a failure leaves the out pointer null. The shared handle must be null.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, DWORD pool,
                          IDirect3DTexture9** texture, HANDLE* shared);
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, DWORD pool,
                              IDirect3DCubeTexture9** texture, HANDLE* shared);
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                DWORD pool, IDirect3DVolumeTexture9** texture, HANDLE* shared);
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, DWORD multiSample, DWORD quality,
                               BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared);
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, DWORD multiSample, DWORD quality,
                                      BOOL discard, IDirect3DSurface9** surface, HANDLE* shared);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, DWORD pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, DWORD pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);
    // The byte code must lie in a live D3DX buffer (its size bounds the read) and carry the
    // matching version token.
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader);
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader);
    HRESULT CreateQuery(DWORD type, IDirect3DQuery9** query);
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, DWORD filter);

    // State.
    HRESULT SetRenderState(DWORD state, DWORD value);
    HRESULT GetRenderState(DWORD state, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, DWORD type, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, DWORD type, DWORD* value);
    HRESULT SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture);
    HRESULT GetTexture(DWORD sampler, IDirect3DBaseTexture9** texture);
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);
    HRESULT SetScissorRect(const RECT* rect);
    HRESULT GetScissorRect(RECT* rect);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride);
    HRESULT SetStreamSourceFreq(UINT stream, UINT frequency);
    HRESULT GetStreamSourceFreq(UINT stream, UINT* frequency);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer);
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader);
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader);
    // Registers 0-255 (vertex) and 0-223 (pixel); a range beyond them fails.
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count);
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count);
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count);
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count);

    // Drawing: recorded with a snapshot of the state (d3d9_journal.h).
    HRESULT DrawPrimitive(DWORD type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(DWORD type, int baseVertex, UINT minIndex, UINT vertexCount, UINT startIndex,
                                 UINT primitiveCount);

    IDirect3DDevice9(bool strict, const D3DPRESENT_PARAMETERS& parameters);
    ~IDirect3DDevice9() override;
    cD3D9DeviceCore& HostCore() { return *m_core; }

private:
    std::shared_ptr<cD3D9DeviceCore> m_core;
};

class IDirect3D9 : public cD3D9Object {
public:
    UINT GetAdapterCount();
    HMONITOR GetAdapterMonitor(UINT adapter);
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format);
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode);
    // D3D_OK when the device can make a resource of that format (the vendor codes INTZ, DF16 and
    // ATOC as d3d9_host::SetFormatSupported says), D3DERR_NOTAVAILABLE otherwise.
    HRESULT CheckDeviceFormat(UINT adapter, DWORD deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              DWORD resourceType, D3DFORMAT checkFormat);
    HRESULT GetDeviceCaps(UINT adapter, DWORD deviceType, D3DCAPS9* caps);
    HRESULT CreateDevice(UINT adapter, DWORD deviceType, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

    explicit IDirect3D9(bool strict);

private:
    bool m_strict;
};

// SDK version 32, optionally with D3D_SDK_DEBUG_BIT for the strict checks; null for another version.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
