// A block database loaded from hostile files: the input is cut into four parts, each preceded by
// a 16-bit little-endian length (cut short at the input's end): the ".objects" bytes, the ".ids",
// the data block and the fix-ups; the first byte's low bit picks the array or the block form.
// A load either fails with the ids emptied and the records untouched, or the last fixed-up field
// lies inside the records and points inside the data block.

#include "fuzz/support/fuzz_support.h"
#include "game/app/block_database.h"
#include "game/app/record_fields.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool arrayForm = (data[0] & 1) != 0;
    ++data;
    --size;
    std::vector<uint8_t> records = TakePart(data, size);
    const std::vector<uint8_t> idBytes = TakePart(data, size);
    const std::vector<uint8_t> dataBlock = TakePart(data, size);
    const std::vector<uint8_t> fixups = TakePart(data, size);
    const std::string dataName = arrayForm ? "db.array_data" : "db.binblock_data";
    const std::string fixupName = arrayForm ? "db.array_fixup" : "db.binblock_fixup";

    const BlockFileSource source = [&](std::string_view name, GameVector<uint8_t>& bytes) {
        bytes.Clear();
        const std::vector<uint8_t>* file = name == "db.ids" ? &idBytes
                                           : name == dataName ? &dataBlock
                                           : name == fixupName ? &fixups
                                                               : nullptr;
        if (file == nullptr)
            return kBlockFileMissing;
        if (file->empty() || !bytes.Resize(file->size()))
            return 0;
        std::copy(file->begin(), file->end(), bytes.Data());
        return int(bytes.Count());
    };

    const std::vector<uint8_t> before = records;
    GameVector<uint32_t> ids;
    GameVector<uint8_t> loadedBlock;
    if (!LoadBlockDatabase(ids, records, "db", loadedBlock, source)) {
        if (!ids.Empty() || !loadedBlock.Empty() || records != before)
            std::abort();
        return 0;
    }
    if (ids.Count() != idBytes.size() / 4)
        std::abort();
    // Fields may overlap: the last fix-up's field is the one nothing overwrites.
    if (fixups.size() < 12)
        return 0;
    const uint32_t field = ReadRecordU32(&fixups[fixups.size() / 12 * 12 - 12]);
    const size_t fieldSize = arrayForm ? 16 : 12;
    if (field + uint64_t(fieldSize) > records.size())
        std::abort();
    const uint32_t first = ReadRecordU32(&records[field]);
    const uint32_t second = ReadRecordU32(&records[field + 4]);
    const uint64_t end = arrayForm ? second : uint64_t(second) + first;
    if (end > loadedBlock.Count())
        std::abort();
    return 0;
}
