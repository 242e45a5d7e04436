/*
 * Tests the concrete streams built on cStream: cMemoryStream, cFixMemoryStream over a caller's
 * block, the counting cNullStream, and cPartStream windows over a parent. Each test builds its
 * input with Pattern or FixtureBytes. It then checks the returned counts, the sticky error code
 * and the mode word left after Close. Several tests reuse one stream object. Write-opened streams
 * are closed before they are reopened for reading, because Close is what pushes the buffered bytes
 * into the target.
 */
#include "engine/core/io/memory_stream.h"

#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Byte i holds i truncated to 8 bits. Below 256 a byte's value equals its offset, so later checks
// such as window[0] == 10 read as "the window starts at offset 10".
std::vector<uint8_t> Pattern(std::size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = uint8_t(i);
    }
    return bytes;
}

}  // namespace

TEST(MemoryStream, WrittenBytesReadBackAfterReopening)
{
    std::vector<uint8_t> bytes = Pattern(100);
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite));
    ASSERT_EQ(stream.Write(bytes.size(), bytes.data()), 100u);
    stream.Close();
    ASSERT_TRUE(stream.Open(StreamRead));
    EXPECT_EQ(stream.GetTotalSize(), 100);
    std::vector<uint8_t> back(100);
    EXPECT_EQ(stream.Read(100, back.data()), 100u);
    EXPECT_EQ(back, bytes);

    // A second write-open on the same object must reset the length to 0 while the capacity reached
    // by the 100 earlier bytes stays.
    ASSERT_TRUE(stream.Open(StreamWrite));
    EXPECT_EQ(stream.GetBytes().GetLength(), 0u) << "opening for writing empties it";
    EXPECT_GE(stream.GetBytes().GetCapacity(), 100u) << "and keeps the storage";
}

TEST(MemoryStream, OpenNeedsExactlyOneDirection)
{
    // Zero has no direction, read|write has two, and StreamBinaryObjects alone has none. Every one
    // is refused, and the stream is left with only its capability bits.
    const uint32_t refused[] = {0, StreamRead | StreamWrite, StreamBinaryObjects};
    for (uint32_t flags : refused) {
        cMemoryStream stream;
        EXPECT_FALSE(stream.Open(flags)) << flags;
        EXPECT_EQ(stream.GetError(), StreamErrorNone) << "refused without an error code";
        EXPECT_EQ(stream.GetMode(), StreamCapabilities) << "closed";
    }
}

TEST(MemoryStream, RawSeekIsClampedToTheBytes)
{
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamWrite));
    std::vector<uint8_t> bytes = Pattern(50);
    stream.Write(bytes.size(), bytes.data());
    stream.Close();
    struct Case {
        const char* what;
        int64_t start;
        int origin;
        int64_t offset;
        int64_t expected;
    } cases[] = {
        {"from the end past the length stops at the length", 0, SeekEnd, 10, 50},
        {"from the beginning before 0 stops at 0", 20, SeekBegin, -5, 0},
        {"from the current position", 20, SeekCurrent, 7, 27},
        {"far backwards", 20, SeekCurrent, INT64_MIN, 0},
        {"far forwards", 20, SeekCurrent, INT64_MAX, 50},
        {"from the end backwards", 0, SeekEnd, -8, 42},
    };
    // Each case first goes to `start` from the beginning. Then the clamped result must come back
    // both from SeekRaw and from TellRaw. For example, start 20 with SeekEnd and -8 gives 50 - 8 =
    // 42, and INT64_MIN from the current position stops at 0.
    for (const Case& c : cases) {
        stream.SeekRaw(c.start, SeekBegin);
        EXPECT_EQ(stream.SeekRaw(c.offset, c.origin), c.expected) << c.what;
        EXPECT_EQ(stream.TellRaw(), c.expected) << c.what;
    }
}

TEST(MemoryStream, StorageComesFromTheStreamsPool)
{
    // Placement form with 7 as the pool. The byte storage the stream later allocates is expected
    // to be a block of pool 7.
    auto* stream = new (7) cMemoryStream;
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->Open(StreamWrite));
    ASSERT_TRUE(stream->WriteU32(1));
    // The flush moves the buffered U32 into the byte array, so GetData points at allocated
    // storage.
    ASSERT_TRUE(stream->Flush());
    EXPECT_EQ(PoolOfBlock(stream->GetBytes().GetData()), 7);
    delete stream;
}

TEST(FixMemoryStream, ReadsTheCallersBlockOnly)
{
    // Envelope flag 0x01 is header bit 0, StreamBinaryObjects, which is why the opened mode
    // carries that bit.
    FixtureBytes file = FixtureBytes().Envelope(0x01).U32(0xCAFEF00D);
    cFixMemoryStream stream(file.Data(), file.Size());
    EXPECT_FALSE(stream.Open(StreamWrite));
    EXPECT_FALSE(stream.Open(StreamRead | StreamWrite));
    ASSERT_TRUE(stream.Open(StreamRead));
    EXPECT_EQ(stream.GetMode(), StreamRead | StreamBinaryObjects) << "no capability bits";
    uint32_t value = 0;
    EXPECT_TRUE(stream.ReadU32(value));
    EXPECT_EQ(value, 0xCAFEF00Du);
    // The block held only the envelope and one U32, so the next byte read must fail.
    EXPECT_FALSE(stream.ReadU8(*reinterpret_cast<uint8_t*>(&value)));
    EXPECT_EQ(stream.WriteRaw(&value, 4), 0u);
    stream.Close();
    // Unlike cMemoryStream and cNullStream, which drop to StreamCapabilities, this stream's mode
    // survives Close.
    EXPECT_EQ(stream.GetMode(), StreamRead | StreamBinaryObjects) << "close keeps the mode word";
}

TEST(NullStream, CountsEverythingWritten)
{
    cNullStream stream;
    EXPECT_FALSE(stream.Open(StreamRead));
    ASSERT_TRUE(stream.Open(StreamWrite | StreamBinaryObjects));
    EXPECT_TRUE(stream.WriteU32(1));
    std::vector<uint8_t> bytes(40000);
    // 40000 bytes exceed the 16 KB buffer, so part of this write goes straight through the chain.
    // The count must still be exact.
    EXPECT_EQ(stream.Write(bytes.size(), bytes.data()), bytes.size());
    EXPECT_EQ(stream.GetTotalSize(), 8 + 4 + 40000) << "the envelope counts too";
    EXPECT_EQ(stream.Tell(), 8 + 4 + 40000);
    stream.Close();
    EXPECT_EQ(stream.GetMode(), StreamCapabilities);
}

TEST(PartStream, StaysInsideItsWindow)
{
    std::vector<uint8_t> bytes = Pattern(100);
    cMemoryStream seekable;
    ASSERT_TRUE(seekable.Open(StreamWrite));
    seekable.Write(bytes.size(), bytes.data());
    seekable.Close();
    cFixMemoryStream unseekable(bytes.data(), bytes.size());

    struct Case {
        const char* what;
        cStream& parent;
    } cases[] = {
        {"seekable parent", seekable},
        {"parent without seeking", unseekable},
    };
    for (const Case& c : cases) {
        // Each case reopens its own parent, and both parents start at offset 0.
        if (&c.parent == &seekable) {
            ASSERT_TRUE(seekable.Open(StreamRead));
        } else {
            ASSERT_TRUE(unseekable.Open(StreamRead));
        }
        std::vector<uint8_t> skip(10);
        // Consumes offsets 0..9, so the window opened next covers offsets 10..17.
        ASSERT_EQ(c.parent.Read(10, skip.data()), 10u);

        cPartStream part;
        ASSERT_TRUE(part.Open(&c.parent, 8)) << c.what;
        EXPECT_EQ(part.GetTotalSize(), 8) << c.what;
        uint8_t window[16] = {};
        // Asking for 16 from an 8-byte window returns 8 and sets StreamErrorRead, like any short
        // read.
        EXPECT_EQ(part.Read(16, window), 8u) << c.what << ": a read stops at the window's end";
        EXPECT_EQ(part.GetError(), StreamErrorRead);
        EXPECT_EQ(window[0], 10);
        EXPECT_EQ(window[7], 17);
        EXPECT_EQ(window[8], 0) << c.what << ": nothing of the parent beyond the window";
        part.Close();
        EXPECT_EQ(part.GetMode(), StreamHasSize | StreamHasPosition);
        uint8_t next = 0;
        // The parent resumes right after the window: 10 skipped + 8 windowed = offset 18.
        EXPECT_TRUE(c.parent.ReadU8(next));
        EXPECT_EQ(next, 18) << c.what;
    }
}

TEST(PartStream, CloseSkipsTheUnreadRestOfTheWindow)
{
    std::vector<uint8_t> bytes = Pattern(100);
    cFixMemoryStream parent(bytes.data(), bytes.size());
    struct Case {
        const char* what;
        uint64_t length;
        std::size_t readBeforeClose;
        // For example, a window of 8 with 3 bytes read must leave the parent at offset 8, not 3.
        int expectedNext;   // -1: the parent has run dry
    } cases[] = {
        {"8 bytes, 3 read: parent just after the 8", 8, 3, 8},
        {"nothing read", 20, 0, 20},
        {"all read", 5, 5, 5},
        {"a window past the parent's end stops at the end", 1000, 0, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(parent.Open(StreamRead));
        cPartStream part;
        ASSERT_TRUE(part.Open(&parent, c.length));
        // One extra element keeps data() usable when nothing is to be read.
        std::vector<uint8_t> head(c.readBeforeClose + 1);
        EXPECT_EQ(part.Read(c.readBeforeClose, head.data()), c.readBeforeClose);
        part.Close();
        uint8_t next = 0;
        // The 1000-byte window swallows all 100 parent bytes, so the next parent read fails.
        EXPECT_EQ(parent.ReadU8(next), c.expectedNext >= 0) << c.what;
        if (c.expectedNext >= 0) {
            EXPECT_EQ(next, c.expectedNext) << c.what;
        }
    }
}

TEST(PartStream, NeedsAReadingParentAndOutlivesIt)
{
    cMemoryStream writing;
    ASSERT_TRUE(writing.Open(StreamWrite));
    cPartStream part;
    // A parent open for writing or a null parent must be refused.
    EXPECT_FALSE(part.Open(&writing, 4));
    EXPECT_FALSE(part.Open(nullptr, 4));

    auto* parent = new cMemoryStream;
    // Written with StreamBinaryObjects, so the envelope carries header bit 0. The read-open picks
    // it up from the header although the open flags omit it.
    ASSERT_TRUE(parent->Open(StreamWrite | StreamBinaryObjects));
    parent->WriteU32(42);
    parent->Close();
    ASSERT_TRUE(parent->Open(StreamRead));
    ASSERT_TRUE(part.Open(parent, 4));
    EXPECT_TRUE(part.GetMode() & StreamBinaryObjects) << "binary objects follow the parent";
    // The parent is destroyed while the window is still open; later reads must fail rather than
    // deliver bytes.
    delete parent;
    uint32_t value = 0;
    EXPECT_FALSE(part.ReadU32(value)) << "a destroyed parent delivers nothing";
}
