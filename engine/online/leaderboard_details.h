#pragma once
// The details of a leaderboard entry: the extra columns of an entry in the bytes that travel with
// its score (read back as up to 64 32-bit words), and the score itself.
//
//   offset 0  4 bytes  magic 0xFAFEEFAF, little-endian
//          4  1 byte   N, the number of encoded columns
//          5  ...      N columns: a byte (value type << 4 | column index), then the value:
//                      4 bytes for int32 and float, 8 for int64, double and uint64, none for none
//        end  0-3      zero bytes up to a multiple of 4
//
// Values are little-endian. The score column is not encoded: its value becomes the score.

#include "engine/online/leaderboard_value.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct LeaderboardDefinition;

inline constexpr uint32_t kLeaderboardDetailsMagic = 0xFAFEEFAF;
inline constexpr int32_t kLeaderboardDetailsMaxWords = 64;

// The details and the int32 score of an entry's values for a board; false (the entry cannot be
// written) for a column index or type above 15, a column the board does not have, a value that
// does not convert to its column's type, a column type without a size, or no score value of an
// integer or floating type.
bool BuildLeaderboardDetails(const LeaderboardDefinition& board, const std::vector<LeaderboardColumnValue>& values,
                             std::vector<uint8_t>& details, int32_t& score);

// The columns encoded in details; none for fewer than 5 bytes or another magic, and none at all
// when any column is unreadable (a type byte with its top bit set, type 4 or 5, or a value that
// runs past the end).
std::vector<LeaderboardColumnValue> ReadLeaderboardDetails(const uint8_t* bytes, std::size_t size);

// The details as the 32-bit words they travel in, and back (native little-endian).
std::vector<int32_t> LeaderboardDetailsWords(const std::vector<uint8_t>& details);
std::vector<uint8_t> LeaderboardDetailsBytes(const int32_t* words, std::size_t count);
