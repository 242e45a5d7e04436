/*
 * Shares binary and text buffer-data I/O between the vertex and index kinds, reaching the buffer
 * only through the cBufferDataAccess function table. For a text load, cBufferTextLoad holds one
 * lock from Begin, moves its cursor by one element per Advance, and unlocks at the last element or
 * at End. The two free functions handle the binary run: a 32-bit count, then the elements, read or
 * written under a single lock.
 */
#include "engine/scene/geometry/buffer_data_io.h"

#include "engine/scene/geometry/byte_stage.h"

void cBufferTextLoad::Begin(const cBufferDataAccess& access, cObject* owner, int32_t count, uint32_t lockMode)
{
    // Closes any earlier load first, so two locks never overlap and a new Begin always starts from
    // a clean state.
    End(access);
    // A count of zero or less, or a failed allocation, leaves no load open; Cursor then returns
    // null, and later entries are dropped.
    if (count <= 0 || !access.allocate(owner, count))
        return;
    m_cursor = access.lock(owner, lockMode, 0, count);
    if (m_cursor == nullptr)
        return;
    m_loading = owner;
    m_read = 0;
    m_expected = count;
}

uint8_t* cBufferTextLoad::Cursor(const cObject* owner) const
{
    // Entries that arrive for any other object get null, so they cannot write into this buffer.
    return owner != nullptr && m_loading.Get() == owner ? m_cursor : nullptr;
}

void cBufferTextLoad::Advance(const cBufferDataAccess& access, uint32_t elementBytes)
{
    m_cursor += elementBytes;
    // For a count of 2, the second Advance raises m_read to 2 ≥ 2 and unlocks the buffer.
    if (++m_read >= m_expected)
        End(access);
}

void cBufferTextLoad::End(const cBufferDataAccess& access)
{
    // The weak pointer yields null once the buffer is gone, so a destroyed buffer is never
    // unlocked.
    if (cObject* owner = m_loading.Get())
        access.unlock(owner);
    m_loading = nullptr;
    m_cursor = nullptr;
    m_read = 0;
    m_expected = 0;
}

bool WriteBufferElements(const cBufferDataAccess& access, const cObject* owner, cStream& stream, int32_t count,
                         const std::function<bool(const uint8_t* elements)>& writeElements)
{
    // A negative count is written as 0, and nothing further is written.
    if (!stream.WriteU32(static_cast<uint32_t>(count < 0 ? 0 : count)))
        return false;
    if (count <= 0)
        return true;
    cObject* buffer = const_cast<cObject*>(owner);
    const uint8_t* elements = access.lock(buffer, kBufferLockRead, 0, count);
    if (elements == nullptr)
        return false;
    const bool written = writeElements(elements);
    // The buffer is unlocked whether or not writeElements succeeded.
    access.unlock(buffer);
    return written;
}

bool ReadBufferElements(const cBufferDataAccess& access, cObject* owner, cStream& stream, uint32_t count,
                        uint32_t elementBytes, const std::function<void(uint8_t* elements)>& toMemoryForm)
{
    // allocate and lock take int32_t, so larger counts cannot be passed on.
    if (count > INT32_MAX)
        return false;
    // The product is taken in 64 bits: 0x0CCCCCCD x 20 is 0x100000004, which would wrap to 4 in 32
    // bits.
    const uint64_t bytes = uint64_t{count} * elementBytes;
    const int64_t left = stream.GetBytesLeft();
    if (bytes > INT32_MAX || (left >= 0 && bytes > static_cast<uint64_t>(left)))
        return false;
    // A stream that cannot tell its length is read first, so that its bytes bound the buffer.
    cByteStage staged;
    if (left < 0 && !staged.Fill(stream, bytes))
        return false;
    // Allocation happens only after every size check has passed.
    if (!access.allocate(owner, static_cast<int32_t>(count)))
        return false;
    if (count == 0)
        return true;
    uint8_t* elements = access.lock(owner, kBufferLockWriteOnce, 0, static_cast<int32_t>(count));
    if (elements == nullptr)
        return false;
    // A sized stream is read straight into the locked bytes; toMemoryForm runs only on a complete
    // read, and the unlock follows in either case.
    const bool complete = left < 0 ? staged.CopyTo(elements) : stream.Read(bytes, elements) == bytes;
    if (complete)
        toMemoryForm(elements);
    access.unlock(owner);
    return complete;
}
