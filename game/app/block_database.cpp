/*
 * Loads a block database's ids and patches the offset fields of its record image from a fix-up
 * table; by default, FetchBlockFile supplies the files from the resource manager.
 * LoadBlockDatabase reads ".ids" first. It then tries the array data form, falls back to the block
 * form only when the array file is missing, fetches the matching fix-up file and passes it to
 * ApplyArrayFixups or ApplyBinBlockFixups. Both share ApplyFixups, which checks the whole table
 * before writing anything, so a rejected table leaves the records untouched.
 */
#include "game/app/block_database.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/core/text/string.h"
#include "game/app/raw_data_resource.h"
#include "game/app/record_fields.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Each fix-up is three little-endian words: field offset into the records, data offset, length.
constexpr std::size_t kFixupSize = 12;
constexpr std::size_t kArrayHeaderSize = 16;
constexpr std::size_t kBinBlockSize = 12;
constexpr uint32_t kOwnsLoadedBlock = static_cast<uint32_t>(VectorOwnership::OwnsLoadedBlock);
constexpr uint32_t kBorrows = static_cast<uint32_t>(VectorOwnership::Borrows);

struct BlockFixup {
    uint32_t fieldOffset;
    uint32_t dataOffset;
    uint32_t length;
};

// Callers keep index below fixups.size() / kFixupSize; nothing here checks the bounds.
BlockFixup FixupAt(std::span<const uint8_t> fixups, std::size_t index)
{
    const uint8_t* bytes = fixups.data() + index * kFixupSize;
    return {ReadRecordU32(bytes), ReadRecordU32(bytes + 4), ReadRecordU32(bytes + 8)};
}

// Every field inside records, every content inside the data block, and the owner's content (the
// first of non-zero length) at the data block's start.
bool FixupsInBounds(std::span<const uint8_t> fixups, std::size_t recordsSize, std::size_t fieldSize,
                    std::size_t dataSize)
{
    bool ownerPending = true;
    // Integer division drops a trailing remainder shorter than one fix-up, e.g. 39 bytes give 3
    // fix-ups.
    for (std::size_t i = 0; i < fixups.size() / kFixupSize; ++i) {
        const BlockFixup fixup = FixupAt(fixups, i);
        // The 64-bit sum stops a field offset near the top of the range from wrapping: 0xFFFFFFFC
        // + 16 would be 12 in 32 bits and pass.
        if (uint64_t(fixup.fieldOffset) + fieldSize > recordsSize)
            return false;
        // An empty content has no data range to check and can never be the owner.
        if (fixup.length == 0)
            continue;
        if (uint64_t(fixup.dataOffset) + fixup.length > dataSize)
            return false;
        // Only the first non-empty fix-up must start at offset 0; later contents may start
        // anywhere in the block, overlapping included.
        if (ownerPending && fixup.dataOffset != 0)
            return false;
        ownerPending = false;
    }
    return true;
}

// The fix-up walk common to both forms: write(field, fixup, owns) for each fix-up in file order.
template <typename WriteField>
bool ApplyFixups(std::span<const uint8_t> fixups, std::span<uint8_t> records, std::size_t fieldSize,
                 std::size_t dataSize, WriteField write)
{
    if (!FixupsInBounds(fixups, records.size(), fieldSize, dataSize))
        return false;
    // Picks the owner the same way as FixupsInBounds, so the field marked as owner is the one
    // already checked to start at 0.
    bool ownerPending = true;
    for (std::size_t i = 0; i < fixups.size() / kFixupSize; ++i) {
        const BlockFixup fixup = FixupAt(fixups, i);
        const bool owns = ownerPending && fixup.length != 0;
        ownerPending = ownerPending && !owns;
        write(records.data() + fixup.fieldOffset, fixup, owns);
    }
    return true;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string FileName(std::string_view baseName, std::string_view extension)
{
    std::string name(baseName);
    name += extension;
    return name;
}

}  // namespace

int FetchBlockFile(std::string_view name, GameVector<uint8_t>& bytes)
{
    bytes.Clear();
    // The extension test sees the name before it is lower-cased, so ".OBJECTS" is not accepted.
    if (!EndsWith(name, "ids") && !EndsWith(name, "objects"))
        return kBlockFileMissing;
    // cString takes an int32_t length.
    if (name.size() > INT32_MAX)
        return kBlockFileMissing;
    cString path(name.data(), static_cast<int32_t>(name.size()));
    path.ToLower();
    path.ReplaceChar('\\', '/');
    cResourceManager* resources = cResourceManager::Instance();
    // A missing resource manager counts as a missing file.
    cResource* found = resources != nullptr ? resources->FindResource(path) : nullptr;
    if (found == nullptr || !found->IsA(cRawDataResource::Class()))
        return kBlockFileMissing;
    const auto* file = static_cast<const cRawDataResource*>(found);
    // An oversized resource also returns 0, because the int result cannot carry its size.
    if (file->ContentSize() == 0 || file->ContentSize() > INT32_MAX)
        return 0;
    // A failed allocation is reported as a missing file.
    if (!bytes.Resize(file->ContentSize()))
        return kBlockFileMissing;
    std::copy_n(file->Content(), file->ContentSize(), bytes.Data());
    return static_cast<int>(bytes.Count());
}

bool LoadBlockDatabase(GameVector<uint32_t>& ids, std::span<uint8_t> records, std::string_view baseName,
                       GameVector<uint8_t>& dataBlock, const BlockFileSource& source)
{
    GameVector<uint8_t> idBytes;
    if (source(FileName(baseName, ".ids"), idBytes) <= 0)
        return false;
    // Fewer than 4 bytes give empty ids but still a successful load; 11 bytes give 2 ids.
    if (idBytes.Count() >= 4) {
        GameVector<uint32_t> loaded;
        if (!loaded.Resize(idBytes.Count() / 4))
            return false;
        for (std::size_t i = 0; i < loaded.Count(); ++i)
            loaded[i] = ReadRecordU32(idBytes.Data() + i * 4);
        // Filling a temporary first leaves the caller's ids as they were if Resize fails.
        ids = std::move(loaded);
    } else {
        ids.Clear();
    }

    bool arrayForm = true;
    int dataSize = source(FileName(baseName, ".array_data"), dataBlock);
    // Only a missing array file falls back; an empty one (0) stays in array form and fails below.
    if (dataSize == kBlockFileMissing) {
        arrayForm = false;
        dataSize = source(FileName(baseName, ".binblock_data"), dataBlock);
        // No data form at all is a success, with the records as stored.
        if (dataSize == kBlockFileMissing)
            return true;
    }
    GameVector<uint8_t> fixups;
    // The && chain stops early: an empty data file skips the fix-up fetch, and an empty fix-up
    // file skips the apply step.
    const bool applied =
        dataSize > 0 &&
        source(FileName(baseName, arrayForm ? ".array_fixup" : ".binblock_fixup"), fixups) > 0 &&
        (arrayForm ? ApplyArrayFixups : ApplyBinBlockFixups)(fixups.Span(), records, dataBlock.Span());
    if (applied)
        return true;
    // On failure the data block is freed and ids emptied; the records are unchanged, since
    // ApplyFixups writes nothing when its check fails.
    dataBlock.Clear();
    ids.Clear();
    return false;
}

bool ApplyArrayFixups(std::span<const uint8_t> fixups, std::span<uint8_t> records, std::span<const uint8_t> dataBlock)
{
    return ApplyFixups(fixups, records, kArrayHeaderSize, dataBlock.size(),
                       [](uint8_t* header, const BlockFixup& fixup, bool owns) {
                           // Length 0 zeroes begin and end whatever the offset; {16, 4, 6} gives
                           // begin 4, end 10, capacity end 10.
                           const uint32_t begin = fixup.length != 0 ? fixup.dataOffset : 0;
                           const uint32_t end = fixup.length != 0 ? fixup.dataOffset + fixup.length : 0;
                           WriteRecordU32(header, begin);
                           WriteRecordU32(header + 4, end);
                           // The capacity end equals the end: each vector is exactly full.
                           WriteRecordU32(header + 8, end);
                           WriteRecordU32(header + 12, owns ? kOwnsLoadedBlock : kBorrows);
                       });
}

bool ApplyBinBlockFixups(std::span<const uint8_t> fixups, std::span<uint8_t> records, std::span<const uint8_t> dataBlock)
{
    return ApplyFixups(fixups, records, kBinBlockSize, dataBlock.size(),
                       [](uint8_t* block, const BlockFixup& fixup, bool owns) {
                           // {12, 3, 5} writes size 5, offset 3, owner flag 0 when an earlier
                           // fix-up owns the block.
                           WriteRecordU32(block, fixup.length);
                           WriteRecordU32(block + 4, fixup.length != 0 ? fixup.dataOffset : 0);
                           WriteRecordU32(block + 8, owns ? 1 : 0);
                       });
}
