/*
 * Builds framed LZ4 content with FixtureBytes and real LZ4 compression, stores it in a memory
 * stream, then reads it back through the stream layer. It checks the decoded bytes, the stream
 * error and the mode bits. The content is read from a target that lends its bytes in place and
 * from one that only copies them out, and it covers several blocks, broken blocks and opening for
 * writing.
 */
#include "engine/core/io/lz4_codec.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/io/stream.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/unsized_stream.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <algorithm>
#include <vector>

namespace {

// A linear congruential step drives the data. Indices with bit 3 set get the seed's top byte, and
// the rest get i >> 10. So i = 1030 gives 1, and runs of 8 repeated bytes alternate with 8 noisy
// ones, which gives LZ4 both matches and literals to encode.
std::vector<uint8_t> TestData(std::size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1664525 + 1013904223;
        bytes[i] = (i & 8) ? uint8_t(seed >> 24) : uint8_t(i >> 10);
    }
    return bytes;
}

// The buffer is sized by LZ4_compressBound and then cut to the size actually produced. A failed
// compression is recorded by EXPECT_GT, but the test goes on.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(LZ4_compressBound(int(data.size())));
    int size = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(out.data()),
                                    int(data.size()), int(out.size()));
    EXPECT_GT(size, 0);
    out.resize(std::size_t(size));
    return out;
}

// One block of the framing: compressed size, decompressed size, the block.
FixtureBytes& Block(FixtureBytes& file, const std::vector<uint8_t>& compressed, uint32_t decompressedSize)
{
    return file.U32(uint32_t(compressed.size())).U32(decompressedSize).Raw(compressed.data(), compressed.size());
}

void Fill(cMemoryStream& stream, const FixtureBytes& file)
{
    // Close is needed before the stream is reopened for reading. Without it, bytes left in the
    // stream buffer would never reach the stored bytes.
    ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
    stream.Write(file.Size(), file.Data());
    stream.Close();
}

// A target that hands its bytes out through ReadRaw only, as a file does: none in place.
class cCopyingTarget : public cUnsizedStream {
public:
    explicit cCopyingTarget(const FixtureBytes& file) : cUnsizedStream({file.Data(), file.Data() + file.Size()}) {}

    // Reading is the only flag. A refused envelope has nothing to close, so the callback is empty.
    bool Open() { return OpenEnvelope(StreamRead, StreamRead, [] {}); }
};

}  // namespace

TEST(LZ4Codec, BlocksReadTheSameWhetherTheTargetHoldsThemInPlaceOrCopiesThem)
{
    // The first part is exactly kBlockSize, so a single 262144-byte read can take the whole block
    // directly. The second part is shorter and arrives in pieces.
    const std::vector<uint8_t> parts[] = {TestData(262144, 4), TestData(70000, 5)};
    FixtureBytes file = FixtureBytes().Envelope(0x20);
    std::vector<uint8_t> data;
    for (const std::vector<uint8_t>& part : parts) {
        Block(file, Compress(part), uint32_t(part.size()));
        data.insert(data.end(), part.begin(), part.end());
    }
    cMemoryStream inPlace;
    Fill(inPlace, file);
    ASSERT_TRUE(inPlace.Open(StreamRead));
    cCopyingTarget copying(file);
    ASSERT_TRUE(copying.Open());
    for (cStream* stream : {static_cast<cStream*>(&inPlace), static_cast<cStream*>(&copying)}) {
        // A whole block into the reader's bytes, then pieces through the codec's block.
        std::vector<uint8_t> back(data.size());
        std::size_t got = stream->Read(262144, back.data());
        // A read may return less than asked, so this loops. A 0 ends the loop, so a broken stream
        // fails the checks below instead of hanging.
        while (got < back.size()) {
            std::size_t piece = stream->Read(std::min<std::size_t>(20000, back.size() - got), back.data() + got);
            if (piece == 0) {
                break;
            }
            got += piece;
        }
        EXPECT_EQ(got, data.size());
        EXPECT_EQ(back, data);
        EXPECT_EQ(stream->GetError(), StreamErrorNone);
    }
}

TEST(LZ4Codec, ThreeBlockStreamReadsBackWhole)
{
    // There are two full blocks and a 5-byte one, for a total of 262144 + 262144 + 5 = 524293
    // bytes, the count checked below.
    const std::vector<uint8_t> parts[] = {TestData(262144, 1), TestData(262144, 2), TestData(5, 3)};
    FixtureBytes file = FixtureBytes().Envelope(0x22);   // LZ4 wins over zlib
    std::vector<uint8_t> data;
    for (const std::vector<uint8_t>& part : parts) {
        Block(file, Compress(part), uint32_t(part.size()));
        data.insert(data.end(), part.begin(), part.end());
    }
    cMemoryStream stream;
    Fill(stream, file);
    ASSERT_TRUE(stream.Open(StreamRead));
    // The codec's allowed-mode mask removes every capability bit from the opened stream.
    EXPECT_EQ(stream.GetMode() & StreamCapabilities, 0u);
    std::vector<uint8_t> back(data.size());
    // Small and large reads mixed: through the stream buffer and around it.
    std::size_t got = stream.Read(3, back.data());
    got += stream.Read(back.size() - got, back.data() + got);
    EXPECT_EQ(got, 524293u);
    EXPECT_EQ(back, data);
    EXPECT_EQ(stream.GetError(), StreamErrorNone);
    uint8_t extra = 0;
    // The previous read stopped exactly at the end of the content. This read makes the codec fetch
    // a header, get 0 bytes and set m_ended, so it returns 0.
    EXPECT_EQ(stream.Read(1, &extra), 0u) << "one more read yields nothing";
}

TEST(LZ4Codec, BrokenBlocksFailCleanly)
{
    const std::vector<uint8_t> good = TestData(1000, 7);
    const std::vector<uint8_t> goodBlock = Compress(good);
    const std::vector<uint8_t> big = TestData(262144, 8);
    const std::vector<uint8_t> bigBlock = Compress(big);
    std::vector<uint8_t> cutBlock(goodBlock.begin(), goodBlock.begin() + goodBlock.size() / 2);
    std::vector<uint8_t> corruptBlock = goodBlock;
    corruptBlock[0] = 0xFF;     // a literal run far longer than the block
    // Each case's bytes are appended after one good 1000-byte block. `what` labels the failure
    // messages.
    struct Case {
        const char* what;
        FixtureBytes second;    // what follows one good block of 1000 bytes
    } cases[] = {
        {"header of 4 bytes", FixtureBytes().U32(10)},
        {"compressed size above 264,000", FixtureBytes().U32(264001).U32(100).Repeat(0, 100)},
        {"decompressed size above 262,144", FixtureBytes().U32(uint32_t(bigBlock.size())).U32(262145)
                                                .Raw(bigBlock.data(), bigBlock.size())},
        {"decompressed size of 4 GB", FixtureBytes().U32(16).U32(0xFFFFFFFF).Repeat(0, 16)},
        {"block cut short", FixtureBytes().U32(uint32_t(goodBlock.size())).U32(1000)
                                .Raw(cutBlock.data(), cutBlock.size())},
        {"block decodes to fewer bytes than announced", FixtureBytes().U32(uint32_t(goodBlock.size())).U32(1001)
                                                            .Raw(goodBlock.data(), goodBlock.size())},
        {"block larger than announced: decoding stops at the capacity",
         FixtureBytes().U32(uint32_t(goodBlock.size())).U32(999).Raw(goodBlock.data(), goodBlock.size())},
        {"corrupt block", FixtureBytes().U32(uint32_t(corruptBlock.size())).U32(1000)
                              .Raw(corruptBlock.data(), corruptBlock.size())},
    };
    // In every case the good block decodes first. The failing second block then sets m_ended, so
    // the read returns exactly 1000 bytes. A 999-byte capacity makes the decoder stop early, and a
    // 1001 announcement meets a decode of only 1000; both count as broken.
    for (Case& c : cases) {
        FixtureBytes file = FixtureBytes().Envelope(0x20);
        Block(file, goodBlock, 1000).Raw(c.second.Data(), c.second.Size());
        cMemoryStream stream;
        Fill(stream, file);
        ASSERT_TRUE(stream.Open(StreamRead)) << c.what;
        // The 300000 bytes asked for exceed kBlockSize, so every block that decodes goes straight
        // into `back`. The 262145 case is caught by the size check, not by the room.
        std::vector<uint8_t> back(300000);
        EXPECT_EQ(stream.Read(back.size(), back.data()), good.size()) << c.what << ": the good block only";
        back.resize(good.size());
        EXPECT_EQ(back, good) << c.what;
        EXPECT_EQ(stream.GetError(), StreamErrorRead) << c.what;
        uint8_t byte = 0;
        EXPECT_EQ(stream.Read(1, &byte), 0u) << c.what << ": nothing is read after the break";
    }
}

TEST(LZ4Codec, OpeningForWritingFails)
{
    cMemoryStream stream;
    // The codec's Open refuses StreamWrite, so the stream open fails and reports StreamErrorOpen.
    EXPECT_FALSE(stream.Open(StreamWrite | StreamLZ4));
    EXPECT_EQ(stream.GetError(), StreamErrorOpen);
}
