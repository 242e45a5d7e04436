/*
 * Stores one machine's two session byte arrays and converts them to and from the packed,
 * length-prefixed form that peers exchange. The setters and Clear only mark the packed form out of
 * date, and Packed rebuilds it on the next request. Unpack fills the arrays and the packed form
 * together so the two agree.
 */
#include "engine/online/match_session_data.h"

namespace {

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t WordAt(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}

void MatchSessionData::SetFirst(const uint8_t* bytes, std::size_t length)
{
    m_first.assign(bytes, bytes + length);
    m_outOfDate = true;
}

void MatchSessionData::SetSecond(const uint8_t* bytes, std::size_t length)
{
    m_second.assign(bytes, bytes + length);
    m_outOfDate = true;
}

void MatchSessionData::Clear()
{
    m_first.clear();
    m_second.clear();
    m_packed.clear();
    m_outOfDate = true;
}

const std::vector<uint8_t>& MatchSessionData::Packed()
{
    if (!m_outOfDate)
        return m_packed;
    m_packed.clear();
    m_packed.reserve(kHeaderSize + m_first.size() + m_second.size());
    // With 2 first bytes and no second bytes, the header is 14, 2, 0 and the packed form is 14
    // bytes long.
    PutWord(m_packed, static_cast<uint32_t>(kHeaderSize + m_first.size() + m_second.size()));
    PutWord(m_packed, static_cast<uint32_t>(m_first.size()));
    PutWord(m_packed, static_cast<uint32_t>(m_second.size()));
    m_packed.insert(m_packed.end(), m_first.begin(), m_first.end());
    m_packed.insert(m_packed.end(), m_second.begin(), m_second.end());
    m_outOfDate = false;
    return m_packed;
}

bool MatchSessionData::Unpack(const uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length < kHeaderSize)
        return false;
    const uint64_t total = WordAt(bytes);
    const uint64_t first = WordAt(bytes + 4);
    const uint64_t second = WordAt(bytes + 8);
    // The sum is taken in 64 bits so lengths near 2^32 cannot wrap around into a match; bytes past
    // total are ignored.
    if (total != first + second + kHeaderSize || total > length)
        return false;
    const uint8_t* firstBytes = bytes + kHeaderSize;
    m_first.assign(firstBytes, firstBytes + first);
    m_second.assign(firstBytes + first, firstBytes + first + second);
    // Kept as received so Packed returns it without rebuilding.
    m_packed.assign(bytes, bytes + total);
    m_outOfDate = false;
    return true;
}
