#pragma once
// Binary block databases: the records of one data type as a little-endian memory image, used in
// place. One database is a group of files named base name + extension:
//   ".objects"  the records back to back, each of its type's fixed size; trailing bytes short of
//               a record are ignored
//   ".ids"      one uint32 id per record, in record order; a remainder of 1 to 3 bytes is ignored
//   ".array_data" / ".array_fixup", ".binblock_data" / ".binblock_fixup": the data block and the
//               12-byte fix-ups {field offset into ".objects", data offset, length} of the array
//               and the block form; a database uses at most one form, the array form first
// Only the ".ids" and ".objects" resource kinds exist (raw_data_resource.h), so a load through
// the resource manager never finds the data files and keeps the records exactly as stored.
//
// Fixed-up fields. The image's pointer fields are 4 bytes wide, too narrow for a pointer here:
// they hold byte offsets into the data block instead. Array form, a vector header of four words:
// begin, end, capacity end (begin + length; all three 0 when the length is 0), ownership word
// (0x7FFFFFFE for the first fix-up of non-zero length, which owns the data block, 0x7FFFFFFF for
// every other). Block form, three words: size, data offset (0 when empty), owner flag (1 for the
// first fix-up of non-zero length, else 0). The owning field's content starts the data block.

#include "game/app/game_vector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// FetchBlockFile's result when the file is not available.
inline constexpr int kBlockFileMissing = -2;

// The bytes of a loaded ".ids" or ".objects" resource, found by the name lower-cased with '\'
// turned into '/'. Returns the byte count with a new owned copy in bytes; 0 with bytes empty for
// an empty resource; kBlockFileMissing for a name that does not end in "ids" or "objects" or
// that no loaded resource has.
int FetchBlockFile(std::string_view name, GameVector<uint8_t>& bytes);

// Where a load takes its files from: FetchBlockFile, or a stand-in with the same results.
using BlockFileSource = std::function<int(std::string_view name, GameVector<uint8_t>& bytes)>;

// Reads base name + ".ids" into ids and applies the fix-ups of a data form to the caller's
// ".objects" bytes, records; dataBlock receives the data block the fixed-up fields point into.
// False when the ".ids" is missing or empty (ids untouched), or when a data file is empty, has
// no usable fix-up file or a fix-up out of bounds (ids emptied, nothing written).
bool LoadBlockDatabase(GameVector<uint32_t>& ids, std::span<uint8_t> records, std::string_view baseName,
                       GameVector<uint8_t>& dataBlock, const BlockFileSource& source = FetchBlockFile);

// Write the target fields of the 12-byte fix-ups in file order (a remainder short of a fix-up
// is ignored). False, with nothing written, when a field lies past the end of records, a
// content past the end of the data block, or the owning field's content does not start it.
bool ApplyArrayFixups(std::span<const uint8_t> fixups, std::span<uint8_t> records, std::span<const uint8_t> dataBlock);
bool ApplyBinBlockFixups(std::span<const uint8_t> fixups, std::span<uint8_t> records, std::span<const uint8_t> dataBlock);
