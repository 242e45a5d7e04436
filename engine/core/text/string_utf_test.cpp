/*
 * Tests the UTF-8 and UTF-16 conversions of cString and cStringW, the single code point decoders
 * and encoders, code point counting and XML escaping. Each test walks a table of cases, and each
 * case's `why` text is streamed into every failed expectation so that a failure names its case.
 * The helpers build standard strings from Text() and Length(), and build engine strings with an
 * explicit length, so embedded zero characters survive in both directions. Malformed input is
 * decoded from heap blocks of exactly its size, so any read past the end shows under
 * AddressSanitizer.
 */
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Copies Length() bytes rather than stopping at a terminator, so an embedded 0 stays in the
// compared string.
std::string Bytes(const cString& s)
{
    return std::string(s.Text(), static_cast<std::size_t>(s.Length()));
}

std::u16string Units(const cStringW& s)
{
    return std::u16string(s.Text(), static_cast<std::size_t>(s.Length()));
}

// Passes the size explicitly so the engine string keeps the bytes after an embedded 0.
cString Narrow(const std::string& bytes)
{
    return cString(bytes.data(), static_cast<int32_t>(bytes.size()));
}

cStringW Wide(const std::u16string& units)
{
    return cStringW(units.data(), static_cast<int32_t>(units.size()));
}

TEST(StringUtf, Utf8AndUtf16ConvertBothWays)
{
    const struct {
        std::string utf8;
        std::u16string utf16;
        const char* why;
    } cases[] = {
        {"Az", u"Az", "ASCII"},
        {"\xC3\xA9", u"\u00E9", "two bytes"},
        {"\xE2\x82\xAC", u"\u20AC", "three bytes"},
        {"\xEF\xBF\xBF", u"\uFFFF", "last of the basic plane"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", "four bytes: a surrogate pair"},
        {"a\xF4\x8F\xBF\xBFz", u"a\xDBFF\xDFFFz", "last code point"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), "an embedded 0 is a character"},
    };
    // Each case is converted both ways, UTF-8 to UTF-16 through UTF8ToWide and back through
    // ToUTF8, and each result must equal the other column exactly.
    for (const auto& c : cases) {
        cStringW wide;
        Narrow(c.utf8).UTF8ToWide(wide);
        EXPECT_EQ(Units(wide), c.utf16) << c.why;
        cString narrow;
        Wide(c.utf16).ToUTF8(narrow);
        EXPECT_EQ(Bytes(narrow), c.utf8) << c.why;
    }
}

TEST(StringUtf, EmptyInputGivesTheEmptyValueWithoutABuffer)
{
    // The destinations start non-empty to show that an empty source replaces old content instead
    // of leaving it in place.
    cStringW wide(u"old");
    cString().UTF8ToWide(wide);
    EXPECT_TRUE(wide.IsEmpty());
    // The empty result must hold no buffer, which is checked as a reference count of 0.
    EXPECT_EQ(wide.RefCount(), 0);
    cString narrow("old");
    cStringW().ToUTF8(narrow);
    EXPECT_TRUE(narrow.IsEmpty());
    EXPECT_EQ(narrow.RefCount(), 0);
    // ToWide, the Latin-1 widening, must give the same bufferless empty value.
    cString().ToWide(wide);
    EXPECT_EQ(wide.RefCount(), 0);
}

TEST(StringUtf, Latin1WideningAndNarrowing)
{
    cStringW wide;
    Narrow("A\xE9\xFF").ToWide(wide);
    EXPECT_EQ(Units(wide), u"A\u00E9\u00FF") << "each byte zero-extended";

    const struct {
        std::u16string units;
        std::string expected;
        const char* why;
    } cases[] = {
        {u"\x41\xFF\x100\x42", "\x41\xFF\x42", "code points above 0xFF are dropped"},
        {u"a\xD83D\xDE00z", "az", "a surrogate pair is one dropped code point"},
        {u"\x100\x2000", "", "nothing kept"},
    };
    // AssignWide narrows: units up to 0xFF stay as single bytes, other code points are dropped,
    // and a surrogate pair is dropped as one code point. The target starts as "old" to show it is
    // replaced.
    for (const auto& c : cases) {
        cString narrow("old");
        narrow.AssignWide(c.units.data(), static_cast<int32_t>(c.units.size()));
        EXPECT_EQ(Bytes(narrow), c.expected) << c.why;
    }
    cString measured;
    // A count of -1 makes AssignWide find the length itself, up to the literal's terminating 0.
    measured.AssignWide(u"Zo\u00EB", -1);
    EXPECT_EQ(Bytes(measured), "Zo\xEB") << "negative count measures up to the terminator";
}

// Malformed input in exactly-sized heap blocks: AddressSanitizer reports any read past the end.
TEST(StringUtf, MalformedUtf8NeverReadsPastTheEndAndGivesReplacement)
{
    const struct {
        std::vector<unsigned char> bytes;
        std::u16string expected;
        const char* why;
    } cases[] = {
        {{0xC3}, u"\xFFFD", "two-byte sequence cut short"},
        {{0x41, 0xE2, 0x82}, u"A\xFFFD", "three-byte sequence cut short"},
        {{0xF0, 0x9F, 0x98}, u"\xFFFD", "four-byte sequence cut short"},
        {{0xF0}, u"\xFFFD", "lone four-byte lead"},
        {{0xE2, 0x82, 0xAC, 0xF0}, u"\u20AC\xFFFD", "cut after a whole sequence"},
        {{0xF8, 0x80, 0x80, 0x80}, u"\xFFFD", "beyond the last code point"},
        {{0x80, 0x41}, u"\xFFFD", "stray continuation taken as a lead"},
    };
    for (const auto& c : cases) {
        auto block = std::make_unique<char[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), block.get());
        const char* end = block.get() + c.bytes.size();
        std::u16string decoded;
        // The decoder advances `cursor` by reference over one sequence per call. The assertion
        // right after it checks that the cursor never steps past `end`, even when a lead byte
        // announces more bytes than remain.
        for (const char* cursor = block.get(); cursor < end;) {
            uint32_t codePoint = DecodeUtf8(cursor, end);
            ASSERT_LE(cursor, end) << c.why;
            // Two units hold any code point. EncodeUtf16 moves `out` forward and lowers `room` by
            // the units it wrote, so append(units, out) takes exactly those units.
            char16_t units[2];
            char16_t* out = units;
            int32_t room = 2;
            ASSERT_TRUE(EncodeUtf16(codePoint, out, room));
            decoded.append(units, out);
        }
        EXPECT_EQ(decoded, c.expected) << c.why;

        cStringW wide;
        // The same bytes run through the whole-string conversion must give the same replacement
        // characters as the step-by-step decode.
        Narrow(std::string(c.bytes.begin(), c.bytes.end())).UTF8ToWide(wide);
        EXPECT_EQ(Units(wide), c.expected) << c.why << " (value conversion)";
    }
}

TEST(StringUtf, MalformedUtf16NeverReadsPastTheEndAndGivesReplacement)
{
    const struct {
        std::u16string units;
        std::string utf8;
        std::string latin1;
        const char* why;
    } cases[] = {
        {u"\xD83D", "\xEF\xBF\xBD", "", "lone high surrogate at the end"},
        {u"a\xD83D", "a\xEF\xBF\xBD", "a", "high surrogate in the last position"},
        {u"\xDE00", "\xEF\xBF\xBD", "", "lone low surrogate: no garbage bytes"},
        {u"\xDE00z", "\xEF\xBF\xBDz", "z", "low surrogate first keeps the next unit"},
        {u"\xD83Dz", "\xEF\xBF\xBDz", "z", "high surrogate without a low one keeps the next unit"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80", "", "a pair after a lone high surrogate"},
    };
    for (const auto& c : cases) {
        std::size_t count = c.units.size();
        // As for UTF-8, the units sit in a block of exactly `count` elements, so an attempt to
        // pair a trailing high surrogate with a unit beyond the end is caught by the sanitizer.
        auto block = std::make_unique<char16_t[]>(count);
        std::copy(c.units.begin(), c.units.end(), block.get());
        const char16_t* end = block.get() + count;
        std::string encoded;
        for (const char16_t* cursor = block.get(); cursor < end;) {
            uint32_t codePoint = DecodeUtf16(cursor, end);
            ASSERT_LE(cursor, end) << c.why;
            char bytes[4];
            char* out = bytes;
            int32_t room = 4;
            ASSERT_TRUE(EncodeUtf8(codePoint, out, room));
            encoded.append(bytes, out);
        }
        EXPECT_EQ(encoded, c.utf8) << c.why;

        cString latin1("old");
        // AssignWide reads the exact block, so its Latin-1 narrowing is bounds-checked as well.
        // Surrogates, paired or not, leave nothing in its result.
        latin1.AssignWide(block.get(), static_cast<int32_t>(count));
        EXPECT_EQ(Bytes(latin1), c.latin1) << c.why << " (Latin-1 from the exact block)";

        cString utf8;
        Wide(c.units).ToUTF8(utf8);
        EXPECT_EQ(Bytes(utf8), c.utf8) << c.why << " (value conversion)";
    }
}

TEST(StringUtf, EncodersWriteOnlyWhenThereIsRoom)
{
    const struct {
        uint32_t codePoint;
        int32_t room;
        bool written;
        std::string bytes;
        const char* why;
    } cases[] = {
        {0x41, 1, true, "A", "one byte"},
        {0xE9, 1, false, "", "two bytes do not fit in one"},
        {0x20AC, 3, true, "\xE2\x82\xAC", "three bytes"},
        {0x1F600, 3, false, "", "four bytes do not fit in three"},
        {0x1F600, 5, true, "\xF0\x9F\x98\x80", "four bytes, room left over"},
        {0x200000, 3, true, "\xEF\xBF\xBD", "out of range: replacement character"},
    };
    for (const auto& c : cases) {
        // The buffer has 8 bytes, more than any `room` in the table, so the assertions test the
        // encoder's own bound and not the array's.
        char bytes[8] = {};
        char* out = bytes;
        int32_t room = c.room;
        // On success the encoder advances `out` and lowers `room` by the bytes written. On failure
        // both stay unchanged, which the next two checks confirm through an empty expected string.
        // An out-of-range code point writes the replacement character, which needs 3 bytes of
        // room.
        EXPECT_EQ(EncodeUtf8(c.codePoint, out, room), c.written) << c.why;
        EXPECT_EQ(std::string(bytes, out), c.bytes) << c.why;
        EXPECT_EQ(room, c.room - static_cast<int32_t>(c.bytes.size())) << c.why;
    }
}

TEST(StringUtf, Utf16EncoderWritesOnlyWhenThereIsRoom)
{
    const struct {
        uint32_t codePoint;
        int32_t room;
        bool written;
        std::u16string units;
        const char* why;
    } cases[] = {
        {0x41, 1, true, u"A", "one unit"},
        {0xFFFF, 1, true, u"\uFFFF", "last of the basic plane"},
        {0x1F600, 1, false, u"", "a pair needs room 2"},
        {0x1F600, 3, true, u"\xD83D\xDE00", "a pair, room left over"},
        {0x10FFFF, 2, true, u"\xDBFF\xDFFF", "last code point"},
        {0x110000, 2, true, u"\uFFFD", "out of range: replacement character"},
        {0xFFFFFFFF, 1, true, u"\uFFFD", "out of range needs room for one unit only"},
    };
    // As above for UTF-16. The out-of-range cases write a single replacement unit, so room 1 is
    // enough even for 0xFFFFFFFF.
    for (const auto& c : cases) {
        char16_t units[4] = {};
        char16_t* out = units;
        int32_t room = c.room;
        EXPECT_EQ(EncodeUtf16(c.codePoint, out, room), c.written) << c.why;
        EXPECT_EQ(std::u16string(units, out), c.units) << c.why;
        EXPECT_EQ(room, c.room - static_cast<int32_t>(c.units.size())) << c.why;
    }
}

TEST(StringUtf, CountCodePointsCountsPairsOnce)
{
    const struct {
        std::u16string units;
        int32_t n;
        int32_t expected;
        const char* why;
    } cases[] = {
        {u"abc", 3, 3, "plain units"},
        {u"abc", 2, 2, "limited by n"},
        {u"a\xD83D\xDE00z", 4, 3, "a pair counts once"},
        {u"a\xD83D\xDE00", 2, 1, "a pair cut by n is not counted"},
        {std::u16string(u"ab\0cd", 5), 5, 2, "stops at a 0 unit"},
    };
    // CountCodePoints reads at most n units and stops early at a 0 unit. A pair whose low half
    // lies beyond n is not counted, so "a" followed by a pair gives 1 with n = 2.
    for (const auto& c : cases)
        EXPECT_EQ(CountCodePoints(c.units.data(), c.n), c.expected) << c.why;
}

TEST(StringXml, EscapingReplacesTheSevenCharacters)
{
    const struct {
        std::string input;
        std::string expected;
        const char* why;
    } cases[] = {
        {"plain text", "plain text", "nothing to escape"},
        {"", "", "empty"},
        {"<&>", "&lt;&amp;&gt;", "markup characters"},
        {"'\"", "&apos;&quot;", "quotes"},
        {"a\nb", "a&#10;b", "line feed as its own reference"},
        {"a\tb", "a&#9;b", "tab"},
        {"a\rb", "a\rb", "carriage return is kept"},
        {"\xC3\xA9<", "\xC3\xA9&lt;", "UTF-8 bytes are copied"},
    };
    for (const auto& c : cases) {
        // `out` starts with other text to show that EscapeXml replaces it. The STREQ check also
        // requires a terminating 0 right after the escaped text.
        cString out("previous content");
        Narrow(c.input).EscapeXml(out);
        EXPECT_EQ(Bytes(out), c.expected) << c.why;
        EXPECT_STREQ(out.CStr(), c.expected.c_str()) << c.why;

        cString self = Narrow(c.input);
        // EscapeXml detects that the destination is the source itself and escapes into a temporary
        // first, so reading and writing never share a buffer.
        self.EscapeXml(self);
        EXPECT_EQ(Bytes(self), c.expected) << c.why << " (into itself)";
    }
}

TEST(StringXml, PlainWideTextNeedsNoEscaping)
{
    const struct {
        std::u16string text;
        bool plain;
        const char* why;
    } cases[] = {
        {u"", true, "empty"},
        {u"Track 01", true, "ASCII"},
        {u"a&b", false, "ampersand"},
        {u"a\nb", false, "line feed"},
        {u"a\rb", true, "carriage return is not escaped"},
        {u"caf\u00E9", false, "unit above 127"},
    };
    // IsPlainXmlText rejects any unit of 128 or more, although EscapeXml copies such bytes
    // unchanged. Carriage return is neither escaped nor rejected.
    for (const auto& c : cases)
        EXPECT_EQ(Wide(c.text).IsPlainXmlText(), c.plain) << c.why;
}

} // namespace
