/*
 * Writes or reads a message's values through one object whose direction is fixed when it is made.
 * A writer appends little-endian bytes to the caller's vector. A reader consumes a borrowed buffer
 * through Take, which bounds every read. A failed read sets a sticky flag, after which each value
 * reads as zero or empty.
 */
#include "game/session/session_message_archive.h"

#include <cstring>

SessionMessageArchive SessionMessageArchive::ForWriting(std::vector<uint8_t>& bytes)
{
    SessionMessageArchive archive;
    archive.m_out = &bytes;
    return archive;
}

SessionMessageArchive SessionMessageArchive::ForReading(const uint8_t* data, std::size_t size)
{
    // A null buffer is replaced by this byte with size 0, so IsReading() stays true and every read
    // fails instead of dereferencing null.
    static const uint8_t kNothing = 0;
    SessionMessageArchive archive;
    archive.m_in = data != nullptr ? data : &kNothing;
    archive.m_size = data != nullptr ? size : 0;
    return archive;
}

const uint8_t* SessionMessageArchive::Take(std::size_t count)
{
    // Comparing against Remaining(), rather than adding count to m_position, cannot overflow. Once
    // the archive has failed, even Take(0) returns null, so a String whose length read failed also
    // clears.
    if (m_failed || Remaining() < count) {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* at = m_in + m_position;
    m_position += count;
    return at;
}

void SessionMessageArchive::Byte(uint8_t& value)
{
    if (!IsReading()) {
        m_out->push_back(value);
        return;
    }
    const uint8_t* at = Take(1);
    value = at != nullptr ? *at : 0;
}

void SessionMessageArchive::U32(uint32_t& value)
{
    if (!IsReading()) {
        for (int shift = 0; shift < 32; shift += 8)
            m_out->push_back(static_cast<uint8_t>(value >> shift));
        return;
    }
    const uint8_t* at = Take(4);
    value = at != nullptr ? uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24 : 0;
}

void SessionMessageArchive::Float(float& value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
    std::memcpy(&value, &bits, sizeof value);
}

void SessionMessageArchive::String(std::string& value)
{
    uint32_t length = static_cast<uint32_t>(value.size());
    U32(length);
    if (!IsReading()) {
        m_out->insert(m_out->end(), value.begin(), value.end());
        return;
    }
    // A length of 1000 with 10 bytes left fails here, before anything is allocated.
    const uint8_t* at = Take(length);
    if (at == nullptr) {
        value.clear();
        return;
    }
    value.assign(reinterpret_cast<const char*>(at), length);
}
