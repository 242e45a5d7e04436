/*
 * Checks that leaderboard write words read back exactly as written, that requests appended one
 * after another read as all their groups, and that truncated or altered words are refused.
 */
#include "engine/online/leaderboard_write_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// Two groups: a driver-score entry of three columns and a time-trial entry of two.
LeaderboardWriteRequest TwoGroups()
{
    return {{0, {{0, {{0, LeaderboardValue::Int32(6220)}, {1, LeaderboardValue::Int64(-5)}, {11, LeaderboardValue::UInt64(~0ull)}}}}},
            {1, {{25, {{0, LeaderboardValue::Int32(21460)}, {1, LeaderboardValue::Double(3.5)}}}}}};
}

Words WordsOf(const LeaderboardWriteRequest& request)
{
    Words words;
    AppendLeaderboardWriteWords(request, words);
    return words;
}

TEST(LeaderboardWriteWordsTest, RequestsReadBackAsWrittenAndFollowOneAnother)
{
    const Words words = WordsOf(TwoGroups());
    // The first group takes 2 + 2 + 3 * 4 = 16 words and the second 2 + 2 + 2 * 4 = 12, 28 in all.
    EXPECT_EQ(words.size(), 2u + 2 + 3 * 4 + 2 + 2 + 2 * 4);
    const auto read = ReadLeaderboardWriteWords(words);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(WordsOf(*read), words);
    ASSERT_EQ(read->size(), 2u);
    // The UInt64 value of all ones has to survive being split into a low and a high word and
    // joined again.
    EXPECT_EQ((*read)[0].entries[0].values[2].value, LeaderboardValue::UInt64(~0ull));
    EXPECT_EQ((*read)[1].entries[0].key, 25);

    Words twice = words;
    AppendLeaderboardWriteWords(TwoGroups(), twice);
    const auto both = ReadLeaderboardWriteWords(twice);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->size(), 4u) << "the words of two requests hold both";
    EXPECT_EQ(ReadLeaderboardWriteWords({})->size(), 0u) << "no words: no writes";
}

TEST(LeaderboardWriteWordsTest, WordsThatDoNotReadWholeAreRefused)
{
    const Words good = WordsOf(TwoGroups());
    const std::size_t firstGroupEnd = 2 + 2 + 3 * 4;
    for (std::size_t cut = 1; cut < good.size(); ++cut) {
        // A cut at 16 words leaves the first group whole, which reads as a valid one-group
        // request, so it is the only cut not expected to fail.
        if (cut != firstGroupEnd) {
            EXPECT_FALSE(ReadLeaderboardWriteWords(std::span(good).first(cut)).has_value()) << "cut to " << cut << " words";
        }
    }
    struct Case {
        const char* what;
        std::size_t at;
        uint32_t word;
    };
    // Word 1 is the first group's entry count, word 3 its first entry's value count, and words 4
    // and 5 the first value's column and type.
    for (const Case& bad : {Case{"an entry count past the end", 1, 0x40000000u}, Case{"a value count past the end", 3, 0xFFFFFFFFu},
                            Case{"column 16", 4, 16}, Case{"a negative column", 4, 0xFFFFFFFFu}, Case{"type 4", 5, 4},
                            Case{"type 5", 5, 5}, Case{"type 8", 5, 8}, Case{"a type past a byte", 5, 0x106}}) {
        Words words = good;
        words[bad.at] = bad.word;
        EXPECT_FALSE(ReadLeaderboardWriteWords(words).has_value()) << bad.what;
    }
}

}  // namespace
