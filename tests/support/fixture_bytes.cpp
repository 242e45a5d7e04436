/*
 * Appends bytes to one growing vector, and each writer returns the object so calls chain.
 * Multi-byte integers are built from smaller ones, high half first, which gives big-endian order.
 */
#include "tests/support/fixture_bytes.h"

#include <cstring>
#include <fstream>
#include <iterator>

FixtureBytes& FixtureBytes::U8(uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

FixtureBytes& FixtureBytes::U16(uint16_t value)
{
    return U8(uint8_t(value >> 8)).U8(uint8_t(value));
}

FixtureBytes& FixtureBytes::U32(uint32_t value)
{
    // U32(0x01020304) becomes 01 02 03 04 through two U16 calls.
    return U16(uint16_t(value >> 16)).U16(uint16_t(value));
}

FixtureBytes& FixtureBytes::U64(uint64_t value)
{
    return U32(uint32_t(value >> 32)).U32(uint32_t(value));
}

FixtureBytes& FixtureBytes::Raw(const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), p, p + count);
    return *this;
}

FixtureBytes& FixtureBytes::Chars(const char* text)
{
    return Raw(text, std::strlen(text));
}

FixtureBytes& FixtureBytes::Repeat(uint8_t value, std::size_t count)
{
    m_bytes.insert(m_bytes.end(), count, value);
    return *this;
}

FixtureBytes& FixtureBytes::String8(const char* text)
{
    // The count is strlen, so it counts bytes, not characters, and no terminator follows.
    return U32(uint32_t(std::strlen(text))).Chars(text);
}

FixtureBytes& FixtureBytes::StringUtf32(std::initializer_list<uint32_t> codePoints)
{
    U32(uint32_t(codePoints.size()));
    for (uint32_t c : codePoints) {
        U32(c);
    }
    return *this;
}

FixtureBytes& FixtureBytes::Envelope(uint8_t flagByte, uint8_t version, uint8_t byte5)
{
    // The written order is version, byte 5, flag byte, 0, which differs from the parameter order.
    return Chars("BRIS").U8(version).U8(byte5).U8(flagByte).U8(0);
}

std::vector<uint8_t> LoadFixture(const std::string& relativePath)
{
    std::ifstream file(std::string(BRISOLT_FIXTURE_DIR) + "/" + relativePath, std::ios::binary);
    if (!file) {
        return {};
    }
    // A missing file and an empty file both give an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
