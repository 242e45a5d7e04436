#pragma once
// Writes the files of a binary block database (game/app/block_database.h), independent of the
// game's reader: ".objects" (fixed-size records back to back, little-endian fields at byte
// offsets), ".ids" (one little-endian uint32 per record, in record order) and the 12-byte
// fix-up files of the data forms. The sample-data tool uses it too.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class BlockRecordWriter {
public:
    explicit BlockRecordWriter(std::size_t recordSize) : m_recordSize(recordSize) {}

    // Starts the next record, all zero bytes, with its id.
    BlockRecordWriter& Record(uint32_t id);
    // Fields of the current record; a field that does not fit in the record aborts.
    BlockRecordWriter& U8(std::size_t offset, uint8_t value);
    BlockRecordWriter& U16(std::size_t offset, uint16_t value);
    BlockRecordWriter& U32(std::size_t offset, uint32_t value);
    BlockRecordWriter& I32(std::size_t offset, int32_t value) { return U32(offset, uint32_t(value)); }
    BlockRecordWriter& F32(std::size_t offset, float value);
    BlockRecordWriter& Bytes(std::size_t offset, const void* bytes, std::size_t count);

    std::size_t RecordSize() const { return m_recordSize; }
    std::size_t RecordCount() const { return m_ids.size(); }
    // The ".objects" file.
    const std::vector<uint8_t>& Objects() const { return m_objects; }
    // The ".ids" file.
    std::vector<uint8_t> Ids() const;

private:
    uint8_t* Field(std::size_t offset, std::size_t width);

    std::size_t m_recordSize;
    std::vector<uint8_t> m_objects;
    std::vector<uint32_t> m_ids;
};

// One fix-up of a data form: where the field lies in ".objects", where its content lies in the
// data block, and the content's length.
struct BlockFixupEntry {
    uint32_t fieldOffset;
    uint32_t dataOffset;
    uint32_t length;
};

// A ".array_fixup" or ".binblock_fixup" file.
std::vector<uint8_t> BlockFixupBytes(std::initializer_list<BlockFixupEntry> fixups);
