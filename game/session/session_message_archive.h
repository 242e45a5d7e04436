#pragma once
// The session-message archive: one object that writes or reads the values of a session message,
// little-endian, in the direction it was opened for, so that one serialiser function serves both.
// Bytes move one at a time, integers and floats four at a time; a string moves as its length
// (32-bit) followed by its characters.
//
// Reading never runs past the bytes it was given: a value that is cut short, or a string longer
// than the bytes left, fails the archive; from then on every read gives zeros and empty strings,
// and Failed() tells the caller to drop what it read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SessionMessageArchive {
public:
    // Appends to `bytes`.
    static SessionMessageArchive ForWriting(std::vector<uint8_t>& bytes);
    // Reads `size` bytes from `data`, which must outlive the archive.
    static SessionMessageArchive ForReading(const uint8_t* data, std::size_t size);

    bool IsReading() const { return m_in != nullptr; }
    bool Failed() const { return m_failed; }
    // Bytes not yet read; 0 for a writing archive.
    std::size_t Remaining() const { return m_size - m_position; }

    void Byte(uint8_t& value);
    void U32(uint32_t& value);
    void Float(float& value);
    void String(std::string& value);

private:
    SessionMessageArchive() = default;
    // The next `count` bytes, or null (and the archive failed) when fewer are left.
    const uint8_t* Take(std::size_t count);

    std::vector<uint8_t>* m_out = nullptr;
    const uint8_t* m_in = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    bool m_failed = false;
};
