/*
 * Implements the writer and reader of the byte archive, and the count and string helpers that
 * message serialise routines share. The writer appends each value to the caller's buffer, lowest
 * byte first. The reader takes values back through Take, which sets a failure flag rather than
 * read past the end. SerializeCount serves strings and lists: when reading, it checks the count
 * against the bytes left before anything is resized, so a bad count leaves the target empty.
 */
#include "game/session/byte_archive.h"

#include <cstring>

namespace {

// Copies a value's bytes into another type of the same size, so floating-point values travel as
// their raw bit patterns and not as converted numbers.
template <typename To, typename From>
To Bits(From value)
{
    static_assert(sizeof(To) == sizeof(From));
    To bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

// Bits above 8 * width are dropped: a width of 2 writes 0xAB1234 as 0x34, 0x12.
void ByteArchiveWriter::Put(uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        m_buffer->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteArchiveWriter::Double(double& value)
{
    Put(Bits<uint64_t>(value), 8);
}

void ByteArchiveWriter::Extended(long double& value)
{
    // Narrowed to double first, so the wire always holds 8 bytes whatever size long double has
    // here; any precision beyond double is lost.
    Put(Bits<uint64_t>(static_cast<double>(value)), 8);
}

void ByteArchiveWriter::Float(float& value)
{
    Put(Bits<uint32_t>(value), 4);
}

// A null pointer counts as zero bytes, so the first read fails instead of touching it.
ByteArchiveReader::ByteArchiveReader(const uint8_t* data, std::size_t size)
    : m_cursor(data), m_remaining(data != nullptr ? size : 0)
{
}

uint64_t ByteArchiveReader::Take(int width)
{
    // The flag is sticky: once failed, even a width that would fit gives 0, and the cursor no
    // longer moves.
    if (m_failed || m_remaining < static_cast<std::size_t>(width)) {
        m_failed = true;
        return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint64_t(m_cursor[i]) << (8 * i);
    m_cursor += width;
    m_remaining -= static_cast<std::size_t>(width);
    return value;
}

void ByteArchiveReader::Double(double& value)
{
    value = Bits<double>(Take(8));
}

void ByteArchiveReader::Extended(long double& value)
{
    // Read as a double and widened, matching the writer's narrowing.
    value = Bits<double>(Take(8));
}

void ByteArchiveReader::Float(float& value)
{
    value = Bits<float>(static_cast<uint32_t>(Take(4)));
}

bool SerializeCount(ByteArchive& archive, uint32_t& count, std::size_t leastBytes)
{
    // The count travels as a signed 32-bit int; when reading, `wire` is overwritten with the
    // received value.
    int32_t wire = static_cast<int32_t>(count);
    archive.Int(wire);
    if (!archive.IsReading())
        return true;
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 5 bytes
    // left and leastBytes 2, a count of 2 passes and 3 fails.
    bool fits = !archive.Failed() && wire >= 0 && static_cast<std::size_t>(wire) <= archive.Remaining() / leastBytes;
    if (!fits) {
        archive.Fail();
        count = 0;
        return false;
    }
    count = static_cast<uint32_t>(wire);
    return true;
}

void SerializeString(std::string& value, ByteArchive& archive)
{
    uint32_t count = static_cast<uint32_t>(value.size());
    if (!SerializeCount(archive, count, 1)) {
        value.clear();
        return;
    }
    // A writer walks the existing characters; a reader fills the ones just sized.
    if (archive.IsReading())
        value.resize(count);
    for (char& byte : value) {
        uint8_t unit = static_cast<uint8_t>(byte);
        archive.UChar(unit);
        byte = static_cast<char>(unit);
    }
}

void SerializeWideString(std::u16string& value, ByteArchive& archive)
{
    uint32_t count = static_cast<uint32_t>(value.size());
    if (!SerializeCount(archive, count, 2)) {
        value.clear();
        return;
    }
    if (archive.IsReading())
        value.resize(count);
    for (char16_t& unit : value)
        archive.WideChar(unit);
}
