/*
 * Tests codec chains built by hand: a base codec in front of a loopback over a memory stream, a
 * base codec with nothing behind it, a loopback whose stream was deleted, and compression codecs
 * made by class name through the registry. They check that the base forwards write, flush, size,
 * position, seek and read unchanged. They check that a missing target answers 0 or -1, and that
 * both compression codecs clear every capability bit from their mask.
 */
#include "engine/core/io/stream_codec.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

#include <vector>

// A codec chain reaches the stream's raw operations through the loopback codec at its end.
TEST(StreamCodec, PassThroughChainReachesTheRawOperations)
{
    cMemoryStream stream;
    // StreamNoHeader keeps the envelope from writing anything, so the memory stream holds exactly
    // the 5 bytes written below.
    ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
    cLoopbackCodec loopback(&stream);
    cStreamCodec first;
    // The codecs are opened back to front, as BuildCodecChain does, so `first` gets an already
    // opened loopback as its next codec.
    ASSERT_TRUE(loopback.Open(StreamWrite, nullptr));
    ASSERT_TRUE(first.Open(StreamWrite, &loopback));
    EXPECT_EQ(first.GetMode(), uint32_t(StreamWrite));

    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(first.Write(bytes, 5), 5u);
    EXPECT_TRUE(first.Flush());
    EXPECT_EQ(first.GetSize(), 5);
    EXPECT_EQ(first.Tell(), 5);
    // Seeking to offset 1 and reading 4 bytes yields 2, 3, 4, 5, so back[0] is 2.
    EXPECT_EQ(first.Seek(1, SeekBegin), 1);
    uint8_t back[4] = {};
    EXPECT_EQ(first.Read(back, 4), 4u);
    EXPECT_EQ(back[0], 2) << "read from the sought position";
    first.Close();
    // Close sets the base's mode to 0 and closes the loopback, whose Close does nothing, so the
    // stream keeps its 5 bytes.
    EXPECT_EQ(first.GetMode(), 0u);
    EXPECT_EQ(stream.GetBytes().GetLength(), 5u);
}

TEST(StreamCodec, ChainWithoutItsTargetAnswersNothing)
{
    cStreamCodec lone;
    ASSERT_TRUE(lone.Open(StreamRead, nullptr));
    uint8_t byte = 0;
    // With no next codec, reads and writes move 0 bytes, and size, position and seek answer -1
    // even though the default mask allows all three.
    EXPECT_EQ(lone.Read(&byte, 1), 0u);
    EXPECT_EQ(lone.Write(&byte, 1), 0u);
    EXPECT_EQ(lone.GetSize(), -1);
    EXPECT_EQ(lone.Tell(), -1);
    EXPECT_EQ(lone.Seek(0, SeekBegin), -1);

    auto* stream = new cMemoryStream;
    cLoopbackCodec loopback(stream);
    // Deleting the stream empties the loopback's weak pointer, so Write and GetSize take their
    // no-stream branches.
    delete stream;
    EXPECT_EQ(loopback.Write(&byte, 1), 0u) << "the stream is gone: the weak pointer reads null";
    EXPECT_EQ(loopback.GetSize(), -1);
}

TEST(StreamCodec, CompressionCodecsAnswerNoSizePositionOrSeek)
{
    // The target behind them has all three; the compressed bytes are not the delivered ones.
    cMemoryStream target;
    ASSERT_TRUE(target.Open(StreamWrite | StreamNoHeader));
    const uint8_t bytes[] = {1, 2, 3, 4};
    target.Write(sizeof bytes, bytes);
    target.Close();
    ASSERT_TRUE(target.Open(StreamRead | StreamNoHeader));
    cLoopbackCodec loopback(&target);
    ASSERT_TRUE(loopback.Open(StreamRead, nullptr));
    // The loopback alone reports the target's real size, 4, which the compression codecs below
    // refuse to pass on.
    ASSERT_EQ(loopback.GetSize(), 4);

    const char* const names[] = {"cZLibCodec", "cLZ4Codec"};
    for (const char* name : names) {
        const cClassRecord* record = cClassRegistry::Global().FindClass(name);
        ASSERT_NE(record, nullptr) << name;
        // Pool index 0 is given here; BuildCodecChain passes the stream's pool index instead.
        auto* codec = static_cast<cStreamCodec*>(cClassRecord::CreateInstance(record, 0));
        ASSERT_NE(codec, nullptr) << name;
        ASSERT_TRUE(codec->Open(StreamRead, &loopback)) << name;
        // With every capability bit cleared, the base's forwarding answers -1 below even though
        // the loopback behind could answer 4.
        EXPECT_EQ(codec->GetAllowedModeMask() & StreamCapabilities, 0u) << name;
        EXPECT_EQ(codec->GetSize(), -1) << name;
        EXPECT_EQ(codec->Tell(), -1) << name;
        EXPECT_EQ(codec->Seek(0, SeekBegin), -1) << name;
        codec->Destroy();
    }
}
