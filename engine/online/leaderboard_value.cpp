/*
 * Builds, reads back and converts leaderboard values, which keep every type in one 64-bit field.
 * The factories store integers sign-extended or as they are, and floating values by their bit
 * pattern; AsFloat and AsDouble reverse that with bit_cast. ConvertLeaderboardValue uses the
 * helpers to tell integer types from floating types, to read any numeric value as a double, and to
 * truncate with saturation when a floating value becomes an integer.
 */
#include "engine/online/leaderboard_value.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Truncation toward zero into an integer type; values out of its range (and NaN) saturate
// instead of being undefined.
template <class Integer>
Integer Truncate(double value)
{
    // NaN becomes 0.
    if (std::isnan(value))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<Integer>::max());
    // Truncate<int32_t>(3e9) gives INT32_MAX, -3e9 gives INT32_MIN, and -2.7 gives -2.
    if (value <= low)
        return std::numeric_limits<Integer>::min();
    if (value >= high)
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(value);
}

bool IsFloating(uint8_t type)
{
    return type == LeaderboardValue::kFloat || type == LeaderboardValue::kDouble;
}

bool IsInteger(uint8_t type)
{
    return type == LeaderboardValue::kInt32 || type == LeaderboardValue::kInt64 || type == LeaderboardValue::kUInt64;
}

double AsNumber(const LeaderboardValue& value)
{
    switch (value.type) {
    case LeaderboardValue::kInt32: return value.AsInt32();
    case LeaderboardValue::kInt64: return static_cast<double>(value.AsInt64());
    // The bits are read as unsigned, so values above INT64_MAX stay positive.
    case LeaderboardValue::kUInt64: return static_cast<double>(value.bits);
    case LeaderboardValue::kFloat: return value.AsFloat();
    default: return value.AsDouble();
    }
}

}  // namespace

LeaderboardValue LeaderboardValue::Int32(int32_t value)
{
    // Going through int64 sign-extends the value: Int32(-1) stores all 64 bits set, which lets the
    // conversion to int64 keep the bits unchanged.
    return {kInt32, static_cast<uint64_t>(static_cast<int64_t>(value))};
}

LeaderboardValue LeaderboardValue::Int64(int64_t value)
{
    return {kInt64, static_cast<uint64_t>(value)};
}

LeaderboardValue LeaderboardValue::UInt64(uint64_t value)
{
    return {kUInt64, value};
}

LeaderboardValue LeaderboardValue::Float(float value)
{
    return {kFloat, std::bit_cast<uint32_t>(value)};
}

LeaderboardValue LeaderboardValue::Double(double value)
{
    return {kDouble, std::bit_cast<uint64_t>(value)};
}

float LeaderboardValue::AsFloat() const
{
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

double LeaderboardValue::AsDouble() const
{
    return std::bit_cast<double>(bits);
}

bool ConvertLeaderboardValue(const LeaderboardValue& value, uint8_t to, LeaderboardValue& out)
{
    // The same type copies the value; converting to none gives an empty none value.
    if (value.type == to || to == LeaderboardValue::kNone) {
        out = value.type == to ? value : LeaderboardValue{};
        return true;
    }
    // None and any type that is neither integer nor floating cannot convert.
    if (!IsInteger(value.type) && !IsFloating(value.type))
        return false;
    switch (to) {
    case LeaderboardValue::kInt32:
        out = LeaderboardValue::Int32(IsFloating(value.type) ? Truncate<int32_t>(AsNumber(value))
                                                             : static_cast<int32_t>(value.bits));
        return true;
    case LeaderboardValue::kInt64:
    case LeaderboardValue::kUInt64:
        if (IsFloating(value.type))
            out = to == LeaderboardValue::kInt64 ? LeaderboardValue::Int64(Truncate<int64_t>(AsNumber(value)))
                                                 : LeaderboardValue::UInt64(Truncate<uint64_t>(AsNumber(value)));
        else
            out = {to, value.bits};     // an int32 is kept sign-extended already
        return true;
    case LeaderboardValue::kFloat: out = LeaderboardValue::Float(static_cast<float>(AsNumber(value))); return true;
    case LeaderboardValue::kDouble: out = LeaderboardValue::Double(AsNumber(value)); return true;
    default: return false;
    }
}
