/*
 * Parses and writes the numbers of reflected values in 16-bit text. Parsing runs through a
 * cTextCursor, a pair of start and end pointers that each reader checks before reading.
 * ReadInteger and ReadFloat skip blanks and a sign, read digits, and move the cursor only when a
 * digit was seen, while the list readers step over one character after each number. Floats gather
 * their significant digits in a cDecimal and become a double through std::from_chars, so the
 * standard library does the rounding. Writing formats each number with std::to_chars into a local
 * byte buffer and widens it into the string, with ApplyFloatRule applied on both the reading and
 * the writing path.
 */
#include "engine/core/text/value_text.h"

#include "engine/core/text/string.h"
#include "engine/core/text/wide_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr double kFloatTextLimit = 1e35;
constexpr double kFloatTextEpsilon = 1e-35;

// Room for any number this file writes: "%.8g" needs at most 15 characters, a fixed-point
// value clamped to 1e35 with 8 decimals at most 46.
constexpr int kNumberRoom = 64;
// Only a Reserve hint: a longer item is still appended and the string grows.
constexpr int kFloatListRoom = 20;      // reserved per float of a list
constexpr int kIntegerListRoom = 14;    // reserved per integer of a list
// Cap on fixed-point decimals, so 12 requested digits write 8.
constexpr int kMaxDigits = 8;

const char16_t kSeparator[] = u", ";

// A read position in 16-bit text; reads never pass `end`.
struct cTextCursor {
    const char16_t* at;
    const char16_t* end;

    bool AtEnd() const { return at >= end; }
    // Returns 0 past the end instead of reading beyond it.
    char16_t Peek(int ahead = 0) const { return at + ahead < end ? at[ahead] : u'\0'; }
};

// Space and the units 9 to 13, tab through carriage return, count as blanks.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Letters give 10 to 35 in either case and anything else gives 99. Since 99 is above every base
// used here, the digit loops stop on it.
int DigitValue(char16_t c)
{
    if (IsDigit(c)) {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    return 99;
}

// Skips white space and a sign; true for a minus sign.
bool ReadSign(const char16_t*& p, const char16_t* end)
{
    while (p < end && IsSpace(*p)) {
        ++p;
    }
    // Only one sign is taken. In "--5" the second '-' reaches the digit loop, which finds no
    // digit.
    const bool negative = p < end && *p == u'-';
    if (p < end && (*p == u'-' || *p == u'+')) {
        ++p;
    }
    return negative;
}

// Automatic-base (else base-10) integer, saturating at the signed 32-bit limits. Without
// digits the cursor stays where it was.
int32_t ReadInteger(cTextCursor& cursor, bool automaticBase = true)
{
    const char16_t* p = cursor.at;
    const bool negative = ReadSign(p, cursor.end);
    int base = 10;
    // A leading 0 selects octal, which becomes hexadecimal only when an x and a hex digit follow.
    // "0x1F" reads as 31, while "0x," reads octal 0 and stops before the x.
    if (automaticBase && p < cursor.end && *p == u'0') {
        base = 8;
        if (p + 2 < cursor.end && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16) {
            base = 16;
            p += 2;
        }
    }
    // The magnitude stops at 2^32, above both 32-bit limits, so the int64 never overflows and the
    // clamp gives the limit. "99999999999" saturates at 2^32 and clamps to 2147483647.
    constexpr int64_t kSaturated = int64_t{1} << 32;
    int64_t magnitude = 0;
    const char16_t* digits = p;
    for (; p < cursor.end && DigitValue(*p) < base; ++p) {
        magnitude = std::min(magnitude * base + DigitValue(*p), kSaturated);
    }
    // A sign or blanks without digits leave the cursor unmoved, so the list skip then consumes the
    // first of them.
    if (p == digits) {
        return 0;
    }
    cursor.at = p;
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Base-10 digits after white space and an optional sign; the magnitude saturates at `limit`.
uint64_t ReadDecimal(const cStringW& text, uint64_t limit, bool& negative)
{
    const char16_t* p = text.Text();
    const char16_t* end = p + text.Length();
    negative = ReadSign(p, end);
    uint64_t magnitude = 0;
    for (; p < end && IsDigit(*p); ++p) {
        const uint64_t digit = static_cast<uint64_t>(*p - u'0');
        // magnitude * 10 + digit exceeds `limit` exactly when magnitude > (limit - digit) / 10, so
        // the product is never formed past the limit. With limit 4294967295, magnitude 429496729
        // and digit 6, the bound is 429496728, so the result saturates.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    return magnitude;
}

// The significant digits of a decimal number and its power of ten: value = digits × 10^scale.
// Digits beyond the 40th cannot change a double and are dropped (integer ones raise the scale).
struct cDecimal {
    static constexpr int kKeptDigits = 40;
    char digits[kKeptDigits];
    int count = 0;
    int64_t scale = 0;
    bool sawDigit = false;

    void AddDigit(char16_t c, bool fraction)
    {
        sawDigit = true;
        // Leading zeros are not stored. Before the point they change nothing, and after it each
        // one lowers the scale, so "0.0012" keeps "12" with scale -4.
        if (count == 0 && c == u'0') {
            scale -= fraction ? 1 : 0;
        } else if (count < kKeptDigits) {
            digits[count++] = static_cast<char>(c);
            scale -= fraction ? 1 : 0;
        } else {
            scale += fraction ? 0 : 1;
        }
    }
};

// Reads the exponent after 'e' or 'E' when digits follow it; the cursor moves past it only then.
int64_t ReadExponent(const char16_t*& p, const char16_t* end)
{
    if (p >= end || (*p != u'e' && *p != u'E')) {
        return 0;
    }
    // The sign and digits are examined through q, so an 'e' without digits leaves p on the 'e'. In
    // "1e,2" the list skip then consumes that 'e'.
    const char16_t* q = p + 1;
    const bool negative = q < end && *q == u'-';
    if (q < end && (*q == u'-' || *q == u'+')) {
        ++q;
    }
    if (q >= end || !IsDigit(*q)) {
        return 0;
    }
    constexpr int64_t kCap = 100000;    // far beyond any double; keeps the sum bounded
    int64_t exponent = 0;
    for (; q < end && IsDigit(*q); ++q) {
        // The cap keeps the exponent, and its sum with the scale, far inside int64 however many
        // digits the text has.
        exponent = std::min(exponent * 10 + (*q - u'0'), kCap);
    }
    p = q;
    return negative ? -exponent : exponent;
}

// The decimal value as a double; overflow gives infinity and underflow 0.
double DecimalToDouble(const cDecimal& decimal, int64_t exponent)
{
    if (decimal.count == 0) {
        return 0.0;
    }
    // Room for 40 digits, the 'e' and any int64 exponent with its sign, which takes at most 20
    // characters.
    char text[cDecimal::kKeptDigits + 24];
    std::copy(decimal.digits, decimal.digits + decimal.count, text);
    char* end = text + decimal.count;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, decimal.scale + exponent).ptr;
    double value = 0.0;
    // from_chars leaves `value` unchanged when the result is out of range, so the sign of the
    // total power decides. A positive power gives infinity, which ApplyFloatRule clamps to 1e35,
    // and a negative one gives 0. For example, 60 digits with e-40 keep 40 digits with scale 20,
    // giving text with e-20 and a value near 1.23e19.
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
        value = decimal.scale + exponent > 0 ? HUGE_VAL : 0.0;
    }
    return value;
}

// A float number after the float rule. Without digits the cursor stays where it was.
double ReadFloat(cTextCursor& cursor)
{
    const char16_t* p = cursor.at;
    const bool negative = ReadSign(p, cursor.end);
    cDecimal decimal;
    for (; p < cursor.end && IsDigit(*p); ++p) {
        decimal.AddDigit(*p, false);
    }
    if (p < cursor.end && *p == u'.') {
        for (++p; p < cursor.end && IsDigit(*p); ++p) {
            decimal.AddDigit(*p, true);
        }
    }
    // Zeros count as digits: "0" sets sawDigit with count 0 and gives 0.0, while "." alone has no
    // digit and leaves the cursor where it was.
    if (!decimal.sawDigit) {
        return 0.0;
    }
    const int64_t exponent = ReadExponent(p, cursor.end);
    cursor.at = p;
    const double magnitude = DecimalToDouble(decimal, exponent);
    // A zero magnitude with a minus sign gives -0.0, which ApplyFloatRule turns into plain 0.
    return ApplyFloatRule(negative ? -magnitude : magnitude);
}

void SkipSeparator(cTextCursor& cursor)
{
    // One character is skipped whatever it is, whether comma, blank or letter, and never past the
    // end.
    if (!cursor.AtEnd()) {
        ++cursor.at;
    }
}

cTextCursor CursorAt(const cStringW& text, int position)
{
    const char16_t* start = text.Text();
    const int length = text.Length();
    // The position is clamped, so a negative or too-large position starts at the start or at the
    // end of the text, never outside it.
    return {start + std::clamp(position, 0, length), start + length};
}

void ReadIntegers(cTextCursor& cursor, int count, int32_t* destination)
{
    for (int i = 0; i < count; ++i) {
        destination[i] = ReadInteger(cursor);
        SkipSeparator(cursor);
    }
}

void ReadFloats(cTextCursor& cursor, int count, float* destination)
{
    for (int i = 0; i < count; ++i) {
        destination[i] = static_cast<float>(ReadFloat(cursor));
        SkipSeparator(cursor);
    }
}

// Appends 8-bit ASCII characters as 16-bit units.
void AppendAscii(cStringW& string, const char* text, const char* end)
{
    // Callers pass ranges written into kNumberRoom-sized buffers, so the units array holds them.
    char16_t units[kNumberRoom];
    const int count = static_cast<int>(end - text);
    std::copy(text, end, units);
    string.AppendChars(units, count);
}

void AppendFloatDigits(cStringW& string, int digits, float value)
{
    const int decimals = std::clamp(digits, 0, kMaxDigits);
    char text[kNumberRoom];
    const double normal = ApplyFloatRule(value);
    const char* end = std::to_chars(text, text + kNumberRoom, normal, std::chars_format::fixed, decimals).ptr;
    if (decimals > 0) {
        // Fixed format with `decimals` digits puts the point exactly decimals + 1 characters
        // before the end. "10.000" trims to "10." and then to "10".
        const char* point = end - decimals - 1;
        while (end > point + 1 && end[-1] == '0') {
            --end;
        }
        if (end == point + 1) {
            end = point;
        }
    }
    AppendAscii(string, text, end);
}

void AppendInteger(cStringW& string, int32_t value)
{
    char text[kNumberRoom];
    const char* end = std::to_chars(text, text + kNumberRoom, value).ptr;
    AppendAscii(string, text, end);
}

// The string becomes the items joined by ", ", with `room` characters reserved per item.
template <typename T, typename AppendItem>
void ListToText(cStringW& string, int count, const T* items, int room, AppendItem appendItem)
{
    // Clearing first makes the list replace the old content, and a count of 0 leaves an empty
    // string without reserving.
    string.ClearKeepBuffer();
    if (count > 0) {
        string.Reserve(count * room);
    }
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            string.AppendChars(kSeparator, 2);
        }
        appendItem(string, items[i]);
    }
}

// The length a bounded format call leaves in its buffer of `size` > 0 characters; an
// encoding error leaves the empty text.
template <typename Char>
int TruncatedLength(int length, int size, Char* buffer)
{
    // A negative length is a formatting error, and the buffer is emptied so that no partly written
    // text remains.
    if (length < 0) {
        buffer[0] = 0;
        return 0;
    }
    // The formatter returns the length the full result would have, so 10 characters into a size-8
    // buffer report 7, the characters actually kept.
    return std::min(length, size - 1);
}

}  // namespace

double ApplyFloatRule(double value)
{
    const double magnitude = std::fabs(value);
    // NaN is tested first because every comparison with it is false. -0.0 has magnitude 0, so it
    // also becomes +0.0.
    if (std::isnan(value) || magnitude < kFloatTextEpsilon) {
        return 0.0;
    }
    if (magnitude > kFloatTextLimit) {
        // copysign keeps the sign of infinities, so -inf becomes -1e35.
        return std::copysign(kFloatTextLimit, value);
    }
    return value;
}

void AppendBool(cStringW& string, bool value)
{
    const char16_t unit = value ? u'1' : u'0';
    string.AppendChars(&unit, 1);
}

void FromFloat(cStringW& string, float value)
{
    char text[kNumberRoom];
    const double normal = ApplyFloatRule(value);
    // General format with precision 8 is the header's "%.8g": 123456789 becomes "1.2345679e+08".
    const char* end = std::to_chars(text, text + kNumberRoom, normal, std::chars_format::general, 8).ptr;
    AppendAscii(string, text, end);
}

void FloatToTextDigits(int digits, float value, cStringW& string)
{
    AppendFloatDigits(string, digits, value);
}

void IntsToText(cStringW& string, int count, const int32_t* integers)
{
    ListToText(string, count, integers, kIntegerListRoom, AppendInteger);
}

void FloatsToText(cStringW& string, int count, const float* floats)
{
    ListToText(string, count, floats, kFloatListRoom, FromFloat);
}

void FloatsToTextDigits(int digits, cStringW& string, int count, const float* floats)
{
    ListToText(string, count, floats, kFloatListRoom,
               [digits](cStringW& s, float value) { AppendFloatDigits(s, digits, value); });
}

float FloatFromText(const cStringW& text)
{
    cTextCursor cursor = CursorAt(text, 0);
    return static_cast<float>(ReadFloat(cursor));
}

int32_t IntFromText(const cStringW& text)
{
    cTextCursor cursor = CursorAt(text, 0);
    // Passing false turns off the automatic base, so "010" reads as 10 and "0x10" stops at the x
    // with 0.
    return ReadInteger(cursor, false);
}

uint32_t U32FromText(const cStringW& text)
{
    bool negative = false;
    const uint32_t magnitude = static_cast<uint32_t>(ReadDecimal(text, UINT32_MAX, negative));
    // Unsigned negation wraps modulo 2^32: "-1" gives 4294967295, and "-99999999999", saturated
    // first, gives 1.
    return negative ? 0u - magnitude : magnitude;
}

int64_t S64FromText(const cStringW& text)
{
    bool negative = false;
    // The limit is 2^63 rather than INT64_MAX so that "-9223372036854775808" can reach INT64_MIN.
    // Positive values are then cut to INT64_MAX.
    const uint64_t magnitude = ReadDecimal(text, uint64_t{1} << 63, negative);
    if (negative) {
        // 2^63 is handled separately because negating it as an int64_t would overflow.
        return magnitude == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    return static_cast<int64_t>(std::min<uint64_t>(magnitude, INT64_MAX));
}

void ParseIntegers(int count, int32_t* destination, const cStringW& text)
{
    cTextCursor cursor = CursorAt(text, 0);
    ReadIntegers(cursor, count, destination);
}

void ParseFourIntegers(const cStringW& text, int32_t* destination, int& position)
{
    cTextCursor cursor = CursorAt(text, position);
    ReadIntegers(cursor, 4, destination);
    // The new position is the cursor's offset from the text start, just past the last skipped
    // separator.
    position = static_cast<int>(cursor.at - text.Text());
}

void ParseFloats(float* destination, const cStringW& text, int count)
{
    cTextCursor cursor = CursorAt(text, 0);
    ReadFloats(cursor, count, destination);
}

void ParseFloatsAt(const cStringW& text, float* destination, int count, int& position)
{
    cTextCursor cursor = CursorAt(text, position);
    ReadFloats(cursor, count, destination);
    position = static_cast<int>(cursor.at - text.Text());
}

int FormatText(const char* format, va_list arguments, int size, char* buffer)
{
    // A size of 0 or less returns before the buffer is touched, so nothing is written.
    if (size <= 0) {
        return 0;
    }
    const int length = std::vsnprintf(buffer, static_cast<size_t>(size), format, arguments);
    return TruncatedLength(length, size, buffer);
}

int FormatWide(const char16_t* format, va_list arguments, int size, char16_t* buffer)
{
    if (size <= 0) {
        return 0;
    }
    const int length = FormatWideV(buffer, size, format, arguments);
    return TruncatedLength(length, size, buffer);
}
