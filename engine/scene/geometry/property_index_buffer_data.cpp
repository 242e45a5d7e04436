#include "engine/scene/geometry/geometry_properties.h"

#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"
#include "engine/scene/geometry/byte_stage.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyIndexBufferData);

namespace {

constexpr int32_t kIndexFormat8 = 0;
constexpr int32_t kIndexFormat32 = 2;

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
    EndTextLoad();
    if (count <= 0 || !m_access.allocate(owner, count))
        return;
    m_cursor = m_access.lock(owner, kBufferLockWriteIndices, 0, count);
    if (m_cursor == nullptr)
        return;
    m_loading = owner;
    m_read = 0;
    m_expected = count;
}

void cPropertyIndexBufferData::InsertFromString(cObject* owner, int32_t, const cStringW& text) const
{
    if (m_loading.Get() != owner || owner == nullptr)
        return;
    const uint32_t bytes = IndexBytes(owner);
    StoreIndex(m_cursor, bytes, IntFromText(text));
    m_cursor += bytes;
    if (++m_read >= m_expected)
        EndTextLoad();
}

cStringW cPropertyIndexBufferData::ToString(const cObject* owner, int32_t index) const
{
    cStringW text;
    if (index < 0 || index >= m_access.count(owner))
        return text;
    cObject* buffer = const_cast<cObject*>(owner);
    if (const uint8_t* at = m_access.lock(buffer, kBufferLockRead, index, 1)) {
        const int32_t value = IndexAt(at, IndexBytes(owner));
        IntsToText(text, 1, &value);
        m_access.unlock(buffer);
    }
    return text;
}

uint32_t cPropertyIndexBufferData::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    return static_cast<uint32_t>(m_access.count(owner)) * IndexBytes(owner);
}

bool cPropertyIndexBufferData::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyIndexBufferData::WriteBinary(const cObject* owner, cStream& stream) const
{
    const int32_t count = m_access.count(owner);
    if (!stream.WriteU32(static_cast<uint32_t>(count < 0 ? 0 : count)))
        return false;
    if (count <= 0)
        return true;
    cObject* buffer = const_cast<cObject*>(owner);
    const uint8_t* indices = m_access.lock(buffer, kBufferLockRead, 0, count);
    if (indices == nullptr)
        return false;
    const uint32_t bytes = IndexBytes(owner);
    bool written = true;
    for (int32_t i = 0; written && i < count; ++i) {
        const int32_t value = IndexAt(indices + static_cast<uint64_t>(i) * bytes, bytes);
        if (bytes == 1)
            written = stream.WriteByte(static_cast<uint8_t>(value));
        else if (bytes == 4)
            written = stream.WriteU32(static_cast<uint32_t>(value));
        else
            written = stream.WriteU16(static_cast<uint16_t>(value));
    }
    m_access.unlock(buffer);
    return written;
}

bool cPropertyIndexBufferData::Read(cObject* owner, cObjectLoader& loader) const
{
    if (ReadBinary(owner, loader.Stream()))
        return true;
    loader.SetError();
    return false;
}

bool cPropertyIndexBufferData::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t count = 0;
    if (!stream.ReadU32(count) || count > INT32_MAX)
        return false;
    const uint32_t indexBytes = IndexBytes(owner);
    const uint64_t bytes = uint64_t{count} * indexBytes;
    const int64_t left = stream.GetBytesLeft();
    if (bytes > INT32_MAX || (left >= 0 && bytes > static_cast<uint64_t>(left)))
        return false;
    // A stream that cannot tell its length is read first, so that its bytes bound the buffer.
    cByteStage staged;
    if (left < 0 && !staged.Fill(stream, bytes))
        return false;
    if (!m_access.allocate(owner, static_cast<int32_t>(count)))
        return false;
    if (count == 0)
        return true;
    uint8_t* indices = m_access.lock(owner, kBufferLockWriteOnce, 0, static_cast<int32_t>(count));
    if (indices == nullptr)
        return false;
    const bool complete = left < 0 ? staged.CopyTo(indices) : stream.Read(bytes, indices) == bytes;
    if (complete)
        SwapIndices(indices, count, indexBytes);
    m_access.unlock(owner);
    return complete;
}

void cPropertyIndexBufferData::Copy(const cObject*, cObject*, cObjectCopy&, int) const {}

void cPropertyIndexBufferData::EndTextLoad() const
{
    if (cObject* owner = m_loading.Get())
        m_access.unlock(owner);
    m_loading = nullptr;
    m_cursor = nullptr;
    m_read = 0;
    m_expected = 0;
}
