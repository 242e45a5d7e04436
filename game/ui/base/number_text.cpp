#include "game/ui/base/number_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMaxDecimals = 9;     // 10^9 is exact in a float and its fraction part fits 32 bits
constexpr float kTooLarge = 2147483648.0f;

// Exactly `count` decimal digits of the low end of value, leading zeros included.
void AppendDigits(std::string& text, uint32_t value, int32_t count)
{
    const size_t end = text.size() + static_cast<size_t>(count);
    text.resize(end);
    for (size_t i = end; i-- > end - static_cast<size_t>(count);) {
        text[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

int32_t DigitCount(uint32_t value)
{
    int32_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

std::string DecimalText(bool negative, uint32_t magnitude, int32_t minDigits)
{
    std::string text = negative ? "-" : "";
    AppendDigits(text, magnitude, std::max(minDigits, DigitCount(magnitude)));
    return text;
}

}  // namespace

std::string IntToString(int32_t value, int32_t minDigits)
{
    // The magnitude taken unsigned: -INT_MIN does not fit a 32-bit int.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return DecimalText(value < 0, magnitude, minDigits);
}

std::string UIntToString(uint32_t value, int32_t minDigits)
{
    return DecimalText(false, value, minDigits);
}

std::string UIntToHexString(uint32_t value)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text = "0x00000000";
    for (size_t i = text.size(); i-- > 2;) {
        text[i] = kHexDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

std::string FloatToString(int32_t decimals, float value)
{
    const bool negative = value < 0.0f;
    if (negative)
        value = -value;
    // 2^31 itself does not fit the 32-bit integer part.
    if (!(value < kTooLarge))
        return "Number Too Large";
    decimals = std::clamp(decimals, 1, kMaxDecimals);
    float scale = 1.0f;
    for (int32_t i = 0; i < decimals; ++i)
        scale *= 10.0f;
    const float whole = std::trunc(value);
    const auto fraction = static_cast<uint32_t>((value - whole) * scale);
    std::string text = negative ? "-" : "";
    AppendDigits(text, static_cast<uint32_t>(whole), DigitCount(static_cast<uint32_t>(whole)));
    text += '.';
    AppendDigits(text, fraction, decimals);
    return text;
}
