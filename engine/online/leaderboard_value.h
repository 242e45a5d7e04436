#pragma once
// The typed values of the leaderboard service: a type byte and a 64-bit field that holds an
// int32 (sign-extended), an int64, a uint64, or the bits of a float (low 32 bits) or a double.
// Types: 0 int32, 1 int64, 2 float, 3 double, 6 uint64, 7 none; 4 and 5 exist on other
// platforms and are not allowed in leaderboards.

#include <cstdint>

struct LeaderboardValue {
    enum : uint8_t { kInt32 = 0, kInt64 = 1, kFloat = 2, kDouble = 3, kUInt64 = 6, kNone = 7 };

    static LeaderboardValue Int32(int32_t value);
    static LeaderboardValue Int64(int64_t value);
    static LeaderboardValue UInt64(uint64_t value);
    static LeaderboardValue Float(float value);
    static LeaderboardValue Double(double value);

    int32_t AsInt32() const { return static_cast<int32_t>(bits); }
    int64_t AsInt64() const { return static_cast<int64_t>(bits); }
    float AsFloat() const;
    double AsDouble() const;

    bool operator==(const LeaderboardValue&) const = default;

    uint8_t type = kNone;
    uint64_t bits = 0;
};

// Types 4 and 5 (and anything past 15) are refused by the boards.
inline bool IsLeaderboardColumnType(int32_t type)
{
    return type >= 0 && type <= 15 && type != 4 && type != 5;
}

// `value` converted to type `to` into `out`; false when the pair does not convert. The same
// type and the target none always convert; to int32 takes an int64's low 32 bits and truncates
// floating values toward zero; to int64 and uint64 sign-extends an int32, keeps the bits of the
// other 64-bit integer and truncates floating values; to float and double converts numerically.
// Nothing converts from none or to types 4 and 5.
bool ConvertLeaderboardValue(const LeaderboardValue& value, uint8_t to, LeaderboardValue& out);

// One column of an entry or a result row: its index (0 to 15) and its value.
struct LeaderboardColumnValue {
    int32_t column = 0;
    LeaderboardValue value;

    bool operator==(const LeaderboardColumnValue&) const = default;
};
