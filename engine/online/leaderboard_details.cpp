/*
 * Turns an entry's column values into the detail bytes laid out in the header plus an int32 score,
 * reads such bytes back, and converts them to 32-bit words and back. Building makes two passes
 * over the values. The first checks index and type ranges and counts the non-score columns, so the
 * count byte can go before them. The second converts each value to its board column's type, sets
 * the score aside and appends the rest. Both directions use ValueSize, so a type without a size
 * stops either one.
 */
#include "engine/online/leaderboard_details.h"

#include "engine/online/leaderboard.h"

#include <cstring>

namespace {

// The encoded size of a value of the type; -1 for a type without one.
int32_t ValueSize(uint8_t type)
{
    switch (type) {
    case LeaderboardValue::kInt32:
    case LeaderboardValue::kFloat: return 4;
    case LeaderboardValue::kInt64:
    case LeaderboardValue::kDouble:
    case LeaderboardValue::kUInt64: return 8;
    case LeaderboardValue::kNone: return 0;
    default: return -1;
    }
}

// Writes the low `size` bytes, least significant first; for example, 7 with size 4 gives 07 00 00
// 00.
void AppendLittleEndian(std::vector<uint8_t>& bytes, uint64_t value, int32_t size)
{
    for (int32_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t ReadLittleEndian(const uint8_t* bytes, int32_t size)
{
    uint64_t value = 0;
    for (int32_t i = 0; i < size; ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    return value;
}

// A 4-byte value read back: int32 sign-extended into the 64-bit field, float as its bits.
LeaderboardValue DecodedValue(uint8_t type, uint64_t raw)
{
    // For example, -7 read from four bytes is raw 0xFFFFFFF9, and Int32 turns it back into -7.
    if (type == LeaderboardValue::kInt32)
        return LeaderboardValue::Int32(static_cast<int32_t>(raw));
    return {type, raw};
}

bool ScoreOf(const LeaderboardValue& value, int32_t& score)
{
    // Only the four numeric kinds give a score; any other type returns false. A double -2.9
    // becomes -2.
    switch (value.type) {
    case LeaderboardValue::kInt32:
    case LeaderboardValue::kInt64:
    case LeaderboardValue::kFloat:
    case LeaderboardValue::kDouble: {
        LeaderboardValue converted;
        if (!ConvertLeaderboardValue(value, LeaderboardValue::kInt32, converted))
            return false;
        score = converted.AsInt32();
        return true;
    }
    default: return false;
    }
}

}  // namespace

bool BuildLeaderboardDetails(const LeaderboardDefinition& board, const std::vector<LeaderboardColumnValue>& values,
                             std::vector<uint8_t>& details, int32_t& score)
{
    details.clear();
    AppendLittleEndian(details, kLeaderboardDetailsMagic, 4);
    int32_t encoded = 0;
    for (const LeaderboardColumnValue& column : values) {
        // These checks run before any column is written. The score column is left out of the
        // count, so if it appears twice both values drop out and the later one wins.
        if (column.column < 0 || column.column > 15 || column.value.type > 15)
            return false;
        encoded += column.column != board.scoreColumn ? 1 : 0;
    }
    details.push_back(static_cast<uint8_t>(encoded));
    LeaderboardValue scoreValue;
    for (const LeaderboardColumnValue& column : values) {
        const LeaderboardColumn* described = board.Column(column.column);
        LeaderboardValue converted;
        if (described == nullptr || !ConvertLeaderboardValue(column.value, uint8_t(described->type), converted))
            return false;
        if (column.column == board.scoreColumn) {
            scoreValue = converted;
            continue;
        }
        const int32_t size = ValueSize(converted.type);
        if (size < 0)
            return false;
        // The type goes in the high nibble and the index in the low one: an int32 (type 0) at
        // column 3 gives 0x03, and a none (type 7) at column 5 gives 0x75.
        details.push_back(static_cast<uint8_t>(converted.type << 4 | column.column));
        AppendLittleEndian(details, converted.bits, size);
    }
    // For example, 5 header bytes plus a 5-byte int32 column make 10, padded with two zeros to 12.
    while (details.size() % 4 != 0)
        details.push_back(0);
    // If no score was given, scoreValue keeps its default and the call fails here, after the
    // details are already built.
    return ScoreOf(scoreValue, score);
}

std::vector<LeaderboardColumnValue> ReadLeaderboardDetails(const uint8_t* bytes, std::size_t size)
{
    // Fewer than 5 bytes cannot hold the count byte.
    if (bytes == nullptr || size <= 4 || ReadLittleEndian(bytes, 4) != kLeaderboardDetailsMagic)
        return {};
    const uint8_t count = bytes[4];
    std::size_t at = 5;
    std::vector<LeaderboardColumnValue> columns;
    for (uint8_t i = 0; i < count; ++i) {
        if (at >= size)
            return {};
        const uint8_t typeByte = bytes[at++];
        const uint8_t type = typeByte >> 4;
        const int32_t valueSize = ValueSize(type);
        // Any bad column throws away those already read. at is at most size after the check above,
        // so size - at counts the bytes left.
        if ((typeByte & 0x80) != 0 || valueSize < 0 || size - at < std::size_t(valueSize))
            return {};
        columns.push_back({typeByte & 0x0F, DecodedValue(type, ReadLittleEndian(bytes + at, valueSize))});
        at += std::size_t(valueSize);
    }
    return columns;
}

std::vector<int32_t> LeaderboardDetailsWords(const std::vector<uint8_t>& details)
{
    // Bytes past the last multiple of 4 are dropped. Built details are always padded, so they have
    // none.
    std::vector<int32_t> words(details.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<int32_t>(ReadLittleEndian(details.data() + 4 * i, 4));
    return words;
}

std::vector<uint8_t> LeaderboardDetailsBytes(const int32_t* words, std::size_t count)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(4 * count);
    for (std::size_t i = 0; i < count; ++i)
        AppendLittleEndian(bytes, static_cast<uint32_t>(words[i]), 4);
    return bytes;
}
