/*
 * Implements the common buffer base and the index buffer: a CPU copy from pool 5, the bookkeeping
 * for locks, and the commands sent to the render queue. Create allocates the copy and queues the
 * twin. Lock records a range and returns a pointer into the copy. Unlock sends a write lock's
 * range through Send, which either queues an upload from half 0 or, for halved buffers, queues an
 * update that points at the half just written and then switches halves. While a current queue
 * exists, freeing the copy and destroying the buffer go through queued commands; otherwise both
 * happen at once.
 */
#include "engine/scene/buffers/three_d_buffer.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/render/queue/rc3d_to_ri.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DResource);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DBuffer);
BRISOLT_REGISTER_CLASS(c3DIndexBuffer);

namespace {

constexpr uint32_t kCopySlack = 16;

}  // namespace

c3DBuffer::c3DBuffer(uint32_t usage, int32_t count) : m_count(count), m_usage(usage) {}

c3DBuffer::~c3DBuffer()
{
    // With a queue and a cell, both the copy and the cell go to one queued destroy, behind any
    // command that may still read them; otherwise they are released here.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr) {
        EnqueueDestroyBuffer(*queue, m_copy, m_cell);
    } else {
        FreeToPool(m_copy);
        ReleaseTwinAndFreeCell(m_cell);
    }
}

void c3DBuffer::MakeCell()
{
    if (m_cell == nullptr)
        m_cell = AllocateHandleCell();
}

void c3DBuffer::FreeCpuCopy()
{
    if (m_copy == nullptr)
        return;
    // With a queue, the copy is freed by a queued command that is given a null cell.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr)
        EnqueueDestroyBuffer(*queue, m_copy, nullptr);
    else
        FreeToPool(m_copy);
    m_copy = nullptr;
}

void c3DBuffer::ReplaceCpuCopy(int32_t elements)
{
    FreeCpuCopy();
    // A negative count leaves no copy, so every later Lock returns null.
    if (elements < 0)
        return;
    // Example: 6 two-byte indices take 6 * 2 + 16 = 28 bytes.
    m_copy = static_cast<uint8_t*>(AllocFromPool(5, std::size_t(elements) * ElementSize() + kCopySlack));
}

const uint8_t* c3DBuffer::HalfData(uint32_t half, int32_t element) const
{
    // The halves are m_count elements apart: with 8 vertices of 16 bytes, element 0 of half 1 sits
    // at byte 8 * 16 = 128.
    return m_copy + (std::size_t(half) * uint32_t(m_count) + uint32_t(element)) * ElementSize();
}

cBufferDataAccess c3DBuffer::DataAccess()
{
    // Four callbacks, in order: read the count; set the count and recreate, which succeeds only if
    // a copy now exists; lock; and unlock with the locked count.
    return {
        [](const cObject* buffer) { return static_cast<const c3DBuffer*>(buffer)->m_count; },
        [](cObject* object, int32_t count) {
            auto* buffer = static_cast<c3DBuffer*>(object);
            buffer->m_count = count;
            buffer->Create();
            return buffer->m_copy != nullptr;
        },
        [](cObject* buffer, uint32_t mode, int32_t first, int32_t count) {
            return static_cast<c3DBuffer*>(buffer)->Lock(mode, first, count);
        },
        [](cObject* buffer) { static_cast<c3DBuffer*>(buffer)->Unlock(0); },
    };
}

uint8_t* c3DBuffer::Lock(uint32_t flags, int32_t first, int32_t count)
{
    // With 6 elements, first 7, or first 2 with count 5, fails; first 6 with count 0 passes with
    // an empty range.
    if (m_copy == nullptr || first < 0 || first > m_count || count < 0 || count > m_count - first)
        return nullptr;
    // Count 0 means to the end: Lock(flags, 4, 0) on 6 elements records count 2.
    m_lock = {flags, first, count == 0 ? m_count - first : count};
    // Halved buffers hand out the half that is written next; other buffers always use half 0.
    return const_cast<uint8_t*>(HalfData(HasHalves() ? m_half : 0, first));
}

void c3DBuffer::Unlock(int32_t count)
{
    const cRIBufferRange lock = m_lock;
    // The lock is cleared before any return, so an Unlock after a refused Lock sees first -1 and
    // sends nothing.
    m_lock = {0, -1, 0};
    if ((lock.flags & kBufferLockWrite) == 0 || m_copy == nullptr || lock.first < 0)
        return;
    cRIBufferRange range = lock;
    // An override count must fit after the first element; otherwise the locked count is kept.
    if (count > 0 && count <= m_count - lock.first)
        range.count = count;
    // This range feeds LastLock and the vertex buffer's Resubmit, and it is recorded even when no
    // queue exists.
    m_last = range;
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        Send(*queue, range);
    // The copy is freed only after Send has queued its command, so the free comes behind the
    // command that reads the copy.
    if ((range.flags & kBufferLockFreeCopy) != 0)
        FreeCpuCopy();
}

void c3DBuffer::Send(cRC3DToRI& queue, const cRIBufferRange& range)
{
    if (!HasHalves()) {
        EnqueueUploadBuffer(queue, m_cell, HalfData(0, range.first), ElementSize(), range);
        return;
    }
    // The byte size is count times the element size; the pointer stays valid because the next
    // write goes to the other half.
    EnqueueUpdateVertexBuffer(queue, m_cell, HalfData(m_half, range.first), uint32_t(range.count) * ElementSize(),
                              range);
    m_half ^= 1;
}

void c3DBuffer::ReleaseRenderBuffer()
{
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueReleaseDeviceBuffer(*queue, m_cell);
}

void c3DIndexBuffer::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Format", &c3DIndexBuffer::m_indexFormat);
    declare.Add<cPropertyIndexBufferData>("ElementCount", DataAccess(), [](const cObject* buffer) {
        return static_cast<const c3DIndexBuffer*>(buffer)->m_indexFormat;
    });
}

c3DIndexBuffer::c3DIndexBuffer() : c3DBuffer(15, 0) {}

c3DIndexBuffer::c3DIndexBuffer(const c3DIndexBufferDesc& desc)
    : c3DBuffer(desc.usage, desc.count), m_indexFormat(desc.indexFormat)
{
}

void c3DIndexBuffer::SetupProperties(int flag)
{
    c3DBuffer::SetupProperties(flag);
    MakeCell();
    // A format of 0 skips Create here; the data property's allocate callback runs Create later.
    if (m_indexFormat != 0)
        Create();
}

void c3DIndexBuffer::Create()
{
    // Only a usage with bit 4 or bit 8 set gets a fresh copy.
    if ((m_usage & kBufferUsageCpuCopy) != 0)
        ReplaceCpuCopy(m_count);
    // The twin is described first, then its device buffer is created.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && RenderCell() != nullptr) {
        EnqueueCreateIndexBuffer(*queue, RenderCell(), m_usage, m_count, m_indexFormat);
        EnqueueCreateDeviceBuffer(*queue, RenderCell());
    }
}
