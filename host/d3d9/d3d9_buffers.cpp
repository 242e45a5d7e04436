// Vertex and index buffers, vertex declarations and shaders.
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_out_params.h"
#include "host/d3d9/d3d9_strict.h"

// m_bytes is sized to the requested length here, and both HostSize and the bounds in Lock follow
// from its size.
cD3D9Buffer::cD3D9Buffer(eD3D9Kind kind, std::shared_ptr<cD3D9DeviceCore> core, UINT length, DWORD usage,
                         DWORD pool)
    : IDirect3DResource9(kind, std::move(core), usage, pool), m_bytes(length) {}

// Records the call before taking the device mutex, so the call is journalled even when it then
// fails.
HRESULT cD3D9Buffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    m_core->Record(HostKind() == eD3D9Kind::VertexBuffer ? "VertexBuffer::Lock" : "IndexBuffer::Lock",
                   Arguments(this, offset, size, flags));
    std::lock_guard lock(m_core->mutex);
    if (data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *data = nullptr;
    // Size 0 means through the end. On a 100-byte buffer, Lock(40, 0) maps bytes 40 to 99, while
    // Lock(40, 80) ends at 120 and fails. The sum is taken in 64 bits so that offset plus size
    // cannot wrap.
    const uint64_t end = size == 0 ? m_bytes.size() : uint64_t(offset) + size;
    // BufferLockError judges the usage, the flags and whether the buffer is already locked; a true
    // answer from Refuse fails the call.
    if (offset > m_bytes.size() || end > m_bytes.size() ||
        m_core->Refuse(BufferLockError(HostUsage(), flags, m_locked))) {
        return D3DERR_INVALIDCALL;
    }
    // A single flag, not a count: a second Lock before Unlock goes to BufferLockError, and one
    // Unlock clears the flag.
    m_locked = true;
    *data = m_bytes.data() + offset;
    return S_OK;
}

HRESULT cD3D9Buffer::Unlock() {
    m_core->Record(HostKind() == eD3D9Kind::VertexBuffer ? "VertexBuffer::Unlock" : "IndexBuffer::Unlock",
                   Arguments(this));
    std::lock_guard lock(m_core->mutex);
    // Unlock without a matching Lock fails.
    if (!m_locked) {
        return D3DERR_INVALIDCALL;
    }
    m_locked = false;
    return S_OK;
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(std::shared_ptr<cD3D9DeviceCore> core, UINT length, DWORD usage,
                                               DWORD pool, DWORD fvf)
    : cD3D9Buffer(eD3D9Kind::VertexBuffer, std::move(core), length, usage, pool), m_fvf(fvf) {}

// Vertex buffers report the format D3DFMT_UNKNOWN and carry the FVF code given at creation.
HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, HostUsage(), HostPool(), HostSize(), m_fvf};
    return S_OK;
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(std::shared_ptr<cD3D9DeviceCore> core, UINT length, DWORD usage,
                                             D3DFORMAT format, DWORD pool)
    : cD3D9Buffer(eD3D9Kind::IndexBuffer, std::move(core), length, usage, pool), m_format(format) {}

// Index buffers report the index format given at creation; IndexSize in the device reads it as 4
// bytes per index for D3DFMT_INDEX32 and 2 otherwise.
HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, HostUsage(), HostPool(), HostSize()};
    return S_OK;
}

IDirect3DVertexDeclaration9::IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements)
    : cD3D9Object(eD3D9Kind::VertexDeclaration), m_elements(std::move(elements)) {}

// Declarations and shader byte code both go through CopyOutArray with their stored vector, so they
// follow the same rules for counting and copying.
HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    return CopyOutArray(m_elements, elements, count);
}

// The byte code is stored as given; nothing here parses it.
cD3D9Shader::cD3D9Shader(eD3D9Kind kind, std::vector<uint8_t> byteCode)
    : cD3D9Object(kind), m_byteCode(std::move(byteCode)) {}

// The untyped buffer is viewed as bytes so that the byte-code vector can feed the same
// CopyOutArray as the element arrays; the size counts bytes.
HRESULT cD3D9Shader::GetFunction(void* data, UINT* size) {
    return CopyOutArray(m_byteCode, static_cast<uint8_t*>(data), size);
}

IDirect3DVertexShader9::IDirect3DVertexShader9(std::vector<uint8_t> byteCode)
    : cD3D9Shader(eD3D9Kind::VertexShader, std::move(byteCode)) {}

IDirect3DPixelShader9::IDirect3DPixelShader9(std::vector<uint8_t> byteCode)
    : cD3D9Shader(eD3D9Kind::PixelShader, std::move(byteCode)) {}
