/*
 * Hands out write-once ranges of a shared dynamic Direct3D 9 vertex or index buffer as a ring. The
 * base class keeps the capacity and the running position and chooses each range's offset and lock
 * flags. The subclasses own the device buffer and lock it through LockDevice. CreateDeviceBuffers
 * and ReleaseDeviceBuffers make and drop that buffer, and a lock without one returns null.
 */
#include "engine/render/platform/ri_shared_buffer.h"

#include "engine/render/platform/platform.h"
#include "engine/render/platform/texture_formats.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRISharedBuffer);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRISharedVertexBufferDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRISharedIndexBufferDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRISharedVertexBufferWDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRISharedIndexBufferWDX9);

namespace {

template <typename Buffer>
void* LockRange(Buffer* buffer, uint32_t offset, uint32_t size, DWORD flags)
{
    void* data = nullptr;
    // Null for a missing buffer or any result other than S_OK.
    if (buffer == nullptr || buffer->Lock(offset, size, &data, flags) != S_OK)
        return nullptr;
    return data;
}

template <typename Buffer>
void Drop(Buffer*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

}  // namespace

void* cRISharedBuffer::Lock(uint32_t size, uint32_t stride, uint32_t* offset)
{
    // A range larger than the whole buffer could not fit even after wrapping.
    if (size > m_capacity)
        return nullptr;
    uint64_t position = m_position;
    // Rounds the position up to a multiple of the stride in 64 bits: position 10 with stride 12
    // gives 12. A stride of 0 leaves it as it is.
    if (stride > 0)
        position = uint64_t(stride) * ((position + stride - 1) / stride);
    DWORD flags = D3DLOCK_NOOVERWRITE;
    // A range that would run past the end restarts at 0 with DISCARD: capacity 100, position 90,
    // size 20 locks bytes 0 to 19.
    if (position + size > m_capacity) {
        position = 0;
        flags = D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE;
    }
    void* data = LockDevice(uint32_t(position), size, flags);
    // On failure neither the offset nor the position changes.
    if (data == nullptr)
        return nullptr;
    *offset = uint32_t(position);
    // The next range starts right after this one, before any stride rounding.
    m_position = uint32_t(position + size);
    return data;
}

void cRISharedVertexBufferDX9::CreateDeviceBuffers()
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (m_buffer == nullptr && platform != nullptr)
        m_buffer = platform->CreateD3DVertexBuffer(kMemoryDynamic, Capacity());
}

void cRISharedVertexBufferDX9::ReleaseDeviceBuffers()
{
    Drop(m_buffer);
}

void cRISharedVertexBufferDX9::Unlock()
{
    if (m_buffer != nullptr)
        m_buffer->Unlock();
}

void* cRISharedVertexBufferDX9::LockDevice(uint32_t offset, uint32_t size, DWORD flags)
{
    return LockRange(m_buffer, offset, size, flags);
}

void cRISharedIndexBufferDX9::CreateDeviceBuffers()
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (m_buffer == nullptr && platform != nullptr)
        m_buffer = platform->CreateD3DIndexBuffer(kMemoryDynamic, 1, Capacity());
}

void cRISharedIndexBufferDX9::ReleaseDeviceBuffers()
{
    Drop(m_buffer);
}

void cRISharedIndexBufferDX9::Unlock()
{
    if (m_buffer != nullptr)
        m_buffer->Unlock();
}

void* cRISharedIndexBufferDX9::LockDevice(uint32_t offset, uint32_t size, DWORD flags)
{
    return LockRange(m_buffer, offset, size, flags);
}
