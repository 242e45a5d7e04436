/*
 * Checks the detail encoding byte by byte, the entries that cannot be built, decoding of built and
 * malformed bytes, the word conversion, and the value conversions the rest depends on. Board
 * supplies a fixed eight-column board with score column 0. Build expects success and returns the
 * bytes.
 */
#include "engine/online/leaderboard_details.h"

#include "engine/online/leaderboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Columns = std::vector<LeaderboardColumnValue>;

// A board of eight columns: 0 the int32 score, 3 int32, 4 int64, 5 none, 6 double, 7 float.
LeaderboardDefinition Board()
{
    LeaderboardDefinition board;
    board.key = 0;
    board.name = cString("lb_test");
    // Each pair is {column, type}; columns 1 and 2 are int32 as well, and scoreColumn stays 0.
    board.columns = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 7}, {6, 3}, {7, 2}};
    return board;
}

Bytes Build(const Columns& values, int32_t* score = nullptr)
{
    Bytes details;
    int32_t built = 0;
    // A failed build is recorded, but the bytes are still returned.
    EXPECT_TRUE(BuildLeaderboardDetails(Board(), values, details, built));
    if (score != nullptr)
        *score = built;
    return details;
}

TEST(LeaderboardDetailsTest, EncodingsByteByByte)
{
    int32_t score = 0;
    // Magic plus count is 5 bytes, padded to 8; the int64 1234 converts to the int32 score 1234.
    EXPECT_EQ(Build({{0, LeaderboardValue::Int64(1234)}}, &score), (Bytes{0xAF, 0xEF, 0xFE, 0xFA, 0x00, 0x00, 0x00, 0x00}))
        << "score only: the magic, a count of 0, three zero bytes";
    EXPECT_EQ(score, 1234);
    // 5 header bytes, type byte 0x03 and four value bytes make 10, padded to 12.
    EXPECT_EQ(Build({{0, LeaderboardValue::Int32(1)}, {3, LeaderboardValue::Int64(7)}}),
              (Bytes{0xAF, 0xEF, 0xFE, 0xFA, 0x01, 0x03, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00}))
        << "int32 column 3 of 7, converted from int64, padded";
    // The score comes second in the list and is still not counted. The int32 9 converts to none
    // and leaves only 0x75, so 6 bytes pad to 8.
    EXPECT_EQ(Build({{5, LeaderboardValue::Int32(9)}, {0, LeaderboardValue::Int32(1)}}),
              (Bytes{0xAF, 0xEF, 0xFE, 0xFA, 0x01, 0x75, 0x00, 0x00})) << "a none column is its type byte alone";
    // Type byte 0x14 is int64 at column 4, followed by -2 as eight bytes; 5 + 1 + 8 = 14, padded
    // to 16.
    EXPECT_EQ(Build({{0, LeaderboardValue::Double(-2.9)}, {4, LeaderboardValue::Int32(-2)}}, &score),
              (Bytes{0xAF, 0xEF, 0xFE, 0xFA, 0x01, 0x14, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}))
        << "int64 column 4 sign-extended";
    EXPECT_EQ(score, -2) << "a floating score is truncated toward zero";
}

TEST(LeaderboardDetailsTest, EntriesThatCannotBeEncodedFail)
{
    // Each case fails at a different step. Index 16 and type 16 fail the range check. The missing
    // score fails in ScoreOf and index 9 fails in Column. None and type 4 as the score fail in the
    // conversion.
    const struct {
        Columns values;
        const char* why;
    } cases[] = {
        {{{16, LeaderboardValue::Int32(1)}, {0, LeaderboardValue::Int32(1)}}, "column index above 15"},
        {{{0, LeaderboardValue{16, 1}}}, "type above 15"},
        {{{3, LeaderboardValue::Int32(1)}}, "no score"},
        {{{0, LeaderboardValue::Int32(1)}, {9, LeaderboardValue::Int32(1)}}, "a column the board lacks"},
        {{{0, LeaderboardValue{}}}, "none does not convert to the score's type"},
        {{{0, LeaderboardValue{4, 1}}}, "type 4 does not convert"},
    };
    for (const auto& c : cases) {
        Bytes details;
        int32_t score = 0;
        EXPECT_FALSE(BuildLeaderboardDetails(Board(), c.values, details, score)) << c.why;
    }
}

TEST(LeaderboardDetailsTest, ReadBackFixturesAndHostileDetails)
{
    // Columns 3, 6, 7 and 5 are encoded: 5 + 5 + 9 + 5 + 1 = 25 bytes, padded to 28.
    const Bytes written = Build({{0, LeaderboardValue::Int32(5)},
                                 {3, LeaderboardValue::Int32(-7)},
                                 {6, LeaderboardValue::Double(2.5)},
                                 {7, LeaderboardValue::Float(0.5f)},
                                 {5, LeaderboardValue::Int32(1)}});
    EXPECT_EQ(written.size() % 4, 0u);
    // The columns come back in the order written, without the score. The none column reads as an
    // empty value even though Int32(1) was given.
    EXPECT_EQ(ReadLeaderboardDetails(written.data(), written.size()),
              (Columns{{3, LeaderboardValue::Int32(-7)}, {6, LeaderboardValue::Double(2.5)},
                       {7, LeaderboardValue::Float(0.5f)}, {5, LeaderboardValue{}}}));
    // Count 2: an int32 column 3 holding 7, then a none column 5, then one padding byte.
    const Bytes fixture{0xAF, 0xEF, 0xFE, 0xFA, 0x02, 0x03, 0x07, 0x00, 0x00, 0x00, 0x75, 0x00};
    EXPECT_EQ(ReadLeaderboardDetails(fixture.data(), fixture.size()),
              (Columns{{3, LeaderboardValue::Int32(7)}, {5, LeaderboardValue{}}}));

    // The int64 case has 4 bytes after its type byte where 8 are needed. In the last case the
    // count promises two columns. After 0x75 the padding byte 0x00 is read as an int32 type byte
    // with only one byte left, so decoding fails.
    const struct {
        Bytes bytes;
        const char* why;
    } hostile[] = {
        {{0xAF, 0xEF, 0xFE, 0xFB, 0x01, 0x03, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00}, "another magic"},
        {{0xAF, 0xEF, 0xFE, 0xFA}, "4 bytes"},
        {{0xAF, 0xEF}, "2 bytes"},
        {{0xAF, 0xEF, 0xFE, 0xFA, 0x01, 0x83, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00}, "a type byte with the top bit"},
        {{0xAF, 0xEF, 0xFE, 0xFA, 0x01, 0x43, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00}, "type 4"},
        {{0xAF, 0xEF, 0xFE, 0xFA, 0x01, 0x13, 0x07, 0x00, 0x00, 0x00}, "an int64 cut short"},
        {{0xAF, 0xEF, 0xFE, 0xFA, 0x02, 0x75, 0x00, 0x00}, "a count past the columns"},
    };
    for (const auto& c : hostile)
        EXPECT_TRUE(ReadLeaderboardDetails(c.bytes.data(), c.bytes.size()).empty()) << c.why;
    // A null pointer is rejected whatever size is claimed.
    EXPECT_TRUE(ReadLeaderboardDetails(nullptr, 8).empty());
}

TEST(LeaderboardDetailsTest, WordsAreLittleEndianBothWays)
{
    const Bytes bytes{0xAF, 0xEF, 0xFE, 0xFA, 0x01, 0x75, 0x00, 0x00};
    const std::vector<int32_t> words = LeaderboardDetailsWords(bytes);
    // The magic comes back as its own word and 01 75 00 00 as 0x7501, and the bytes then
    // round-trip exactly.
    EXPECT_EQ(words, (std::vector<int32_t>{int32_t(0xFAFEEFAF), 0x7501}));
    EXPECT_EQ(LeaderboardDetailsBytes(words.data(), words.size()), bytes);
}

TEST(LeaderboardValueTest, Conversions)
{
    using V = LeaderboardValue;
    // Each case gives a source, a target type, whether it converts and the expected value; out is
    // checked only when the conversion succeeds.
    const struct {
        V from;
        uint8_t to;
        bool converts;
        V expected;
        const char* why;
    } cases[] = {
        {V::Int32(-5), V::kInt32, true, V::Int32(-5), "same type"},
        {V::Int32(-5), V::kNone, true, V{}, "to none"},
        {V::Int64(0x1'0000'0007), V::kInt32, true, V::Int32(7), "int64 to int32: low 32 bits"},
        {V::Float(-2.75f), V::kInt32, true, V::Int32(-2), "float to int32 truncates toward zero"},
        {V::Double(3.99), V::kInt32, true, V::Int32(3), "double to int32"},
        {V::Double(1e30), V::kInt32, true, V::Int32(INT32_MAX), "out of range saturates"},
        {V::Int32(-1), V::kInt64, true, V::Int64(-1), "int32 to int64 sign-extends"},
        {V::Int32(-1), V::kUInt64, true, V::UInt64(~0ull), "int32 to uint64 sign-extends"},
        {V::UInt64(~0ull), V::kInt64, true, V::Int64(-1), "uint64 to int64 keeps the bits"},
        {V::Double(-7.5), V::kInt64, true, V::Int64(-7), "double to int64 truncates"},
        {V::Int32(3), V::kFloat, true, V::Float(3.0f), "int32 to float"},
        {V::Int64(5), V::kDouble, true, V::Double(5.0), "int64 to double"},
        {V::Float(0.5f), V::kDouble, true, V::Double(0.5), "float to double"},
        {V{}, V::kInt32, false, V{}, "nothing converts from none"},
        {V::Int32(1), 4, false, V{}, "nothing converts to 4"},
        {V::Int32(1), 5, false, V{}, "nor to 5"},
    };
    for (const auto& c : cases) {
        V out;
        EXPECT_EQ(ConvertLeaderboardValue(c.from, c.to, out), c.converts) << c.why;
        if (c.converts) {
            EXPECT_EQ(out, c.expected) << c.why;
        }
    }
}

}  // namespace
