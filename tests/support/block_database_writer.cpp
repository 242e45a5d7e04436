/*
 * Builds block database bytes for tests. Record appends an id and a zero-filled record of the
 * fixed size. The setters then write little-endian values at byte offsets into the newest record
 * only. Ids and BlockFixupBytes serialise the ids and the fixup triples. A field write before any
 * Record aborts the program.
 */
#include "tests/support/block_database_writer.h"

#include "tests/support/little_endian_bytes.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

BlockRecordWriter& BlockRecordWriter::Record(uint32_t id)
{
    m_ids.push_back(id);
    m_objects.resize(m_objects.size() + m_recordSize, 0);
    return *this;
}

uint8_t* BlockRecordWriter::Field(std::size_t offset, std::size_t width)
{
    // Comparing width against m_recordSize - offset avoids wrapping offset + width. For example,
    // with a size of 8, offset 6 and width 4, 4 > 2 aborts.
    if (m_ids.empty() || offset > m_recordSize || width > m_recordSize - offset) {
        std::fprintf(stderr, "BlockRecordWriter: field %zu+%zu outside a record of %zu bytes\n", offset, width,
                     m_recordSize);
        std::abort();
    }
    // The newest record starts m_recordSize bytes before the end.
    return m_objects.data() + m_objects.size() - m_recordSize + offset;
}

BlockRecordWriter& BlockRecordWriter::U8(std::size_t offset, uint8_t value)
{
    *Field(offset, 1) = value;
    return *this;
}

BlockRecordWriter& BlockRecordWriter::U16(std::size_t offset, uint16_t value)
{
    uint8_t* field = Field(offset, 2);
    field[0] = uint8_t(value);
    field[1] = uint8_t(value >> 8);
    return *this;
}

BlockRecordWriter& BlockRecordWriter::U32(std::size_t offset, uint32_t value)
{
    uint8_t* field = Field(offset, 4);
    for (int i = 0; i < 4; ++i)
        field[i] = uint8_t(value >> (8 * i));
    return *this;
}

BlockRecordWriter& BlockRecordWriter::F32(std::size_t offset, float value)
{
    return U32(offset, std::bit_cast<uint32_t>(value));
}

BlockRecordWriter& BlockRecordWriter::Bytes(std::size_t offset, const void* bytes, std::size_t count)
{
    // A zero count skips Field, so an empty copy never aborts, even before the first Record.
    if (count != 0)
        std::memcpy(Field(offset, count), bytes, count);
    return *this;
}

std::vector<uint8_t> BlockRecordWriter::Ids() const
{
    std::vector<uint8_t> bytes;
    for (uint32_t id : m_ids)
        PutLittleU32(bytes, id);
    return bytes;
}

// Each fixup becomes 12 bytes: fieldOffset, dataOffset and length, in list order.
std::vector<uint8_t> BlockFixupBytes(std::initializer_list<BlockFixupEntry> fixups)
{
    std::vector<uint8_t> bytes;
    for (const BlockFixupEntry& fixup : fixups) {
        PutLittleU32(bytes, fixup.fieldOffset);
        PutLittleU32(bytes, fixup.dataOffset);
        PutLittleU32(bytes, fixup.length);
    }
    return bytes;
}
