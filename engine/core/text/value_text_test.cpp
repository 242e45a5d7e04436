/*
 * Tests the number text routines: float writing with and without fixed digits, integer and float
 * lists, the integer, unsigned, 64-bit and float parsers, the position-advancing list parsers and
 * the bounded formatting helpers. Each table case carries its reason, which is streamed into
 * failed expectations. WideText widens each byte to one unit, and NarrowText keeps the low byte of
 * each unit, which is enough for the ASCII results compared here.
 */
#include "engine/core/text/value_text.h"

#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string NarrowText(const cStringW& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        // Keeps only the low byte of each unit, since every routine under test writes ASCII.
        out += static_cast<char>(text[i]);
    }
    return out;
}

cStringW WideText(const char* text)
{
    cStringW out;
    for (; *text; ++text) {
        // The cast through unsigned char keeps bytes above 127 from sign-extending into large
        // units.
        const char16_t unit = static_cast<unsigned char>(*text);
        out.AppendChars(&unit, 1);
    }
    return out;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ValueText, FloatIsWrittenAfterTheFloatRule)
{
    struct Case {
        float value;
        const char* expected;
        const char* why;
    } cases[] = {
        {1.5f, "1.5", "plain value"},
        {-2.0f, "-2", "no trailing point"},
        {0.1f, "0.1", "eight significant digits hide the float error"},
        {123456789.0f, "1.2345679e+08", "%.8g switches to exponent form"},
        {1e-30f, "1e-30", "small but above the floor"},
        {1e-36f, "0", "below 1e-35 becomes 0"},
        {-1e-36f, "0", "tiny negative becomes plain 0"},
        {-0.0f, "0", "negative zero is written as 0"},
        {kNaN, "0", "NaN becomes 0"},
        {-3e38f, "-1e+35", "huge values clamp to 1e35 with their sign"},
        {kInf, "1e+35", "infinity clamps"},
        {-kInf, "-1e+35", "negative infinity clamps"},
    };
    for (const Case& c : cases) {
        // Starting with "v=" shows that FromFloat appends to the string instead of replacing it.
        cStringW text = WideText("v=");
        FromFloat(text, c.value);
        EXPECT_EQ(NarrowText(text), std::string("v=") + c.expected) << c.why;
    }
}

TEST(ValueText, FixedDigitsDropTrailingZeros)
{
    struct Case {
        int digits;
        float value;
        const char* expected;
        const char* why;
    } cases[] = {
        {2, 3.14159f, "3.14", "rounded to two decimals"},
        {3, 10.0f, "10", "all decimals zero: the point goes too"},
        {2, 1.5f, "1.5", "one trailing zero removed"},
        {0, 100.0f, "100", "no decimals: integer zeros stay"},
        {-1, 2.75f, "3", "negative digits mean 0 decimals"},
        {12, 0.125f, "0.125", "more than 8 digits is clamped to 8"},
        {2, 1e-36f, "0", "float rule first"},
        {0, 1e20f, "100000002004087734272", "long results are not cut"},
    };
    for (const Case& c : cases) {
        cStringW text;
        // The text starts empty, so the result is the formatted number alone. Fixed format writes
        // 1e20f in full, with no exponent and no cut.
        FloatToTextDigits(c.digits, c.value, text);
        EXPECT_EQ(NarrowText(text), c.expected) << c.why;
    }
}

TEST(ValueText, ListsAreJoinedByCommaSpaceAndReplaceTheString)
{
    const int32_t ints[] = {1, -2, 2147483647, INT32_MIN};
    cStringW text = WideText("old");
    // The "old" content is gone afterwards, because lists replace the string.
    IntsToText(text, 4, ints);
    EXPECT_EQ(NarrowText(text), "1, -2, 2147483647, -2147483648");

    const float floats[] = {1.0f, 0.5f, kNaN, -3e38f};
    FloatsToText(text, 4, floats);
    EXPECT_EQ(NarrowText(text), "1, 0.5, 0, -1e+35");

    const float display[] = {2.5f, 3.0f, 0.126f};
    FloatsToTextDigits(2, text, 3, display);
    EXPECT_EQ(NarrowText(text), "2.5, 3, 0.13");

    // A count of 0 leaves an empty string, and AppendBool then appends "1" and "0" to it.
    IntsToText(text, 0, ints);
    EXPECT_EQ(NarrowText(text), "");

    AppendBool(text, true);
    AppendBool(text, false);
    EXPECT_EQ(NarrowText(text), "10");
}

TEST(ValueText, IntegersParseWithAutomaticBase)
{
    struct Case {
        const char* text;
        int32_t expected[3];
        const char* why;
    } cases[] = {
        {"10, 0x10, 010", {10, 16, 8}, "decimal, hexadecimal, octal"},
        {"-0x10,+7,  -5", {-16, 7, -5}, "signs and leading blanks"},
        {"0XfF,07,9", {255, 7, 9}, "upper-case prefix, octal"},
        {"08,5", {0, 0, 5}, "8 ends an octal number and is the skipped character"},
        {"99999999999,-99999999999,0xFFFFFFFF", {INT32_MAX, INT32_MIN, INT32_MAX}, "saturation"},
        {"1,2", {1, 2, 0}, "missing numbers read as 0"},
        {"abc", {0, 0, 0}, "no digits give 0, one character skipped each"},
        {"0x,5", {0, 0, 5}, "0x without hex digits is the number 0"},
        {"", {0, 0, 0}, "empty text"},
    };
    for (const Case& c : cases) {
        // Slots start at -1 so that a number the parser failed to write cannot pass as 0.
        int32_t values[3] = {-1, -1, -1};
        // For "08,5" the parser reads octal 0, skips the 8, reads nothing at the comma and skips
        // it, then reads 5.
        ParseIntegers(3, values, WideText(c.text));
        EXPECT_EQ(values[0], c.expected[0]) << c.text << ": " << c.why;
        EXPECT_EQ(values[1], c.expected[1]) << c.text << ": " << c.why;
        EXPECT_EQ(values[2], c.expected[2]) << c.text << ": " << c.why;
    }
}

TEST(ValueText, UnsignedAndSixtyFourBitParsesSaturateAndWrapNegatives)
{
    struct Case {
        const char16_t* text;
        uint32_t u32;
        int64_t s64;
        const char* why;
    };
    const Case cases[] = {
        {u"", 0, 0, "empty text gives 0"},
        {u"  \t42xyz", 42, 42, "white space skipped; reading stops at the first non-digit"},
        {u"+7", 7, 7, "plus sign"},
        {u"-1", 4294967295u, -1, "a minus sign negates modulo 2^32"},
        {u"4294967296", 4294967295u, 4294967296, "unsigned saturates at 2^32 - 1"},
        {u"-99999999999", 1, -99999999999, "saturated, then negated"},
        {u"0x10", 0, 0, "base 10 only: the x ends the number"},
        {u"010", 10, 10, "a leading 0 is no octal prefix"},
        {u"99999999999999999999", 4294967295u, INT64_MAX, "64-bit saturates at 2^63 - 1"},
        {u"-9223372036854775808", 1, INT64_MIN, "the smallest 64-bit value; unsigned: saturated, then negated"},
        {u"-99999999999999999999", 1, INT64_MIN, "64-bit saturates below too"},
        {u"- 5", 0, 0, "no digit after the sign"},
    };
    for (const Case& c : cases) {
        // The same text goes through both parsers: the unsigned one wraps negatives modulo 2^32,
        // and the 64-bit one saturates at its signed limits.
        const cStringW text(c.text);
        EXPECT_EQ(U32FromText(text), c.u32) << c.why;
        EXPECT_EQ(S64FromText(text), c.s64) << c.why;
    }
}

TEST(ValueText, FourIntegersAdvanceThePosition)
{
    const cStringW text = WideText("x:1, 2, 0x3, 04;rest");
    int32_t values[4] = {};
    // Position 2 is just after "x:". The parse ends at index 16, past the ';' that follows "04",
    // which reads as octal 4.
    int position = 2;
    ParseFourIntegers(text, values, position);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(values[3], 4);
    EXPECT_EQ(position, 16) << "after the separator that follows the fourth number";

    // From index 16 only "rest" remains. Each of the four reads finds no digit and skips one
    // character, reaching the end at 20 and stopping there.
    position = 16;
    ParseFourIntegers(text, values, position);
    EXPECT_EQ(position, 20) << "one character skipped per number, never past the end";
}

TEST(ValueText, FloatsParseAfterTheFloatRule)
{
    struct Case {
        const char* text;
        float expected[2];
        const char* why;
    } cases[] = {
        {"1,2", {1.0f, 2.0f}, "comma separator"},
        {"1", {1.0f, 0.0f}, "missing numbers read as 0"},
        {" -2.5e2 x", {-250.0f, 0.0f}, "blanks, sign, exponent"},
        {".5,5.", {0.5f, 5.0f}, "point without integer or fraction digits"},
        {"1e-36,1e40", {0.0f, 1e35f}, "tiny becomes 0, huge clamps"},
        {"-1e99999999999,1e-99999999999", {-1e35f, 0.0f}, "exponent overflow and underflow"},
        {"nan,inf", {0.0f, 0.0f}, "no named values"},
        {"1e,2", {1.0f, 0.0f}, "an exponent needs digits; 'e' is the skipped character"},
        {"0x10,3", {0.0f, 10.0f}, "no hexadecimal: 0, skip x, then 10"},
        {"-,4", {0.0f, 0.0f}, "a sign alone is no number and the cursor stays"},
        {"123456789012345678901234567890123456789012345678901234567890e-40,"
         "0.0000000000000000000000000000000000000000000000000000000012e57",
         {1.23456789e19f, 1.2f}, "long digit strings keep their magnitude"},
    };
    for (const Case& c : cases) {
        // -1 marks a slot the parser did not write.
        float values[2] = {-1.0f, -1.0f};
        // In "0x10,3" the first read stops at the x with 0, the skip consumes the x, and the
        // second read takes "10" before the comma.
        ParseFloats(values, WideText(c.text), 2);
        EXPECT_FLOAT_EQ(values[0], c.expected[0]) << c.text << ": " << c.why;
        EXPECT_FLOAT_EQ(values[1], c.expected[1]) << c.text << ": " << c.why;
    }
}

TEST(ValueText, FloatFromTextReadsTheLeadingNumber)
{
    // Empty text has no digits and reads as 0.
    EXPECT_EQ(FloatFromText(cStringW()), 0.0f);
    EXPECT_EQ(FloatFromText(WideText("  -2.5xyz")), -2.5f);
    // 3e38 fits in a float but is above the 1e35 limit, so the float rule clamps it.
    EXPECT_EQ(FloatFromText(WideText("3e38")), 1e35f);
    const float negativeZero = FloatFromText(WideText("-0"));
    // EXPECT_EQ would pass for -0.0, which compares equal to 0, so the sign bit is checked
    // directly.
    EXPECT_FALSE(std::signbit(negativeZero)) << "negative zero reads as plain 0";
}

TEST(ValueText, FloatsAtPositionAdvanceThePosition)
{
    const cStringW text = WideText("p=1, 2.5, 3;");
    float values[3] = {};
    int position = 2;
    // Starting after "p=", the parse reads 1, 2.5 and 3, then skips the final ';' and ends at 12,
    // the text's length.
    ParseFloatsAt(text, values, 3, position);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.5f);
    EXPECT_EQ(values[2], 3.0f);
    EXPECT_EQ(position, 12);
}

// Gathers the variadic arguments into the va_list that FormatText takes. va_end comes after the
// call because the list is used there.
int Format(int size, char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatText(format, arguments, size, buffer);
    va_end(arguments);
    return length;
}

TEST(ValueText, FormatTextTruncatesAndTerminates)
{
    // The '#' fill shows the terminator written after a short result, and shows that the buffer is
    // untouched when size is 0.
    char buffer[8] = "#######";
    EXPECT_EQ(Format(8, buffer, "%d-%s", 42, "ab"), 5);
    EXPECT_STREQ(buffer, "42-ab");

    EXPECT_EQ(Format(8, buffer, "%s", "0123456789"), 7) << "a cut result gives size - 1";
    EXPECT_STREQ(buffer, "0123456");

    buffer[0] = '#';
    EXPECT_EQ(Format(0, buffer, "%s", "x"), 0);
    EXPECT_EQ(buffer[0], '#') << "size 0 writes nothing";
}

int FormatW(int size, char16_t* buffer, const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatWide(format, arguments, size, buffer);
    va_end(arguments);
    return length;
}

TEST(ValueText, FormatWideTruncatesAndTerminates)
{
    char16_t buffer[6] = u"#####";
    // The buffer holds 6 units, so "12ab" fits with its terminator and returns 4, while 1234567 is
    // cut to 5 units.
    EXPECT_EQ(FormatW(6, buffer, u"%d%s", 12, u"ab"), 4);
    EXPECT_EQ(std::u16string(buffer), u"12ab");

    EXPECT_EQ(FormatW(6, buffer, u"%d", 1234567), 5) << "a cut result gives size - 1";
    EXPECT_EQ(std::u16string(buffer), u"12345");
}

}  // namespace
