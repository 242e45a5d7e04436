/*
 * Creates vertex and index buffer objects for the platform. Each call rejects a negative count,
 * then, under the platform lock, either creates a device buffer sized count times the element size
 * or, for shared dynamic usage, gives the object the registry's shared buffer instead. The object
 * is built in memory pool 5, the local device-buffer reference is dropped after construction, and
 * the caller receives the object with one reference added.
 */
#include "engine/core/memory/memory_pools.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/vertex_format.h"

cRIVertexBufferWDX9* cRIPlatformWDX9::CreateVertexBuffer(const cRIVertexBufferDesc& desc)
{
    if (desc.count < 0)
        return nullptr;
    EnterCriticalSection(&m_lock);
    const bool shared = IsSharedDynamicUsage(desc.usage);
    IDirect3DVertexBuffer9* device = nullptr;
    // A vertex buffer with no format has no stride, so it gets no device buffer of its own.
    if (!shared && desc.format != nullptr)
        device = CreateD3DVertexBuffer(desc.usage, uint32_t(desc.count) * desc.format->Stride());
    SetCurrentPoolIndex(5);
    cRIVertexBufferWDX9* buffer =
        new (5) cRIVertexBufferWDX9(device, desc.count, desc.usage, shared ? m_registry.sharedVertexBuffer : nullptr,
                                    desc.format, desc.unpack, desc.unpackCount);
    LeaveCriticalSection(&m_lock);
    if (device != nullptr)
        device->Release();
    if (buffer != nullptr)
        buffer->AddRef();
    return buffer;
}

cRIIndexBufferWDX9* cRIPlatformWDX9::CreateIndexBuffer(const cRIIndexBufferDesc& desc)
{
    if (desc.count < 0)
        return nullptr;
    EnterCriticalSection(&m_lock);
    const bool shared = IsSharedDynamicUsage(desc.usage);
    IDirect3DIndexBuffer9* device = nullptr;
    if (!shared)
        device = CreateD3DIndexBuffer(desc.usage, desc.indexFormat, uint32_t(desc.count) * IndexSizeOf(desc.indexFormat));
    SetCurrentPoolIndex(5);
    cRIIndexBufferWDX9* buffer = new (5) cRIIndexBufferWDX9(
        device, desc.count, desc.usage, shared ? m_registry.sharedIndexBuffer : nullptr, desc.indexFormat);
    LeaveCriticalSection(&m_lock);
    if (device != nullptr)
        device->Release();
    if (buffer != nullptr)
        buffer->AddRef();
    return buffer;
}
