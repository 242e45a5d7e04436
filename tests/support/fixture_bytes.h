#pragma once
// Test data assembled byte by byte from a format's layout, independent of the engine's own
// writers, so that a reader and a writer cannot agree on the same mistake.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class FixtureBytes {
public:
    FixtureBytes() = default;
    FixtureBytes(std::initializer_list<uint8_t> bytes) : m_bytes(bytes) {}

    // Big-endian integers.
    FixtureBytes& U8(uint8_t value);
    FixtureBytes& U16(uint16_t value);
    FixtureBytes& U32(uint32_t value);
    FixtureBytes& U64(uint64_t value);
    // Bytes as they are: no count, no terminator.
    FixtureBytes& Raw(const void* bytes, std::size_t count);
    FixtureBytes& Chars(const char* text);
    FixtureBytes& Repeat(uint8_t value, std::size_t count);
    // 32-bit byte count, then the bytes.
    FixtureBytes& String8(const char* text);
    // 32-bit code-point count, then each code point as a 32-bit value.
    FixtureBytes& StringUtf32(std::initializer_list<uint32_t> codePoints);
    // The 8-byte stream envelope: "BRIS", version, byte 5, flag byte, 0.
    FixtureBytes& Envelope(uint8_t flagByte, uint8_t version = 1, uint8_t byte5 = 0);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    const uint8_t* Data() const { return m_bytes.data(); }
    std::size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

// The bytes of a file below tests/fixtures/ (empty when it cannot be read).
std::vector<uint8_t> LoadFixture(const std::string& relativePath);
