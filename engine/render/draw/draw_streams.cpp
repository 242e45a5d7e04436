/*
 * Binds vertex streams and index buffers for the draws through the platform's state cache. A
 * buffer inside a shared holder binds the holder's device buffer at the buffer's range position;
 * any other buffer binds its own device buffer at zero. Streams a draw leaves unused are reset to
 * the default buffer.
 */
#include "engine/render/draw/draw_streams.h"

#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_shared_buffer.h"
#include "engine/render/platform/vertex_format.h"

void BindVertexStream(cRIPlatformWDX9& platform, int32_t stream, cRIVertexBuffer* buffer, uint32_t stride,
                      uint32_t frequency, uint32_t offset)
{
    auto* own = static_cast<cRIVertexBufferDX9*>(buffer);
    auto* holder = static_cast<cRISharedVertexBufferDX9*>(own->Shared());
    IDirect3DVertexBuffer9* device = holder != nullptr ? holder->DeviceBuffer() : own->DeviceBuffer();
    // For example, a range offset of 256 plus an `offset` of 16 binds the holder's buffer at byte
    // 272.
    const uint32_t base = holder != nullptr ? own->RangeOffset() : 0;
    platform.StateCache().SetStreamSource(platform.Device(), stream, own, holder, device, base + offset, stride,
                                          frequency);
}

void BindDefaultStreams(cRIPlatformWDX9& platform, int32_t from)
{
    // Runs up to kStreams - 1; a `from` at or past kStreams does nothing.
    for (int32_t i = from; i < cRIDeviceStateCache::kStreams; ++i)
        platform.StateCache().SetDefaultStream(platform.Device(), i);
}

uint32_t StreamStride(const cRIVertexDeclaration* declaration, int32_t stream, const cRIVertexBuffer& buffer)
{
    // A null declaration, a stream index past its count or a stream without an entry falls back to
    // the buffer's own stride.
    if (declaration != nullptr && stream < declaration->StreamCount() && declaration->Stream(stream) != nullptr)
        return declaration->Stream(stream)->Stride();
    return buffer.Stride();
}

uint32_t BindIndices(cRIPlatformWDX9& platform, cRIIndexBuffer* indices)
{
    auto* own = static_cast<cRIIndexBufferDX9*>(indices);
    auto* holder = static_cast<cRISharedIndexBufferDX9*>(own->Shared());
    platform.StateCache().SetIndices(platform.Device(), own,
                                     holder != nullptr ? holder->DeviceBuffer() : own->DeviceBuffer());
    // Callers add this range start to their first index; a buffer without a holder starts at 0.
    return holder != nullptr ? own->RangeStart() : 0;
}
