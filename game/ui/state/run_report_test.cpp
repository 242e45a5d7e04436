/*
 * Checks the report escapes on narrow and wide names; each case carries the reason its output must
 * be exactly as shown.
 */
#include "game/ui/state/run_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RunReportTextTest, ANameStaysOnOneLineAndReadsBackUnambiguously)
{
    const struct {
        std::string name;
        std::string reported;
        const char* why;
    } cases[] = {
        {"Player", "Player", "plain"},
        {"", "", "empty"},
        {"Jos\xC3\xA9", "Jos\xC3\xA9", "UTF-8 beyond ASCII stays"},
        {"Pla\nyer", "Pla\\x0Ayer", "a newline would end the line"},
        {"Pla\ryer", "Pla\\x0Dyer", "a carriage return"},
        {"Pla\tyer", "Pla\\x09yer", "a tab"},
        {std::string("Pla\0yer", 7), "Pla\\x00yer", "a NUL would cut the line"},
        {"Pla\x01y\x1F\x7F", "Pla\\x01y\\x1F\\x7F", "the other control characters"},
        {"Pla\\x0Ayer", "Pla\\\\x0Ayer", "a backslash, so that an escape is never a name's own text"},
    };
    // The NUL case is built with an explicit length, because constructing a std::string from a
    // plain literal would stop at the NUL and leave nothing after it to test.
    for (const auto& c : cases)
        EXPECT_EQ(RunReportText(c.name), c.reported) << c.why;
}

TEST(RunReportTextTest, AWideNameReadsQuestionMarksBeyondASCIIAndEscapesControls)
{
    EXPECT_EQ(RunReportText(std::u16string(u"Jos\u00E9")), "Jos?");
    EXPECT_EQ(RunReportText(std::u16string(u"Pla\nyer\\")), "Pla\\x0Ayer\\\\");
    // U+2028 is above 0x7F, so narrowing turns it into '?' before escaping is considered, and no
    // raw separator reaches the line.
    EXPECT_EQ(RunReportText(std::u16string(u"\u2028")), "?") << "beyond ASCII, a line separator too";
}

}  // namespace
