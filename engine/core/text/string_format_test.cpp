/*
 * Tests the narrow and wide Format methods and the FormatWideV formatter behind the wide one.
 * Results are read back through Text and Length, so stray or missing characters beyond the counted
 * length show up as mismatches. Lengths on either side of 1,024 cover both the single pass through
 * the work buffer and the measured second pass. Arguments that point into the value being
 * formatted are checked too. A direct call to FormatWideV with a guarded 16-unit buffer checks its
 * returned count and its truncation.
 */
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/text/wide_format.h"

namespace {

// Builds the result from Text and Length, so the check sees exactly the counted characters whether
// or not the buffer is terminated.
std::string FormattedBytes(const cString& s)
{
    return std::string(s.Text(), static_cast<std::size_t>(s.Length()));
}

std::u16string FormattedUnits(const cStringW& s)
{
    return std::u16string(s.Text(), static_cast<std::size_t>(s.Length()));
}

TEST(StringFormat, NarrowFormatIsPrintf)
{
    cString s("previous");
    // The value starts non-empty to show that Format replaces the old text. The conversions cover
    // zero padding, left justification, precision and hex.
    EXPECT_TRUE(s.Format("%s_%03d|%-4s|%.2f|%x", "car", 7, "ab", 1.5, 255u));
    EXPECT_EQ(FormattedBytes(s), "car_007|ab  |1.50|ff");
    EXPECT_STREQ(s.CStr(), "car_007|ab  |1.50|ff");
    // An empty result still leaves an empty value.
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringFormat, LongResultsAreKeptWhole)
{
    // 1023 characters plus the terminator just fit the 1,024-unit work buffer. 1024 and longer
    // need the second pass into a buffer of their own, and 70000 is far past it.
    const int lengths[] = {1023, 1024, 2000, 70000};
    for (int length : lengths) {
        std::string expected(static_cast<std::size_t>(length), 'x');
        cString s;
        s.Format("%s", expected.c_str());
        EXPECT_EQ(FormattedBytes(s), expected) << length << " characters";
        EXPECT_STREQ(s.CStr(), expected.c_str());

        std::u16string wideExpected(static_cast<std::size_t>(length), u'y');
        cStringW w;
        // Wide %s takes char16_t text, so the same lengths exercise the wide second pass.
        w.Format(u"%s", wideExpected.c_str());
        EXPECT_EQ(FormattedUnits(w), wideExpected) << length << " units";
    }
}

TEST(StringFormat, ArgumentsMayBeTheValueItself)
{
    const int lengths[] = {10, 900};
    for (int length : lengths) {
        std::string text(static_cast<std::size_t>(length), 'a');
        cString s(text.c_str());
        // Both arguments point into s's own buffer while s is being rewritten. Length 10 gives a
        // 21-character result formatted in the work buffer. Length 900 gives 1801 characters,
        // which go through the separate value before it replaces s.
        s.Format("%s-%s", s.CStr(), s.CStr());
        EXPECT_EQ(FormattedBytes(s), text + "-" + text) << length << ": short and long results";
    }
}

TEST(StringFormat, WideFormatFollowsPrintfWithWideTextArguments)
{
    // Captured so that %s receives a typed null char16_t pointer.
    const char16_t* nullText = nullptr;
    const struct {
        cStringW got;
        std::u16string expected;
        const char* why;
    } cases[] = {
        {[] { cStringW w; w.Format(u"%d|%5d|%-3d|%+d", 42, -7, 1, 3); return w; }(), u"42|   -7|1  |+3", "integers"},
        {[] { cStringW w; w.Format(u"%u %x %X %o %lld", 10u, 255u, 255u, 8u, -5000000000LL); return w; }(), u"10 ff FF 10 -5000000000", "unsigned and long long"},
        {[] { cStringW w; w.Format(u"%.2f %g %e", 3.14159, 0.5, 1000.0); return w; }(), u"3.14 0.5 1.000000e+03", "floating point"},
        {[] { cStringW w; w.Format(u"[%s] [%6s] [%-6s] [%.2s]", u"ab", u"ab", u"ab", u"abc"); return w; }(), u"[ab] [    ab] [ab    ] [ab]", "wide text, width and precision"},
        {[] { cStringW w; w.Format(u"%S %hs", "narrow", "\xE9"); return w; }(), u"narrow \u00E9", "narrow text widened as Latin-1"},
        {[] { cStringW w; w.Format(u"%c%c%C", u'\u20AC', u'x', 'y'); return w; }(), u"\u20ACxy", "units and narrow characters"},
        {[nullText] { cStringW w; w.Format(u"%s", nullText); return w; }(), u"(null)", "null text"},
        {[] { cStringW w; w.Format(u"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 2.25); return w; }(), u"   1|2  |2.2", "widths from arguments"},
        {[] { cStringW w; w.Format(u"100%% \u00FC"); return w; }(), u"100% \u00FC", "percent and non-ASCII literal text"},
        {[] { cStringW w; w.Format(u"%0400d", 5); return w; }(), std::u16string(399, u'0') + u"5", "number wider than the small buffer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormattedUnits(c.got), c.expected) << c.why;
}

std::pair<int32_t, std::u16string> FormatInto(int32_t room, const char16_t* format, ...)
{
    // All 16 units are prefilled with '#', so the check shows exactly which units FormatWideV
    // wrote. room is the size the formatter is told, which may be smaller than the array.
    char16_t out[16];
    for (char16_t& u : out)
        u = u'#';
    va_list args;
    va_start(args, format);
    int32_t length = FormatWideV(out, room, format, args);
    va_end(args);
    return {length, std::u16string(out, 16)};
}

TEST(StringFormat, WideFormatterCountsTheWholeResultAndTruncates)
{
    const struct {
        int32_t room;
        int32_t length;
        std::u16string buffer;
        const char* why;
    } cases[] = {
        {16, 6, std::u16string(u"ab 123\0#########", 16), "fits, terminated"},
        {4, 6, std::u16string(u"ab \0############", 16), "cut to room - 1 and terminated"},
        {0, 6, std::u16string(16, u'#'), "room 0 writes nothing"},
    };
    for (const auto& c : cases) {
        // "ab 123" is 6 units. Room 16 holds it and the terminator, room 4 keeps room - 1 = 3
        // units "ab " plus a terminator, and room 0 leaves every unit untouched. The returned
        // length is 6 each time.
        auto [length, buffer] = FormatInto(c.room, u"%s %d", u"ab", 123);
        EXPECT_EQ(length, c.length) << c.why;
        EXPECT_EQ(buffer, c.buffer) << c.why;
    }
}

} // namespace
