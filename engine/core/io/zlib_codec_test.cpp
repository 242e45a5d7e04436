/*
 * Checks cZLibCodec through cMemoryStream. A written stream, with stream flushes in between, must
 * read back and also inflate with zlib called directly. A stream built by plain zlib with a final
 * block must read through the codec. Broken input, seeking and empty content get their own tests.
 * The helpers PlainInflate and PlainDeflate call zlib with no engine code between, so either side
 * of each comparison is independent of the codec.
 */
#include "engine/core/io/zlib_codec.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/io/stream.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace {

std::vector<uint8_t> TestData(std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    // A fixed seed and a linear congruential step give the same bytes on every run. Every third
    // byte is noise. The others follow i / 64, so indices 1, 2, 4, 5 … 62 all hold 0, which gives
    // deflate runs to compress.
    uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        bytes[i] = (i % 3 == 0) ? uint8_t(state >> 24) : uint8_t(i / 64);  // part noise, part runs
    }
    return bytes;
}

std::vector<uint8_t> CodecBytes(const cMemoryStream& stream)
{
    const cByteArray& bytes = stream.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

void FillCodecStream(cMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
    // StreamNoHeader stores the fixture's bytes exactly as given, envelope included, so the later
    // StreamRead open parses them as a written stream.
    ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
    stream.Write(bytes.size(), bytes.data());
    stream.Close();
}

// Raw inflate with zlib called directly. `ended` tells whether a final block was seen.
std::vector<uint8_t> PlainInflate(const uint8_t* data, std::size_t size, bool& ended)
{
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
    // 1 MB of output is enough for every input in these tests (at most 70000 bytes). Z_SYNC_FLUSH
    // lets content with no final block inflate without error, and avail_in 0 shows every byte was
    // used.
    std::vector<uint8_t> out(1 << 20);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    int result = inflate(&zs, Z_SYNC_FLUSH);
    ended = result == Z_STREAM_END;
    EXPECT_TRUE(result == Z_OK || result == Z_STREAM_END) << result;
    EXPECT_EQ(zs.avail_in, 0u);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

// Raw deflate with zlib called directly, ending with a final block.
std::vector<uint8_t> PlainDeflate(const std::vector<uint8_t>& data)
{
    z_stream zs{};
    // Level 6 and memory level 8 differ from the codec's own settings. Z_FINISH with a
    // deflateBound-sized buffer ends in one call with a final block.
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&zs, uLong(data.size())));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace

TEST(ZLibCodec, WrittenStreamEndsWithAFullFlushPointAndReadsBack)
{
    const std::vector<uint8_t> data = TestData(70000);
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite | StreamBinaryObjects | StreamZLib));   // 0x0182
    EXPECT_EQ(stream.GetMode() & StreamCapabilities, 0u) << "the codec clears the capability bits";
    // Pieces across several 16 KB buffers, with stream flushes between some of them.
    std::size_t pieces[] = {100, 20000, 16384, 5, 30000, 3511};
    // The pieces add up to 70000 (100 + 20000 + 16384 + 5 + 30000 + 3511). Stream flushes come
    // after the 20000, 16384 and 30000 pieces, so flush points fall inside the content as well as
    // at its end.
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        ASSERT_EQ(stream.Write(piece, data.data() + at), piece);
        at += piece;
        if (piece > 10000) {
            ASSERT_TRUE(stream.Flush());
        }
    }
    ASSERT_EQ(at, data.size());
    stream.Close();

    const std::vector<uint8_t> file = CodecBytes(stream);
    ASSERT_GT(file.size(), 12u);
    // The first 8 bytes are the stream header; raw deflate follows them, which is why PlainInflate
    // starts at offset 8.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<uint8_t>{'B', 'R', 'I', 'S', 1, 0, 0x03, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}))
        << "a full flush point ends the content";
    bool ended = true;
    EXPECT_EQ(PlainInflate(file.data() + 8, file.size() - 8, ended), data) << "plain zlib reads it";
    EXPECT_FALSE(ended) << "no final block";

    ASSERT_TRUE(stream.Open(StreamRead));
    EXPECT_EQ(stream.GetMode(), StreamRead | StreamBinaryObjects);
    std::vector<uint8_t> back(data.size());
    EXPECT_EQ(stream.Read(back.size(), back.data()), data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(stream.GetError(), StreamErrorNone);
    uint8_t extra = 0;
    EXPECT_FALSE(stream.ReadU8(extra)) << "nothing after the content";
}

TEST(ZLibCodec, ReadsADeflateStreamAssembledFromTheLayout)
{
    const std::vector<uint8_t> data = TestData(50000);
    const std::vector<uint8_t> deflated = PlainDeflate(data);
    FixtureBytes file = FixtureBytes().Envelope(0x02).Raw(deflated.data(), deflated.size());
    cMemoryStream stream;
    FillCodecStream(stream, file.Bytes());
    ASSERT_TRUE(stream.Open(StreamRead));
    std::vector<uint8_t> back(data.size() + 10);
    // Ten bytes more than the content are asked for. The final block moves the codec to
    // InflateDone, so the read stops at data.size() and the stream reports the short read.
    EXPECT_EQ(stream.Read(back.size(), back.data()), data.size()) << "stops at the final block";
    back.resize(data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(stream.GetError(), StreamErrorRead) << "the short read is reported";
}

TEST(ZLibCodec, BrokenDeflateContentEndsWithAShortRead)
{
    const std::vector<uint8_t> data = TestData(40000);
    const std::vector<uint8_t> deflated = PlainDeflate(data);
    std::vector<uint8_t> corrupted = deflated;
    corrupted[corrupted.size() / 2] ^= 0xFF;
    std::vector<uint8_t> badBlockType = {0x07, 1, 2, 3, 4, 5, 6, 7, 8};   // block type 3 is invalid
    std::vector<uint8_t> truncated(deflated.begin(), deflated.begin() + deflated.size() / 2);
    std::vector<uint8_t> trailing = deflated;
    trailing.insert(trailing.end(), 1000, 0xAB);
    struct Case {
        const char* what;
        std::vector<uint8_t> content;
        std::size_t atMost;     // bytes the read may deliver
    } cases[] = {
        {"a flipped byte in the middle", corrupted, data.size()},
        {"an invalid block type at once", badBlockType, 0},
        {"content cut in half", truncated, data.size() - 1},
        {"bytes after the final block are not read as data", trailing, data.size()},
    };
    // Each case must end short with StreamErrorRead. A further read must return 0 at once, because
    // the codec stays in InflateDone. A case may deliver no more than its atMost: half the input
    // cannot yield all 40000 bytes, and the trailing 0xAB bytes stay unread after the final block.
    for (const Case& c : cases) {
        FixtureBytes file = FixtureBytes().Envelope(0x02).Raw(c.content.data(), c.content.size());
        cMemoryStream stream;
        FillCodecStream(stream, file.Bytes());
        ASSERT_TRUE(stream.Open(StreamRead)) << c.what;
        std::vector<uint8_t> back(data.size() + 100);
        std::size_t got = stream.Read(back.size(), back.data());
        EXPECT_LE(got, c.atMost) << c.what;
        EXPECT_EQ(stream.GetError(), StreamErrorRead) << c.what;
        EXPECT_EQ(stream.Read(16, back.data()), 0u) << c.what << ": a later read ends at once";
    }
}

TEST(ZLibCodec, CompressedStreamHasNoSizePositionOrSeek)
{
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite | StreamZLib));
    // The codec clears the capability bits, so each query fails with its own error code.
    EXPECT_EQ(stream.GetTotalSize(), -1);
    EXPECT_EQ(stream.GetError(), StreamErrorSize);
    EXPECT_EQ(stream.Tell(), -1);
    EXPECT_EQ(stream.GetError(), StreamErrorPosition);
    EXPECT_EQ(stream.SetPosition(SeekBegin, 0), -1);
    EXPECT_EQ(stream.GetError(), StreamErrorSeek);
}

TEST(ZLibCodec, EmptyStreamReadsBackEmpty)
{
    // Closing without writing still leaves content that opens for reading; the first byte read
    // then fails as a short read.
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite | StreamZLib));
    stream.Close();
    ASSERT_TRUE(stream.Open(StreamRead));
    uint8_t byte = 0;
    EXPECT_FALSE(stream.ReadU8(byte));
    EXPECT_EQ(stream.GetError(), StreamErrorRead);
}
