/*
 * Tests the buffered binary layer of cStream: big-endian primitives, counted UTF-32 strings,
 * uncounted arrays, the kBufferSize-byte read/write buffer, position arithmetic, CopyFrom and the
 * error codes each failure leaves. Most cases write into a cMemoryStream, close it and reopen it
 * for reading, so each value travels out through the write buffer and back through the read
 * buffer. ScriptedStream replaces the raw operations so a test can force short raw writes or a
 * failing flush and then check what the buffer keeps. Pattern, BytesOf and Fill build inputs and
 * pull out what was written.
 */
#include "engine/core/io/stream.h"

#include "engine/core/io/memory_stream.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A target whose raw operations the test controls: it takes at most `writeLimit` bytes per
// raw write, answers `flushResult`, and has no size or position unless told.
class ScriptedStream : public cStream {
public:
    // Tests use this stream without calling Open, so the constructor sets the mode directly.
    explicit ScriptedStream(uint32_t mode, std::vector<uint8_t> source = {})
        : m_source(std::move(source))
    {
        SetMode(mode);
    }

    std::size_t ReadRaw(void* dst, std::size_t count) override
    {
        // m_readAt never passes m_source.size(), so the subtraction cannot wrap; once all bytes
        // are delivered n is 0, which the caller sees as end of data.
        std::size_t n = std::min(count, m_source.size() - m_readAt);
        std::memcpy(dst, m_source.data() + m_readAt, n);
        m_readAt += n;
        return n;
    }
    std::size_t WriteRaw(const void* src, std::size_t count) override
    {
        // Returning fewer than count is how a test produces a short raw write; with writeLimit at
        // SIZE_MAX the min always picks count.
        std::size_t n = std::min(count, writeLimit);
        const auto* p = static_cast<const uint8_t*>(src);
        sink.insert(sink.end(), p, p + n);
        // Counts every raw write call, including ones that took only part of the bytes.
        ++rawWrites;
        return n;
    }
    // Answers flushResult without touching sink, so a failing flush loses no bytes already taken.
    bool FlushRaw() override { return flushResult; }

    std::vector<uint8_t> sink;
    std::size_t writeLimit = SIZE_MAX;
    bool flushResult = true;
    int rawWrites = 0;

private:
    std::vector<uint8_t> m_source;
    std::size_t m_readAt = 0;
};

// Byte i is (7*i + i/251) cut to 8 bits, e.g. i=1 gives 7 and i=251 gives 1758 mod 256 = 222. The
// i/251 term makes byte i+256 differ from byte i, so a read that lands 256 bytes off still fails
// the comparison.
std::vector<uint8_t> Pattern(std::size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = uint8_t(i * 7 + i / 251);
    }
    return bytes;
}

// Every caller closes the stream first, so all buffered bytes are in the array before it is
// copied.
std::vector<uint8_t> BytesOf(const cMemoryStream& stream)
{
    const cByteArray& bytes = stream.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

// A memory stream holding `bytes`, opened for reading without an envelope.
void Fill(cMemoryStream& stream, const std::vector<uint8_t>& bytes, uint32_t readFlags = StreamRead | StreamNoHeader)
{
    // An ASSERT failure here only returns from Fill; the calling test goes on. StreamNoHeader
    // keeps any envelope out, so the stream holds exactly `bytes`.
    ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
    ASSERT_EQ(stream.Write(bytes.size(), bytes.data()), bytes.size());
    stream.Close();
    // Reopening for reading starts at offset 0; the default flags also skip the envelope, matching
    // how the bytes were written.
    ASSERT_TRUE(stream.Open(readFlags));
}

}  // namespace

TEST(StreamPrimitives, WriteBigEndianLayout)
{
    // Each case pairs a label with a captureless lambda, which converts to the function pointer,
    // and the exact bytes the write must leave.
    struct Case {
        const char* what;
        bool (*write)(cStream&);
        std::vector<uint8_t> expected;
    } cases[] = {
        {"8-bit", [](cStream& s) { return s.WriteByte(0xAB); }, {0xAB}},
        {"16-bit, most significant first", [](cStream& s) { return s.WriteU16(0x1234); }, {0x12, 0x34}},
        {"32-bit", [](cStream& s) { return s.WriteU32(0xDEADBEEF); }, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"64-bit, high word first", [](cStream& s) { return s.WriteU64(0x0102030405060708ull); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"16-bit array, no count", [](cStream& s) {
             const uint16_t v[] = {0x0001, 0xFFFE};
             return s.WriteWideChars(v, 2);
         }, {0x00, 0x01, 0xFF, 0xFE}},
        {"32-bit array, no count", [](cStream& s) {
             // Array writes carry no count: two values give exactly 8 bytes.
             const uint32_t v[] = {2, 0x80000000};
             return s.WriteU32Array(v, 2);
         }, {0, 0, 0, 2, 0x80, 0, 0, 0}},
        {"wide string as UTF-32 code points", [](cStream& s) {
             // Three UTF-16 units form two code points, because the surrogate pair joins into one;
             // so the count is 2, followed by two 32-bit code points.
             return s.WriteStringW(cStringW(u"A\U0001F600"));
         }, {0, 0, 0, 2, 0, 0, 0, 0x41, 0x00, 0x01, 0xF6, 0x00}},
        {"wide string: a pair cut by the end is not counted", [](cStream& s) {
             // A high surrogate with nothing after it is dropped, so only 'x' is counted and
             // written.
             const char16_t units[] = {u'x', 0xD83D};
             return s.WriteStringW(cStringW(units, 2));
         }, {0, 0, 0, 1, 0, 0, 0, 'x'}},
        {"wide string stops at a 0 unit", [](cStream& s) {
             // Writing stops at the 0 unit, so 'b' is neither counted nor written.
             const char16_t units[] = {u'a', 0, u'b'};
             return s.WriteStringW(cStringW(units, 3));
         }, {0, 0, 0, 1, 0, 0, 0, 'a'}},
    };
    // A fresh stream per case keeps bytes from earlier cases out of the comparison.
    for (const Case& c : cases) {
        cMemoryStream stream;
        ASSERT_TRUE(stream.Open(StreamWrite));
        EXPECT_TRUE(c.write(stream)) << c.what;
        stream.Close();
        EXPECT_EQ(BytesOf(stream), c.expected) << c.what;
    }
}

// The fixture is assembled by hand from the layout (tests/fixtures/stream/primitives.txt).
TEST(StreamPrimitives, ReadHandAssembledFixture)
{
    std::vector<uint8_t> bytes = LoadFixture("stream/primitives.bin");
    // The payload read below takes 50 bytes: 1+2+4+8 for the numbers, 4+7 for the narrow string,
    // 4+2*4 for the wide string, 4 and 8 for the two arrays. The other 8 bytes come before it and
    // are taken by Open.
    ASSERT_EQ(bytes.size(), 58u);
    cFixMemoryStream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(stream.Open(StreamRead));
    // Opening without StreamNoHeader reads the envelope, and the mode then carries
    // StreamBinaryObjects as well.
    EXPECT_EQ(stream.GetMode(), StreamRead | StreamBinaryObjects);

    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    cString text;
    cStringW wide;
    uint16_t units[2] = {};
    uint32_t values[2] = {};
    EXPECT_TRUE(stream.ReadU8(u8));
    EXPECT_TRUE(stream.ReadU16(u16));
    EXPECT_TRUE(stream.ReadU32(u32));
    EXPECT_TRUE(stream.ReadU64(u64));
    EXPECT_TRUE(stream.ReadString(text));
    EXPECT_TRUE(stream.ReadStringW(wide));
    EXPECT_EQ(stream.ReadWideChars(units, 2), 2u);
    EXPECT_EQ(stream.ReadU32Array(values, 2), 2u);
    EXPECT_EQ(u8, 0x7F);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_TRUE(text.EqualsCStr("cStream"));
    EXPECT_TRUE(wide == cStringW(u"A\U0001F600"));
    EXPECT_EQ(units[0], 0x0001);
    EXPECT_EQ(units[1], 0xFFFE);
    EXPECT_EQ(values[0], 2u);
    EXPECT_EQ(values[1], 0x80000000u);
    // One more read after the last value fails, so the fixture has no trailing bytes.
    EXPECT_FALSE(stream.ReadU8(u8));
    EXPECT_EQ(stream.GetError(), StreamErrorRead);
}

TEST(StreamPrimitives, ShortPrimitiveReadLeavesBytesReadable)
{
    cMemoryStream stream;
    Fill(stream, {1, 2, 3});
    uint32_t value = 99;
    // Only 3 of the 4 bytes exist: the read fails, sets the output to 0 rather than leaving 99,
    // and records StreamErrorRead.
    EXPECT_FALSE(stream.ReadU32(value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(stream.GetError(), StreamErrorRead);
    uint8_t rest[3] = {};
    // The failed ReadU32 consumed nothing, so all three bytes are still readable in order.
    EXPECT_EQ(stream.Read(3, rest), 3u);
    EXPECT_EQ(rest[2], 3);
}

TEST(StreamPrimitives, ValuesCrossingTheBufferMarkArriveWhole)
{
    // Every offset at which an 8-byte value starts just below, on or past the 16 KB mark.
    for (std::size_t offset = cStream::kBufferSize - 8; offset <= cStream::kBufferSize + 1; ++offset) {
        // A fresh stream per offset; the lead bytes put the u64 at that offset, so it lies wholly
        // before the mark, straddles it (e.g. kBufferSize-4 puts 4 bytes on each side) or starts
        // at or past it.
        cMemoryStream stream;
        ASSERT_TRUE(stream.Open(StreamWrite));
        std::vector<uint8_t> lead = Pattern(offset);
        ASSERT_EQ(stream.Write(lead.size(), lead.data()), lead.size());
        EXPECT_TRUE(stream.WriteU64(0x1122334455667788ull));
        EXPECT_TRUE(stream.WriteU32(0xA1B2C3D4));
        stream.Close();
        ASSERT_TRUE(stream.Open(StreamRead));
        std::vector<uint8_t> back(offset);
        uint64_t u64 = 0;
        uint32_t u32 = 0;
        // Reading the lead first leaves the read cursor at the same offset into the read buffer as
        // the writer had, so the u64 crosses a refill at the same point.
        EXPECT_EQ(stream.Read(offset, back.data()), offset);
        EXPECT_TRUE(stream.ReadU64(u64)) << offset;
        EXPECT_TRUE(stream.ReadU32(u32)) << offset;
        EXPECT_EQ(back, lead);
        EXPECT_EQ(u64, 0x1122334455667788ull) << offset;
        EXPECT_EQ(u32, 0xA1B2C3D4u) << offset;
    }
}

TEST(StreamPrimitives, ArraysSpanningSeveralBuffersRoundTrip)
{
    // 10001 u32s make 40004 bytes and 9001 u16s make 18002 bytes, each more than one buffer.
    std::vector<uint32_t> values(10001);
    std::vector<uint16_t> units(9001);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Multiplying by a large odd constant spreads values over all four bytes, so a byte-order
        // or shift error shows.
        values[i] = uint32_t(i * 2654435761u);
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = uint16_t(i * 40503u);
    }
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite));
    EXPECT_TRUE(stream.WriteByte(7));  // misalign the arrays against the buffer
    EXPECT_TRUE(stream.WriteU32Array(values.data(), values.size()));
    EXPECT_TRUE(stream.WriteWideChars(units.data(), units.size()));
    stream.Close();
    // 1 + 40004 + 18002 = 58007 bytes: no array counts and no other bytes are written.
    EXPECT_EQ(stream.GetBytes().GetLength(), 1 + 4 * values.size() + 2 * units.size());

    ASSERT_TRUE(stream.Open(StreamRead));
    uint8_t first = 0;
    std::vector<uint32_t> valuesBack(values.size());
    std::vector<uint16_t> unitsBack(units.size());
    EXPECT_TRUE(stream.ReadU8(first));
    EXPECT_EQ(stream.ReadU32Array(valuesBack.data(), valuesBack.size()), values.size());
    EXPECT_EQ(stream.ReadWideChars(unitsBack.data(), unitsBack.size()), units.size());
    EXPECT_EQ(valuesBack, values);
    EXPECT_EQ(unitsBack, units);
    EXPECT_EQ(stream.GetError(), StreamErrorNone);
}

TEST(StreamPrimitives, ArrayReadPutsBackTrailingPartialValue)
{
    cMemoryStream stream;
    // Six bytes hold one whole u32 (5) and two bytes of a second.
    Fill(stream, {0, 0, 0, 5, 0xAA, 0xBB});
    uint32_t values[4] = {};
    // The array read returns 1, records StreamErrorRead, and puts the two trailing bytes back, so
    // the u16 read after it gets 0xAABB.
    EXPECT_EQ(stream.ReadU32Array(values, 4), 1u);
    EXPECT_EQ(values[0], 5u);
    EXPECT_EQ(stream.GetError(), StreamErrorRead);
    uint16_t tail = 0;
    EXPECT_TRUE(stream.ReadU16(tail));
    EXPECT_EQ(tail, 0xAABB);
}

TEST(StreamStrings, RoundTrip)
{
    struct Case {
        const char* what;
        cStringW wide;
        cString narrow;
    } cases[] = {
        {"empty", cStringW(), cString()},
        {"ASCII", cStringW(u"Zarnith"), cString("Zarnith")},
        {"a surrogate pair comes back as the same two units", cStringW(u"\U0001F600z"), cString("\xF0\x9F\x98\x80")},
        {"larger than the buffer", cStringW(std::u16string(20000, u'q').c_str()),
         cString(std::string(40000, 'n').c_str())},
    };
    for (const Case& c : cases) {
        cMemoryStream stream;
        ASSERT_TRUE(stream.Open(StreamWrite));
        EXPECT_TRUE(stream.WriteStringW(c.wide));
        // A narrow string is written as a 32-bit length plus raw bytes, the layout ReadString
        // reads back.
        EXPECT_TRUE(stream.WriteU32(uint32_t(c.narrow.Length())));
        EXPECT_EQ(stream.Write(std::size_t(c.narrow.Length()), c.narrow.Text()), std::size_t(c.narrow.Length()));
        stream.Close();
        ASSERT_TRUE(stream.Open(StreamRead));
        // The targets start non-empty, so the comparisons show that reads replace the old text
        // rather than append to it.
        cStringW wide(u"old");
        cString narrow("old");
        EXPECT_TRUE(stream.ReadStringW(wide)) << c.what;
        EXPECT_TRUE(stream.ReadString(narrow)) << c.what;
        EXPECT_TRUE(wide == c.wide) << c.what;
        EXPECT_TRUE(narrow == c.narrow) << c.what;
    }
}

TEST(StreamStrings, WideReadEndsAtZeroCodePoint)
{
    cMemoryStream stream;
    // The stream holds a count of 3, code points 'a', 0 and 'b', then the byte 0x5A.
    Fill(stream, FixtureBytes().StringUtf32({'a', 0, 'b'}).U8(0x5A).Bytes());
    cStringW wide;
    uint8_t next = 0;
    // The string ends at the 0 code point, yet all three counted code points are consumed: the
    // next read gets 0x5A, not part of 'b'.
    EXPECT_TRUE(stream.ReadStringW(wide));
    EXPECT_TRUE(wide == cStringW(u"a"));
    EXPECT_TRUE(stream.ReadU8(next));
    EXPECT_EQ(next, 0x5A);
}

TEST(StreamBuffer, MixedReadSizesDeliverTheBytesInOrder)
{
    std::vector<uint8_t> bytes = Pattern(100000);
    cMemoryStream stream;
    Fill(stream, bytes);
    std::vector<uint8_t> back(bytes.size());
    std::size_t at = 0;
    // The sizes cover one byte, exactly one buffer, one byte under and over a buffer, and reads
    // larger than a buffer; they repeat until all 100000 bytes are read.
    const std::size_t sizes[] = {1, 7, 16384, 20000, 3, 16383, 16385, 5000};
    for (std::size_t i = 0; at < back.size(); ++i) {
        // The last read is cut to what remains.
        std::size_t n = std::min(sizes[i % std::size(sizes)], back.size() - at);
        ASSERT_EQ(stream.Read(n, back.data() + at), n) << "read " << i;
        at += n;
    }
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(stream.GetError(), StreamErrorNone);
}

TEST(StreamBuffer, RefillBringingExactlyTheRestIsNoError)
{
    cMemoryStream stream;
    // The stream holds kBufferSize + 100 bytes; after reading 100, the next read of kBufferSize
    // ends exactly at the end of the data.
    Fill(stream, Pattern(cStream::kBufferSize + 100));
    std::vector<uint8_t> back(cStream::kBufferSize);
    EXPECT_EQ(stream.Read(100, back.data()), 100u);
    EXPECT_EQ(stream.Read(cStream::kBufferSize, back.data()), cStream::kBufferSize);
    // A refill that brings exactly the bytes still wanted must not record an error; only the later
    // read of one more byte returns 0 with StreamErrorRead.
    EXPECT_EQ(stream.GetError(), StreamErrorNone);
    EXPECT_EQ(stream.Read(1, back.data()), 0u);
    EXPECT_EQ(stream.GetError(), StreamErrorRead);
}

TEST(StreamBuffer, DirectionAndCapabilityErrors)
{
    cMemoryStream writing;
    ASSERT_TRUE(writing.Open(StreamWrite));
    cMemoryStream reading;
    Fill(reading, {1, 2});
    cFixMemoryStream fixed("abc", 3);
    ASSERT_TRUE(fixed.Open(StreamRead));
    // Never opened, so it has no data and no position.
    cMemoryStream closed;
    uint8_t byte = 0;

    // Each case does one thing its stream does not allow and checks that it returns false and the
    // error code it leaves.
    struct Case {
        const char* what;
        cStream& stream;
        bool (*act)(cStream&, uint8_t&);
        int32_t error;
    } cases[] = {
        {"read on a writing stream", writing, [](cStream& s, uint8_t& b) { return s.Read(1, &b) == 1; }, StreamErrorRead},
        {"primitive read on a writing stream", writing, [](cStream& s, uint8_t& b) { return s.ReadU8(b); }, StreamErrorRead},
        {"write on a reading stream", reading, [](cStream& s, uint8_t& b) { return s.Write(1, &b) == 1; }, StreamErrorWrite},
        {"primitive write on a reading stream", reading, [](cStream& s, uint8_t&) { return s.WriteU32(1); }, StreamErrorWrite},
        {"wide string write on a reading stream", reading, [](cStream& s, uint8_t&) { return s.WriteStringW(cStringW(u"x")); }, StreamErrorWrite},
        {"array read on a writing stream", writing, [](cStream& s, uint8_t&) { uint32_t v; return s.ReadU32Array(&v, 1) == 1; }, StreamErrorRead},
        {"fixed memory has no size", fixed, [](cStream& s, uint8_t&) { return s.GetTotalSize() >= 0; }, StreamErrorSize},
        {"fixed memory has no position", fixed, [](cStream& s, uint8_t&) { return s.Tell() >= 0; }, StreamErrorPosition},
        {"fixed memory cannot seek", fixed, [](cStream& s, uint8_t&) { return s.SetPosition(SeekBegin, 0) >= 0; }, StreamErrorSeek},
        {"a closed stream cannot seek", closed, [](cStream& s, uint8_t&) { return s.SetPosition(SeekBegin, 0) >= 0; }, StreamErrorSeek},
    };
    // byte is shared scratch; no case checks its value.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.act(c.stream, byte)) << c.what;
        EXPECT_EQ(c.stream.GetError(), c.error) << c.what;
    }
}

TEST(StreamPositions, TellAndSetPositionAccountForTheBuffer)
{
    cMemoryStream stream;
    std::vector<uint8_t> bytes = Pattern(40000);
    Fill(stream, bytes);
    std::vector<uint8_t> scratch(10);
    ASSERT_EQ(stream.Read(10, scratch.data()), 10u);
    // Tell reports the logical position, 10, although the read fetched a whole buffer from the
    // memory stream.
    EXPECT_EQ(stream.Tell(), 10) << "although 16 KB were fetched";
    // SeekCurrent counts from the logical position: 10 - 4 = 6, and the next byte read is
    // bytes[6].
    EXPECT_EQ(stream.SetPosition(SeekCurrent, -4), 6);
    uint8_t byte = 0;
    EXPECT_TRUE(stream.ReadU8(byte));
    EXPECT_EQ(byte, bytes[6]);
    EXPECT_EQ(stream.SetPosition(SeekEnd, -1), 39999);
    EXPECT_TRUE(stream.ReadU8(byte));
    EXPECT_EQ(byte, bytes[39999]);
    EXPECT_EQ(stream.GetTotalSize(), 40000);
    // The position is 40000 after reading the last byte; adding INT64_MIN must clamp to 0 without
    // overflow.
    EXPECT_EQ(stream.SetPosition(SeekCurrent, INT64_MIN), 0) << "no overflow with bytes still buffered";
    EXPECT_EQ(stream.GetError(), StreamErrorNone);

    cMemoryStream writing;
    ASSERT_TRUE(writing.Open(StreamWrite));
    EXPECT_TRUE(writing.WriteU32(1));
    // On a writing stream Tell counts bytes still in the buffer: the u32 gives 4.
    EXPECT_EQ(writing.Tell(), 4) << "buffered bytes count";
    EXPECT_EQ(writing.GetTotalSize(), 4) << "size flushes first";
    // After seeking to 2, the u16 overwrites the last two bytes of the u32 (0,0,0,1), giving
    // 0,0,0xFF,0xFF.
    EXPECT_EQ(writing.SetPosition(SeekBegin, 2), 2);
    EXPECT_TRUE(writing.WriteU16(0xFFFF));
    writing.Close();
    EXPECT_EQ(BytesOf(writing), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
}

TEST(StreamCopy, CopiesAcrossSeveralPasses)
{
    std::vector<uint8_t> bytes = Pattern(300000);
    struct Case {
        const char* what;
        std::size_t sourceSize;
        bool sized;
        int64_t count;
        int64_t expected;
    } cases[] = {
        {"-1 from a source without size: 16 KB passes until one falls short", 40000, false, -1, 40000},
        {"-1 from a source exactly three blocks long", 3 * 16384, false, -1, 3 * 16384},
        {"negative count takes the source's size", 40000, true, -5, 40000},
        {"small count", 40000, true, 100, 100},
        {"count over 128 KB: several large passes", 300000, true, 300000, 300000},
        {"count past the source's end copies what there is", 1000, true, 5000, 1000},
        {"zero", 1000, true, 0, 0},
    };
    // Each case builds both sources, a sized cMemoryStream and an unsized cFixMemoryStream over
    // the same prefix, and copies from one of them.
    for (const Case& c : cases) {
        cMemoryStream sized;
        Fill(sized, std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.sourceSize));
        cFixMemoryStream unsized(bytes.data(), c.sourceSize);
        ASSERT_TRUE(unsized.Open(StreamRead | StreamNoHeader));
        cStream& source = c.sized ? static_cast<cStream&>(sized) : unsized;

        cMemoryStream target;
        ASSERT_TRUE(target.Open(StreamWrite));
        // CopyFrom returns the number of bytes copied; for -1 on an exact three-block source, the
        // fourth pass brings 0 bytes and ends the copy at 3 * 16384.
        EXPECT_EQ(target.CopyFrom(source, c.count), c.expected) << c.what;
        target.Close();
        // The target must hold exactly the first `expected` bytes of the pattern, so no pass
        // repeats or skips bytes.
        EXPECT_EQ(BytesOf(target), std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.expected)) << c.what;
    }
}

TEST(StreamCopy, StopsWhenTheDestinationTakesTooFew)
{
    std::vector<uint8_t> bytes = Pattern(200000);
    cMemoryStream source;
    Fill(source, bytes);
    ScriptedStream target(StreamWrite);
    // Each raw write takes at most 1000 bytes, so some block CopyFrom hands the target is only
    // partly taken.
    target.writeLimit = 1000;
    EXPECT_LT(target.CopyFrom(source, int64_t(bytes.size())), int64_t(bytes.size()));
    EXPECT_EQ(target.GetError(), StreamErrorWrite);
}

TEST(StreamWriteFailures, ShortRawWritesLoseAndDuplicateNothing)
{
    std::vector<uint8_t> bytes = Pattern(100);
    ScriptedStream target(StreamWrite);
    // 100 bytes fit in the buffer, so this write returns 100 without a raw write.
    ASSERT_EQ(target.Write(bytes.size(), bytes.data()), bytes.size());
    target.writeLimit = 30;
    // The flush sends 30 of the 100 bytes, fails and records StreamErrorFlush; the other 70 stay
    // buffered.
    EXPECT_FALSE(target.Flush());
    EXPECT_EQ(target.GetError(), StreamErrorFlush);
    target.writeLimit = SIZE_MAX;
    EXPECT_TRUE(target.Flush()) << "the untaken tail is written by the next flush";
    // The sink equals the input exactly, so the buffer kept only the untaken tail after the short
    // flush.
    EXPECT_EQ(target.sink, bytes) << "no byte sent twice";

    ScriptedStream refusing(StreamWrite);
    // The raw write succeeds but FlushRaw fails, and the stream still reports StreamErrorFlush.
    refusing.flushResult = false;
    EXPECT_TRUE(refusing.WriteByte(1));
    EXPECT_FALSE(refusing.Flush());
    EXPECT_EQ(refusing.GetError(), StreamErrorFlush);
}

TEST(StreamWriteFailures, ShortWriteCountsOnlyTheCallersBytes)
{
    std::vector<uint8_t> bytes = Pattern(40000);
    struct Case {
        const char* what;
        std::size_t buffered;
        std::size_t limit;
        std::size_t expected;
        std::size_t keptInBuffer;
    } cases[] = {
        {"target takes part of the earlier bytes: nothing of this call", 100, 60, 0, 40},
        {"target takes the earlier bytes and some of the caller's", 100, 160, 60, 0},
    };
    for (const Case& c : cases) {
        ScriptedStream target(StreamWrite);
        ASSERT_EQ(target.Write(c.buffered, bytes.data()), c.buffered);
        target.writeLimit = c.limit;
        EXPECT_EQ(target.Write(20000, bytes.data() + c.buffered), c.expected) << c.what;
        EXPECT_EQ(target.GetError(), StreamErrorWrite) << c.what;
        target.writeLimit = SIZE_MAX;
        // Clearing the sink leaves only what is still buffered to be counted by the next flush.
        target.sink.clear();
        EXPECT_TRUE(target.Flush());
        EXPECT_EQ(target.sink.size(), c.keptInBuffer) << c.what;
    }
}

TEST(StreamWriteFailures, FailedBulkBlockReportsFlushError)
{
    ScriptedStream target(StreamWrite);
    target.writeLimit = 100;
    std::vector<uint32_t> values(5000);
    // 5000 u32s are 20000 bytes, more than one buffer; with 100 bytes per raw write the bulk block
    // fails, and the error is StreamErrorFlush rather than StreamErrorWrite.
    EXPECT_FALSE(target.WriteU32Array(values.data(), values.size()));
    EXPECT_EQ(target.GetError(), StreamErrorFlush);
}
