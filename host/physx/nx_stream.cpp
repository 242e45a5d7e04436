/*
 * Decodes big-endian values from a bounded buffer. Every read goes through take, which either
 * advances the cursor or marks the stream failed. Once one read runs short, every later read also
 * yields zero.
 */
#include "host/physx/nx_stream.h"

#include <cstring>

const NxU8* NxMemoryReadStream::take(size_t count) const
{
    // Comparing against m_size - m_at cannot wrap, because m_at never passes m_size. For example,
    // with 3 bytes left a readDword fails and the cursor stays put.
    if (m_failed || count > m_size - m_at) {
        m_failed = true;
        return nullptr;
    }
    const NxU8* at = m_bytes + m_at;
    m_at += count;
    return at;
}

NxU8 NxMemoryReadStream::readByte() const
{
    const NxU8* at = take(1);
    return at ? at[0] : 0;
}

NxU16 NxMemoryReadStream::readWord() const
{
    const NxU8* at = take(2);
    // The first byte is the high one: 0x12, 0x34 gives 0x1234.
    return at ? NxU16(at[0] << 8 | at[1]) : 0;
}

NxU32 NxMemoryReadStream::readDword() const
{
    const NxU8* at = take(4);
    return at ? NxU32(at[0]) << 24 | NxU32(at[1]) << 16 | NxU32(at[2]) << 8 | NxU32(at[3]) : 0;
}

float NxMemoryReadStream::readFloat() const
{
    const NxU32 bits = readDword();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double NxMemoryReadStream::readDouble() const
{
    const uint64_t bits = uint64_t(readDword()) << 32 | readDword();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void NxMemoryReadStream::readBuffer(void* buffer, NxU32 size) const
{
    // An empty read returns before take, so it neither fails nor touches the buffer.
    if (size == 0) {
        return;
    }
    const NxU8* at = take(size);
    if (at) {
        std::memcpy(buffer, at, size);
    } else {
        // On a short read the whole buffer is zeroed and no bytes are consumed.
        std::memset(buffer, 0, size);
    }
}
