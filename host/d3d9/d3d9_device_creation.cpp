// The device's creation of resources, swap chains, declarations, shaders and queries.
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_strict.h"
#include "host/d3d9/d3dx9_buffer_registry.h"
#include "host/d3d9/shader_bytecode.h"

namespace {

// 256 << 20 is 268,435,456 bytes; a vertex or index buffer length of zero or above it is refused.
constexpr UINT kMaxBufferBytes = 256u << 20;
// Bounds how far CreateVertexDeclaration scans for the end marker: at most 65 reads, the marker
// included, so an unterminated array is read no further than that.
constexpr size_t kMaxDeclarationElements = 65;  // with the end marker

// Starts a creation: clears the out pointer; false when the call must fail.
template <typename T>
bool BeginCreation(eD3D9Kind kind, T** out, HANDLE* shared, HRESULT* result) {
    // Both checks run before the out pointer is touched, so a null out pointer or any shared
    // handle fails with the caller's pointer left as it was.
    if (out == nullptr || shared != nullptr) {
        *result = D3DERR_INVALIDCALL;
        return false;
    }
    *out = nullptr;
    if (d3d9_host::CreationFails(kind)) {
        *result = D3DERR_OUTOFVIDEOMEMORY;
        return false;
    }
    return true;
}

bool IsDepthFormat(D3DFORMAT format) {
    cD3D9FormatLayout layout;
    // A format DescribeFormat does not know counts as not a depth format.
    return DescribeFormat(format, &layout) && layout.depth;
}
}  // namespace

HRESULT IDirect3DDevice9::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters,
                                                    IDirect3DSwapChain9** swapChain) {
    // Each creator journals under the device lock before any check, so refused calls appear in the
    // journal too.
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateAdditionalSwapChain", Arguments(static_cast<const D3DPRESENT_PARAMETERS*>(parameters)));
    HRESULT result = S_OK;
    // Swap chains take no shared handle, so nullptr is passed and only the out pointer is checked.
    if (!BeginCreation(eD3D9Kind::SwapChain, swapChain, nullptr, &result)) {
        return result;
    }
    // Checked after BeginCreation, so a null parameter block still leaves the out pointer null.
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *swapChain = new IDirect3DSwapChain9(m_core, *parameters, false);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        DWORD pool, IDirect3DTexture9** texture, HANDLE* shared) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateTexture", Arguments(width, height, levels, usage, format, pool));
    HRESULT result = S_OK;
    std::vector<cD3D9Level> chain;
    if (!BeginCreation(eD3D9Kind::Texture, texture, shared, &result)) {
        return result;
    }
    // Any chain MakeMipChain cannot build fails the call with the out pointer already null.
    if (!MakeMipChain(format, width, height, 1, levels, &chain)) {
        return D3DERR_INVALIDCALL;
    }
    *texture = new IDirect3DTexture9(m_core, std::move(chain), usage, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, DWORD pool,
                                            IDirect3DCubeTexture9** texture, HANDLE* shared) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateCubeTexture", Arguments(edge, levels, usage, format, pool));
    HRESULT result = S_OK;
    std::vector<cD3D9Level> chain;
    if (!BeginCreation(eD3D9Kind::CubeTexture, texture, shared, &result)) {
        return result;
    }
    if (!MakeMipChain(format, edge, edge, 1, levels, &chain)) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<cD3D9Level> faces;
    // The chain is repeated once per face, face-major: edge 4 with one level gives six entries,
    // and with three levels all three of face 0 come before those of face 1.
    for (DWORD face = 0; face < D3DCUBEMAP_FACE_COUNT; ++face) {
        faces.insert(faces.end(), chain.begin(), chain.end());
    }
    *texture = new IDirect3DCubeTexture9(m_core, std::move(faces), usage, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                              D3DFORMAT format, DWORD pool, IDirect3DVolumeTexture9** texture,
                                              HANDLE* shared) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateVolumeTexture", Arguments(width, height, depth, levels, usage, format, pool));
    HRESULT result = S_OK;
    std::vector<cD3D9Level> chain;
    if (!BeginCreation(eD3D9Kind::VolumeTexture, texture, shared, &result)) {
        return result;
    }
    if (!MakeMipChain(format, width, height, depth, levels, &chain)) {
        return D3DERR_INVALIDCALL;
    }
    *texture = new IDirect3DVolumeTexture9(m_core, std::move(chain), usage, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, DWORD multiSample,
                                             DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                                             HANDLE* shared) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateRenderTarget", Arguments(width, height, format, multiSample, quality, lockable));
    HRESULT result = S_OK;
    if (!BeginCreation(eD3D9Kind::Surface, surface, shared, &result)) {
        return result;
    }
    auto level = std::make_unique<cD3D9Level>();
    // Render targets refuse depth formats, the mirror of CreateDepthStencilSurface below, so the
    // level is built only for a non-depth format.
    if (IsDepthFormat(format) || !MakeLevel(format, width, height, 1, level.get())) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new IDirect3DSurface9(m_core, std::move(level), D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample,
                                     quality);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, DWORD multiSample,
                                                    DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                                    HANDLE* shared) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateDepthStencilSurface", Arguments(width, height, format, multiSample, quality, discard));
    HRESULT result = S_OK;
    if (!BeginCreation(eD3D9Kind::Surface, surface, shared, &result)) {
        return result;
    }
    auto level = std::make_unique<cD3D9Level>();
    // Only depth formats are taken here.
    if (!IsDepthFormat(format) || !MakeLevel(format, width, height, 1, level.get())) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new IDirect3DSurface9(m_core, std::move(level), D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample,
                                     quality);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, DWORD pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateVertexBuffer", Arguments(length, usage, fvf, pool));
    HRESULT result = S_OK;
    if (!BeginCreation(eD3D9Kind::VertexBuffer, buffer, shared, &result)) {
        return result;
    }
    // Zero and anything above kMaxBufferBytes fail; exactly 268,435,456 is allowed.
    if (length == 0 || length > kMaxBufferBytes) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new IDirect3DVertexBuffer9(m_core, length, usage, pool, fvf);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, DWORD pool,
                                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateIndexBuffer", Arguments(length, usage, format, pool));
    HRESULT result = S_OK;
    if (!BeginCreation(eD3D9Kind::IndexBuffer, buffer, shared, &result)) {
        return result;
    }
    // Index buffers take only the 16- and 32-bit index formats.
    if (length == 0 || length > kMaxBufferBytes || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new IDirect3DIndexBuffer9(m_core, length, usage, format, pool);
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateVertexDeclaration", Arguments(static_cast<const void*>(elements)));
    HRESULT result = S_OK;
    // Declarations, shaders and queries have no shared handle, so nullptr makes BeginCreation
    // check only the out pointer.
    if (!BeginCreation(eD3D9Kind::VertexDeclaration, declaration, nullptr, &result)) {
        return result;
    }
    if (elements == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<D3DVERTEXELEMENT9> list;
    // Each element is copied before its Stream is tested, so the end marker is kept as the list's
    // last entry; with no marker among the first 65 elements the call fails.
    for (size_t i = 0; i < kMaxDeclarationElements; ++i) {
        list.push_back(elements[i]);
        if (elements[i].Stream == kDeclarationEndStream) {
            *declaration = new IDirect3DVertexDeclaration9(std::move(list));
            return S_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

namespace {

// The byte code of a creation, bounded by the D3DX buffer it lies in; false when unsound.
bool ReadShaderByteCode(cD3D9DeviceCore& core, const DWORD* function, bool vertexShader,
                        std::vector<uint8_t>* byteCode) {
    const uint8_t* start = nullptr;
    size_t available = 0;
    cShaderByteCode parsed{};
    // FindD3DXBufferRange gives where the byte code starts and how many bytes of its buffer
    // remain, which bounds the parse; a pointer it cannot place in a D3DX buffer fails here.
    if (!FindD3DXBufferRange(function, &start, &available) || !ParseShaderByteCode(start, available, &parsed)) {
        // RefuseAlways lists the error only in strict mode, but the creation fails either way.
        core.RefuseAlways(vertexShader ? "CreateVertexShader: no sound byte code in a D3DX buffer"
                                       : "CreatePixelShader: no sound byte code in a D3DX buffer");
        return false;
    }
    // A null error means the version matches the shader kind asked for.
    if (const char* error = ShaderKindError(vertexShader, parsed.version)) {
        core.RefuseAlways(error);
        return false;
    }
    // Only parsed.byteCount bytes are copied, not the rest of the buffer.
    byteCode->assign(start, start + parsed.byteCount);
    return true;
}

}  // namespace

HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateVertexShader", Arguments(static_cast<const void*>(function)));
    HRESULT result = S_OK;
    std::vector<uint8_t> byteCode;
    if (!BeginCreation(eD3D9Kind::VertexShader, shader, nullptr, &result)) {
        return result;
    }
    // ReadShaderByteCode lists its own errors; the device only turns its false into
    // D3DERR_INVALIDCALL.
    if (!ReadShaderByteCode(*m_core, function, true, &byteCode)) {
        return D3DERR_INVALIDCALL;
    }
    *shader = new IDirect3DVertexShader9(std::move(byteCode));
    return S_OK;
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreatePixelShader", Arguments(static_cast<const void*>(function)));
    HRESULT result = S_OK;
    std::vector<uint8_t> byteCode;
    if (!BeginCreation(eD3D9Kind::PixelShader, shader, nullptr, &result)) {
        return result;
    }
    if (!ReadShaderByteCode(*m_core, function, false, &byteCode)) {
        return D3DERR_INVALIDCALL;
    }
    *shader = new IDirect3DPixelShader9(std::move(byteCode));
    return S_OK;
}

HRESULT IDirect3DDevice9::CreateQuery(DWORD type, IDirect3DQuery9** query) {
    std::lock_guard lock(m_core->mutex);
    m_core->Record("CreateQuery", Arguments(type));
    // The type is checked before the out pointer, so an unsupported type fails even as a probe.
    if (type != D3DQUERYTYPE_OCCLUSION) {
        return D3DERR_NOTAVAILABLE;
    }
    if (query == nullptr) {
        return S_OK;  // asks only whether the type is supported
    }
    // A probe returns before BeginCreation, so an injected query failure does not affect it.
    HRESULT result = S_OK;
    if (!BeginCreation(eD3D9Kind::Query, query, nullptr, &result)) {
        return result;
    }
    *query = new IDirect3DQuery9(m_core);
    return S_OK;
}
