/*
 * Serves an index buffer's elements to the property system as integers. It reaches the buffer only
 * through the cBufferDataAccess table and asks the index-format callback for the width on every
 * call. Text loading is a sequence: Reserve begins a write through m_text, then each
 * InsertFromString stores one index at its cursor and advances it by one width, ignoring the index
 * argument. Binary reading takes a 32-bit count, lets ReadBufferElements fill the buffer with raw
 * file bytes, then byte-swaps each index into memory order. Writing emits each index through the
 * stream's sized writers.
 */
#include "engine/scene/geometry/geometry_properties.h"

#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyIndexBufferData);

namespace {

constexpr int32_t kIndexFormat8 = 0;
constexpr int32_t kIndexFormat32 = 2;

// Reads through memcpy, so the pointer needs no alignment; 8- and 16-bit indices are
// zero-extended.
int32_t IndexAt(const uint8_t* at, uint32_t bytes)
{
    if (bytes == 1)
        return *at;
    if (bytes == 4) {
        int32_t value;
        std::memcpy(&value, at, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

// The value is truncated to the width: 70000 stored as 16 bits becomes 4464.
void StoreIndex(uint8_t* at, uint32_t bytes, int32_t value)
{
    if (bytes == 1) {
        *at = static_cast<uint8_t>(value);
    } else if (bytes == 4) {
        std::memcpy(at, &value, 4);
    } else {
        const auto half = static_cast<uint16_t>(value);
        std::memcpy(at, &half, 2);
    }
}

// Memory form to big-endian file form and back.
void SwapIndices(uint8_t* indices, uint32_t count, uint32_t bytes)
{
    for (uint32_t i = 0; i < count; ++i) {
        // The 64-bit product keeps a large i times four from wrapping 32 bits.
        uint8_t* at = indices + uint64_t{i} * bytes;
        std::reverse(at, at + bytes);
    }
}

}  // namespace

cPropertyIndexBufferData::cPropertyIndexBufferData(const char* name, cBufferDataAccess access,
                                                   int32_t (*indexFormat)(const cObject* buffer))
    : cProperty(name), m_access(access), m_indexFormat(indexFormat)
{
    SetFlags(kPropertyElements);
}

uint32_t cPropertyIndexBufferData::IndexBytes(const cObject* owner) const
{
    // Format 0 gives 1 byte and 2 gives 4; any other value, 1 included, gives 2 bytes.
    switch (m_indexFormat(owner)) {
    case kIndexFormat8: return 1;
    case kIndexFormat32: return 4;
    default: return 2;
    }
}

int32_t cPropertyIndexBufferData::GetCount(const cObject* owner) const
{
    return m_access.count(owner);
}

int32_t cPropertyIndexBufferData::GetCapacity(const cObject* owner) const
{
    return m_access.count(owner);
}

void cPropertyIndexBufferData::Reserve(cObject* owner, int32_t count) const
{
    m_text.Begin(m_access, owner, count, kBufferLockWriteIndices);
}

void cPropertyIndexBufferData::InsertFromString(cObject* owner, int32_t, const cStringW& text) const
{
    uint8_t* cursor = m_text.Cursor(owner);
    // Without a cursor from m_text, the text is dropped.
    if (cursor == nullptr)
        return;
    const uint32_t bytes = IndexBytes(owner);
    StoreIndex(cursor, bytes, IntFromText(text));
    m_text.Advance(m_access, bytes);
}

cStringW cPropertyIndexBufferData::ToString(const cObject* owner, int32_t index) const
{
    cStringW text;
    // Out-of-range indices give an empty string without locking anything.
    if (index < 0 || index >= m_access.count(owner))
        return text;
    cObject* buffer = const_cast<cObject*>(owner);
    // Only one element is locked, and the unlock follows only a successful lock.
    if (const uint8_t* at = m_access.lock(buffer, kBufferLockRead, index, 1)) {
        const int32_t value = IndexAt(at, IndexBytes(owner));
        IntsToText(text, 1, &value);
        m_access.unlock(buffer);
    }
    return text;
}

uint32_t cPropertyIndexBufferData::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    // For example, 300 indices of format 1 report 600 bytes.
    return static_cast<uint32_t>(m_access.count(owner)) * IndexBytes(owner);
}

bool cPropertyIndexBufferData::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyIndexBufferData::WriteBinary(const cObject* owner, cStream& stream) const
{
    const int32_t count = m_access.count(owner);
    const uint32_t bytes = IndexBytes(owner);
    return WriteBufferElements(m_access, owner, stream, count, [&](const uint8_t* indices) {
        bool written = true;
        // Writing stops at the first failed write, and that failure is returned.
        for (int32_t i = 0; written && i < count; ++i) {
            const int32_t value = IndexAt(indices + static_cast<uint64_t>(i) * bytes, bytes);
            if (bytes == 1)
                written = stream.WriteByte(static_cast<uint8_t>(value));
            else if (bytes == 4)
                written = stream.WriteU32(static_cast<uint32_t>(value));
            else
                written = stream.WriteU16(static_cast<uint16_t>(value));
        }
        return written;
    });
}

bool cPropertyIndexBufferData::Read(cObject* owner, cObjectLoader& loader) const
{
    if (ReadBinary(owner, loader.Stream()))
        return true;
    // A failed read is also recorded on the loader.
    loader.SetError();
    return false;
}

bool cPropertyIndexBufferData::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t count = 0;
    // A stream too short for the count fails before the buffer is touched.
    if (!stream.ReadU32(count))
        return false;
    const uint32_t indexBytes = IndexBytes(owner);
    return ReadBufferElements(m_access, owner, stream, count, indexBytes,
                              [&](uint8_t* indices) { SwapIndices(indices, count, indexBytes); });
}

void cPropertyIndexBufferData::Copy(const cObject*, cObject*, cObjectCopy&, int) const {}
