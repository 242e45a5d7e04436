// Hostile input: counts and lengths read from a stream are never trusted. Every case must fail
// cleanly under AddressSanitizer: no read past a buffer, no huge allocation.

#include "engine/core/io/memory_stream.h"
#include "engine/core/io/stream.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/unsized_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#if defined(BRISOLT_SANITIZE)
// A reader that allocates for a hostile count must fail the test, not succeed on overcommit.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=512";
}
#endif

namespace {

enum class Reader { String8, StringWide };

// False when the read failed; `cleared` tells whether the target was emptied.
bool ReadWith(Reader reader, cStream& stream, bool& cleared)
{
    if (reader == Reader::String8) {
        cString value("previous");
        bool ok = stream.ReadString(value);
        cleared = value.IsEmpty();
        return ok;
    }
    cStringW value(u"previous");
    bool ok = stream.ReadStringW(value);
    cleared = value.IsEmpty();
    return ok;
}

}  // namespace

TEST(StreamHostileInput, OversizedStringCountsFailWithReadError)
{
    struct Case {
        const char* what;
        Reader reader;
        FixtureBytes file;
        bool countRead = true;  // a failed string read clears its target; a failed count read does not
    } cases[] = {
        {"8-bit length 0xFFFFFFFF, 4 bytes follow", Reader::String8, FixtureBytes().U32(0xFFFFFFFF).Chars("abcd")},
        {"8-bit length just below 2 GB", Reader::String8, FixtureBytes().U32(0x7FFFFFF0).Chars("abcd")},
        {"8-bit length 1,000,000, 10 bytes follow", Reader::String8, FixtureBytes().U32(1000000).Repeat('x', 10)},
        {"8-bit length one past the end", Reader::String8, FixtureBytes().U32(5).Chars("abcd")},
        {"8-bit length past a buffer of data", Reader::String8, FixtureBytes().U32(100000).Repeat('y', 70000)},
        {"wide count 0xFFFFFFFF", Reader::StringWide, FixtureBytes().U32(0xFFFFFFFF).U32('a')},
        {"wide count whose units overflow 32 bits", Reader::StringWide, FixtureBytes().U32(0x80000000).U32('a')},
        {"wide count whose bytes overflow 32 bits", Reader::StringWide, FixtureBytes().U32(0x40000001).U32('a')},
        {"wide count 0x10000000, one code point follows", Reader::StringWide, FixtureBytes().U32(0x10000000).U32('a')},
        {"wide count one past the end", Reader::StringWide, FixtureBytes().U32(3).U32('a').U32('b')},
        {"a count cut short", Reader::String8, FixtureBytes{0, 0, 1}, false},
        {"a wide count cut short", Reader::StringWide, FixtureBytes{0}, false},
    };
    for (const Case& c : cases) {
        cFixMemoryStream sized(c.file.Data(), c.file.Size());
        ASSERT_TRUE(sized.Open(StreamRead));
        bool cleared = false;
        EXPECT_FALSE(ReadWith(c.reader, sized, cleared)) << c.what << " (stream with a size)";
        EXPECT_EQ(sized.GetError(), StreamErrorRead) << c.what;
        EXPECT_EQ(cleared, c.countRead) << c.what;

        cUnsizedStream unsized(c.file.Bytes());
        EXPECT_FALSE(ReadWith(c.reader, unsized, cleared)) << c.what << " (stream without a size)";
        EXPECT_EQ(unsized.GetError(), StreamErrorRead) << c.what;
        EXPECT_EQ(cleared, c.countRead) << c.what;
    }
}

TEST(StreamHostileInput, LargeGenuineStringsStillReadWithoutASize)
{
    // The staged path must not lose bytes between its growing steps.
    std::string text(300000, 'q');
    std::u16string wide(100000, u'w');
    for (std::size_t i = 0; i < text.size(); i += 997) {
        text[i] = char('a' + i % 26);
    }
    for (std::size_t i = 0; i < wide.size(); i += 991) {
        wide[i] = char16_t(0x400 + i % 200);
    }
    FixtureBytes file = FixtureBytes().String8(text.c_str()).U32(uint32_t(wide.size()));
    for (char16_t unit : wide) {
        file.U32(unit);
    }
    file.U8(0x77);
    cUnsizedStream stream(file.Bytes());
    cString value;
    cStringW wideValue;
    uint8_t next = 0;
    EXPECT_TRUE(stream.ReadString(value));
    EXPECT_TRUE(value.EqualsCStr(text.c_str()));
    EXPECT_TRUE(stream.ReadStringW(wideValue));
    EXPECT_TRUE(wideValue == cStringW(wide.c_str()));
    EXPECT_TRUE(stream.ReadU8(next));
    EXPECT_EQ(next, 0x77);
}

TEST(StreamHostileInput, HugeArrayCountsAreCaughtBeforeAllocating)
{
    // Array readers get their count from the caller; the caller checks it against what the
    // stream holds before sizing storage, and the reader itself never reads past the data.
    FixtureBytes file = FixtureBytes().U32(0xFFFFFFFF).U32(7).U32(8);
    cFixMemoryStream stream(file.Data(), file.Size());
    ASSERT_TRUE(stream.Open(StreamRead));
    uint32_t count = 0;
    ASSERT_TRUE(stream.ReadU32(count));
    EXPECT_EQ(stream.GetBytesLeft(), 8);
    EXPECT_LT(stream.GetBytesLeft(), int64_t(count) * 4);

    uint32_t values[16] = {};
    EXPECT_EQ(stream.ReadU32Array(values, 16), 2u);
    EXPECT_EQ(stream.GetError(), StreamErrorRead);
    EXPECT_EQ(values[1], 8u);
    EXPECT_EQ(values[2], 0u);
}

TEST(StreamHostileInput, StoredCountsReserveNoMoreThanTheStreamHolds)
{
    const FixtureBytes file = FixtureBytes().U32(1).U32(2).U32(3).U32(4);
    struct Case {
        bool sized;
        uint32_t count;
        int64_t elementBytes;
        int32_t expected;
        const char* why;
    } cases[] = {
        {true, 3, 4, 3, "a count the stream holds is kept"},
        {true, 0xFFFFFFFF, 4, 4, "a hostile count is cut to the elements left"},
        {true, 0xFFFFFFFF, 24, 0, "less than one element left reserves nothing"},
        {true, 100, 3, 5, "elements are counted whole"},
        {false, 3, 4, 0, "a stream that cannot tell reserves nothing"},
    };
    for (const Case& c : cases) {
        cFixMemoryStream sized(file.Data(), file.Size());
        ASSERT_TRUE(sized.Open(StreamRead));
        cUnsizedStream unsized(file.Bytes());
        cStream& stream = c.sized ? static_cast<cStream&>(sized) : unsized;
        EXPECT_EQ(stream.ReservableCount(c.count, c.elementBytes), c.expected) << c.why;
    }
}

// A stream that cannot tell its size still shows the elements its buffer holds, and no more.
TEST(StreamHostileInput, AnUnsizedStreamReservesWhatItsBufferHolds)
{
    cUnsizedStream stream(FixtureBytes().U32(3).U32(1).U32(2).U32(3).Bytes());
    uint32_t count = 0;
    ASSERT_TRUE(stream.ReadU32(count));
    EXPECT_EQ(stream.ReservableCount(count, 4), 3);
    EXPECT_EQ(stream.ReservableCount(4, 4), 0);
    EXPECT_EQ(stream.ReservableCount(0xFFFFFFFF, 4), 0);
}

TEST(StreamHostileInput, TruncatedEnvelopesAreData)
{
    struct Case {
        const char* what;
        FixtureBytes file;
    } cases[] = {
        {"empty file", FixtureBytes()},
        {"3 bytes of magic", FixtureBytes{'B', 'R', 'I'}},
        {"magic and version only", FixtureBytes{'B', 'R', 'I', 'S', 1}},
        {"7 of 8 header bytes asking for LZ4", FixtureBytes{'B', 'R', 'I', 'S', 1, 0, 0x20}},
    };
    for (const Case& c : cases) {
        cFixMemoryStream stream(c.file.Data(), c.file.Size());
        ASSERT_TRUE(stream.Open(StreamRead)) << c.what;
        EXPECT_EQ(stream.GetMode(), uint32_t(StreamRead)) << c.what;
        std::vector<uint8_t> back(16);
        EXPECT_EQ(stream.Read(back.size(), back.data()), c.file.Size()) << c.what;
        EXPECT_TRUE(std::equal(c.file.Bytes().begin(), c.file.Bytes().end(), back.begin())) << c.what;
    }
}

TEST(StreamHostileInput, WindowPastItsParentsEndDoesNotVouchForALength)
{
    // A package entry whose size reaches far past the file: a string count that fits the
    // window but not the data behind it fails without allocating for it.
    struct Case {
        const char* what;
        Reader reader;
        FixtureBytes file;
        uint64_t window;
        int64_t bytesLeft;  // what the open window reports
    } cases[] = {
        {"8-bit length just below 2 GB, window of 4 GB", Reader::String8,
         FixtureBytes().U32(0x7FFFFFF0).Chars("abcd"), 0xFFFFFFF0ull, 8},
        {"wide count of 256 M code points, window of 4 GB", Reader::StringWide,
         FixtureBytes().U32(0x10000000).U32('a'), 0xFFFFFFF0ull, 8},
        {"a window shorter than its parent bounds the rest", Reader::String8,
         FixtureBytes().U32(100000).Repeat('z', 100000), 70004, 70004},
    };
    for (const Case& c : cases) {
        cFixMemoryStream parent(c.file.Data(), c.file.Size());
        ASSERT_TRUE(parent.Open(StreamRead));
        cPartStream part;
        ASSERT_TRUE(part.Open(&parent, c.window));
        EXPECT_EQ(part.GetBytesLeft(), c.bytesLeft) << c.what;
        bool cleared = false;
        EXPECT_FALSE(ReadWith(c.reader, part, cleared)) << c.what;
        EXPECT_EQ(part.GetError(), StreamErrorRead) << c.what;
        EXPECT_TRUE(cleared) << c.what;
    }
}
