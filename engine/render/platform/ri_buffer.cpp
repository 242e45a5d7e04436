/*
 * Render-side vertex and index buffers in their Direct3D 9 form. A buffer either locks its own
 * device buffer by element range, or takes a fresh range of the platform's shared dynamic buffer
 * on each lock. Construction takes references on the shared buffer, format and adopted device
 * buffer, and lists the object in the platform registry. Destruction leaves the registry and the
 * state mirror before dropping device buffers. Between those points, the platform's lost-device
 * handling calls ReleaseDeviceBuffers and then CreateDeviceBuffers, and each guards itself so that
 * repeated calls do no harm.
 */
#include "engine/render/platform/ri_buffer.h"

#include "engine/render/platform/platform.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/platform/vertex_format.h"

#include <algorithm>

// Registers the seven buffer classes with the object class system; none of them gets a factory.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIBuffer);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIVertexBuffer);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIIndexBuffer);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIVertexBufferDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIIndexBufferDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIVertexBufferWDX9);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIIndexBufferWDX9);

namespace {

// Releases and nulls the pointer, so a second call, such as the destructor's after
// ReleaseDeviceBuffers, does nothing.
template <typename Buffer>
void Drop(Buffer*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

// Drops a buffer's device buffer and its second copy.
template <typename Buffer>
void DropBoth(Buffer*& buffer, Buffer*& second)
{
    Drop(buffer);
    Drop(second);
}

// The byte range is first × elementSize for count × elementSize bytes. For example, 32-bit indices
// locked from 2 for 3 give offset 8 and size 12. A negative first or count returns null before the
// device is touched, as does any Lock result other than S_OK.
template <typename Buffer>
void* LockOwn(Buffer* buffer, uint32_t flags, int32_t first, int32_t count, uint32_t elementSize)
{
    void* data = nullptr;
    if (buffer == nullptr || first < 0 || count < 0 ||
        buffer->Lock(uint32_t(first) * elementSize, uint32_t(count) * elementSize, &data,
                     cRIBuffer::LockFlagsOf(flags)) != S_OK)
        return nullptr;
    return data;
}

// A shared range of count elements; its byte offset through `offset`.
void* LockShared(cRISharedBuffer* shared, int32_t count, uint32_t elementSize, uint32_t* offset)
{
    if (shared == nullptr || count < 0)
        return nullptr;
    // Passes the element size as the alignment. After 100 bytes have been taken, a 36-byte stride
    // places the next range at 108, the next multiple of 36.
    return shared->Lock(uint32_t(count) * elementSize, elementSize, offset);
}

// Ends the lock on the device buffer, or on the shared one for a shared dynamic buffer.
template <typename Buffer>
void UnlockOwnOrShared(Buffer* own, cRISharedBuffer* shared, bool sharedDynamic)
{
    if (!sharedDynamic) {
        if (own != nullptr)
            own->Unlock();
    } else if (shared != nullptr) {
        shared->Unlock();
    }
}

// With a platform running: makes the second copy that the usage asks for beside an adopted device
// buffer, and lists the owner in the platform's registry.
template <typename Owner, typename Buffer, typename MakeBuffer>
void RegisterWithPlatform(cRIObjectList<Owner> cRIDeviceObjectRegistry::*list, Owner* owner, const Buffer* adopted,
                          Buffer*& second, uint32_t usage, MakeBuffer makeBuffer)
{
    // Without a running platform the buffer is neither listed nor given a second copy.
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    // The second copy is made here only beside an adopted buffer. Without one, CreateDeviceBuffers
    // makes both later.
    if (adopted != nullptr && (usage & kBufferSecondCopy) != 0)
        second = makeBuffer(*platform);
    (platform->Registry().*list).Add(owner);
}

// Leaves the platform's registry list and drops the buffer from the device state mirror.
template <typename Owner>
void UnregisterFromPlatform(cRIObjectList<Owner> cRIDeviceObjectRegistry::*list, Owner* owner,
                            void (cRIDeviceStateCache::*unbind)(IDirect3DDevice9*, const cObject*))
{
    // Leaving the registry keeps a later reset from reaching this object. Unbinding keeps the
    // state mirror from naming it after it is gone.
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current()) {
        (platform->Registry().*list).Remove(owner);
        (platform->StateCache().*unbind)(platform->Device(), owner);
    }
}

}  // namespace

// Examples: 0x106 gives DISCARD and 6 gives NOOVERWRITE. Both 3 (3 & 6 is 2) and 0x100 alone give
// 0.
DWORD cRIBuffer::LockFlagsOf(uint32_t flags)
{
    if (flags == 1)
        return D3DLOCK_READONLY;
    if ((flags & 6) == 6)
        return (flags & 0x100) != 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    return 0;
}

cRIBuffer::cRIBuffer(int32_t count, uint32_t usage, cRISharedBuffer* shared)
    : m_count(count), m_usage(usage), m_shared(shared)
{
    // The reference taken here is given back in the destructor, so the shared buffer outlives
    // every buffer that draws ranges from it.
    if (m_shared != nullptr)
        m_shared->AddRef();
}

cRIBuffer::~cRIBuffer()
{
    if (m_shared != nullptr)
        m_shared->Release();
}

bool IsSharedDynamicUsage(uint32_t usage)
{
    // Usage 9 draws from the shared buffer; 9 | 0x20000 gets its own storage.
    return MemoryClassOf(usage) == kMemoryDynamic && (usage & kBufferOwnStorage) == 0;
}

uint32_t IndexSizeOf(int32_t indexFormat)
{
    // Format 1 gives 2 bytes and 2 gives 4; every other value, 0 included, gives 1.
    return indexFormat == 1 ? 2 : indexFormat == 2 ? 4 : 1;
}

bool cRIBuffer::IsSharedDynamic() const
{
    return IsSharedDynamicUsage(m_usage);
}

cRIVertexBuffer::cRIVertexBuffer(int32_t count, uint32_t usage, cRISharedBuffer* shared, cRIVertexFormat* format,
                                 const cRIUnpackValue* unpack, int32_t unpackCount)
    : cRIBuffer(count, usage, shared), m_format(format)
{
    if (m_format != nullptr)
        m_format->AddRef();
    // A null unpack array keeps none, and anything past 16 values is dropped.
    for (int32_t i = 0; unpack != nullptr && i < std::min(unpackCount, kMaxUnpackValues); ++i)
        m_unpack.PushBack(unpack[i]);
}

cRIVertexBuffer::~cRIVertexBuffer()
{
    if (m_format != nullptr)
        m_format->Release();
}

uint32_t cRIVertexBuffer::GetMemoryUsage(cObjectSet* visited, uint32_t flags) const
{
    // Adds 8 bytes for each reserved unpack slot (two floats) plus a fixed 16.
    return cRIBuffer::GetMemoryUsage(visited, flags) + 8 * uint32_t(m_unpack.Capacity()) + 16;
}

uint32_t cRIVertexBuffer::Stride() const
{
    // A buffer without a format has stride 0, so its locks and sizes come out empty.
    return m_format != nullptr ? m_format->Stride() : 0;
}

cRIIndexBuffer::cRIIndexBuffer(int32_t count, uint32_t usage, cRISharedBuffer* shared, int32_t indexFormat)
    : cRIBuffer(count, usage, shared), m_indexFormat(indexFormat)
{
}

uint32_t cRIIndexBuffer::GetMemoryUsage(cObjectSet* visited, uint32_t flags) const
{
    // A negative count counts as zero. For example, 100 16-bit indices add 200 bytes.
    return cRIBuffer::GetMemoryUsage(visited, flags) + IndexSize() * uint32_t(std::max(m_count, 0));
}

uint32_t cRIIndexBuffer::IndexSize() const
{
    return IndexSizeOf(m_indexFormat);
}

cRIVertexBufferDX9::cRIVertexBufferDX9(IDirect3DVertexBuffer9* device, int32_t count, uint32_t usage,
                                       cRISharedBuffer* shared, cRIVertexFormat* format,
                                       const cRIUnpackValue* unpack, int32_t unpackCount)
    : cRIVertexBuffer(count, usage, shared, format, unpack, unpackCount), m_buffer(device)
{
    if (m_buffer != nullptr)
        m_buffer->AddRef();
    // The lambda reads the constructor's own arguments by reference. This holds because
    // RegisterWithPlatform calls it before the constructor returns. Stride() is already valid
    // here, since the base constructor has set the format.
    RegisterWithPlatform(&cRIDeviceObjectRegistry::vertexBuffers, this, m_buffer, m_second, usage,
                         [&](cRIPlatformWDX9& platform) {
                             return platform.CreateD3DVertexBuffer(usage, uint32_t(count) * Stride());
                         });
}

cRIVertexBufferDX9::~cRIVertexBufferDX9()
{
    // Leaves the registry before dropping the buffers, so nothing in the platform still lists this
    // object while its device buffers go.
    UnregisterFromPlatform(&cRIDeviceObjectRegistry::vertexBuffers, this, &cRIDeviceStateCache::UnbindVertexBuffer);
    DropBoth(m_buffer, m_second);
}

void* cRIVertexBufferDX9::Lock(uint32_t flags, int32_t first, int32_t count)
{
    // A shared dynamic buffer has no own storage; its lock records where its range landed in
    // m_rangeOffset.
    if (!IsSharedDynamic())
        return LockOwn(m_buffer, flags, first, count, Stride());
    return LockShared(m_shared, count, Stride(), &m_rangeOffset);
}

void cRIVertexBufferDX9::Unlock()
{
    UnlockOwnOrShared(m_buffer, m_shared, IsSharedDynamic());
}

void cRIVertexBufferDX9::CreateDeviceBuffers()
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    // The early returns make this repeatable. An existing buffer is kept, and without a format the
    // size is unknown. A shared dynamic buffer owns no storage.
    if (m_buffer != nullptr || m_format == nullptr || IsSharedDynamic() || platform == nullptr)
        return;
    const uint32_t size = uint32_t(m_count) * Stride();
    m_buffer = platform->CreateD3DVertexBuffer(m_usage, size);
    // The second copy is made only if still missing, so a kept second copy is not replaced.
    if ((m_usage & kBufferSecondCopy) != 0 && m_second == nullptr)
        m_second = platform->CreateD3DVertexBuffer(m_usage, size);
}

void cRIVertexBufferDX9::ReleaseDeviceBuffers()
{
    // Bit 0x4 decides. Usage 15 (managed) keeps its buffers across a device reset; usage 3
    // (default pool) drops both and has them made again.
    if ((m_usage & kBufferKeepOnRelease) == 0)
        DropBoth(m_buffer, m_second);
}

cRIIndexBufferDX9::cRIIndexBufferDX9(IDirect3DIndexBuffer9* device, int32_t count, uint32_t usage,
                                     cRISharedBuffer* shared, int32_t indexFormat)
    : cRIIndexBuffer(count, usage, shared, indexFormat), m_buffer(device)
{
    if (m_buffer != nullptr)
        m_buffer->AddRef();
    RegisterWithPlatform(&cRIDeviceObjectRegistry::indexBuffers, this, m_buffer, m_second, usage,
                         [&](cRIPlatformWDX9& platform) {
                             return platform.CreateD3DIndexBuffer(usage, indexFormat, uint32_t(count) * IndexSize());
                         });
}

cRIIndexBufferDX9::~cRIIndexBufferDX9()
{
    UnregisterFromPlatform(&cRIDeviceObjectRegistry::indexBuffers, this, &cRIDeviceStateCache::UnbindIndexBuffer);
    DropBoth(m_buffer, m_second);
}

void* cRIIndexBufferDX9::Lock(uint32_t flags, int32_t first, int32_t count)
{
    if (!IsSharedDynamic())
        return LockOwn(m_buffer, flags, first, count, IndexSize());
    uint32_t offset = 0;
    // A range's byte offset becomes its first index. Byte 200 of 16-bit indices gives start 100. A
    // failed lock leaves the previous start.
    void* data = LockShared(m_shared, count, IndexSize(), &offset);
    if (data != nullptr)
        m_rangeStart = offset / IndexSize();
    return data;
}

void cRIIndexBufferDX9::Unlock()
{
    UnlockOwnOrShared(m_buffer, m_shared, IsSharedDynamic());
}

void cRIIndexBufferDX9::CreateDeviceBuffers()
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    // Index format 0 gets no device buffer; the other guards match the vertex form.
    if (m_buffer != nullptr || m_indexFormat == 0 || platform == nullptr)
        return;
    const uint32_t size = uint32_t(m_count) * IndexSize();
    m_buffer = platform->CreateD3DIndexBuffer(m_usage, m_indexFormat, size);
    if ((m_usage & kBufferSecondCopy) != 0 && m_second == nullptr)
        m_second = platform->CreateD3DIndexBuffer(m_usage, m_indexFormat, size);
}

void cRIIndexBufferDX9::ReleaseDeviceBuffers()
{
    if ((m_usage & kBufferKeepOnRelease) == 0)
        DropBoth(m_buffer, m_second);
}
