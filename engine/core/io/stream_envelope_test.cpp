/*
 * Tests the envelope through memory streams. In the reading table, each case's bytes are stored
 * without a header and reopened with the case's flags; the test checks whether the open succeeds,
 * the resulting mode and what reads back. In the writing table, a stream opens with the case's
 * flags, one byte is written, and the whole content, header included, is compared. Every expected
 * mode includes kCaps, the capability bits a memory stream carries with no codec in front of it.
 */
#include "engine/core/io/memory_stream.h"
#include "engine/core/io/stream.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shorthand for the capability bits, 0x1C according to the codec header.
constexpr uint32_t kCaps = StreamCapabilities;

// Copies the stream's whole content, header bytes included, so it can be compared with a vector
// literal.
std::vector<uint8_t> EnvelopeBytes(const cMemoryStream& stream)
{
    const cByteArray& bytes = stream.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

// Reads byte by byte until ReadU8 fails, so the result is exactly the data left after the open.
std::vector<uint8_t> ReadAll(cStream& stream)
{
    std::vector<uint8_t> bytes;
    uint8_t byte = 0;
    while (stream.ReadU8(byte)) {
        bytes.push_back(byte);
    }
    return bytes;
}

}  // namespace

TEST(StreamEnvelope, ReadingTakesFlagsFromTheHeader)
{
    struct Case {
        const char* what;
        FixtureBytes file;
        uint32_t openFlags;
        bool opens;
        // Zero where the open fails, since the mode is not checked then.
        uint32_t mode;               // after a successful open
        std::vector<uint8_t> data;   // what reads back after the open
    } cases[] = {
        {"exactly 8 bytes of envelope: open succeeds, stream empty",
         FixtureBytes().Envelope(0x00), StreamRead, true, StreamRead | kCaps, {}},
        {"5 bytes are data, not a header", FixtureBytes{'B', 'R', 'I', 'S', 1}, StreamRead, true,
         StreamRead | kCaps, {'B', 'R', 'I', 'S', 1}},
        {"7 bytes of a header are data", FixtureBytes{'B', 'R', 'I', 'S', 1, 0, 1}, StreamRead, true,
         StreamRead | kCaps, {'B', 'R', 'I', 'S', 1, 0, 1}},
        {"no magic keeps none of the caller's flags",
         FixtureBytes().Chars("PLAIN TEXT"), StreamRead | StreamBinaryObjects | StreamCompactObjects |
         StreamWriterOption | StreamNoRootHeader, true, StreamRead | kCaps,
         {'P', 'L', 'A', 'I', 'N', ' ', 'T', 'E', 'X', 'T'}},
        {"bit 0: binary objects", FixtureBytes().Envelope(0x01).U8(9), StreamRead, true,
         StreamRead | kCaps | StreamBinaryObjects, {9}},
        {"bit 2: compact objects", FixtureBytes().Envelope(0x04), StreamRead, true,
         StreamRead | kCaps | StreamCompactObjects, {}},
        {"bit 3: carried without effect on the mode", FixtureBytes().Envelope(0x08), StreamRead, true,
         StreamRead | kCaps, {}},
        {"bit 4: no root header", FixtureBytes().Envelope(0x10), StreamRead, true,
         StreamRead | kCaps | StreamNoRootHeader, {}},
        {"header bits replace the caller's", FixtureBytes().Envelope(0x01),
         StreamRead | StreamCompactObjects | StreamNoRootHeader, true, StreamRead | kCaps | StreamBinaryObjects, {}},
        {"the writer option is the caller's: no header bit carries it", FixtureBytes().Envelope(0x00),
         StreamRead | StreamWriterOption, true, StreamRead | kCaps | StreamWriterOption, {}},
        {"version 2 is refused", FixtureBytes().Envelope(0x01, 2), StreamRead, false, 0, {}},
        {"a non-zero byte 5 is refused", FixtureBytes().Envelope(0x01, 1, 1), StreamRead, false, 0, {}},
        {"byte 7 is ignored", FixtureBytes().Chars("BRIS").U8(1).U8(0).U8(0x01).U8(0xEE).U8(4), StreamRead,
         true, StreamRead | kCaps | StreamBinaryObjects, {4}},
        {"StreamNoHeader reads the header as data and keeps the caller's bits",
         FixtureBytes().Envelope(0x01), StreamRead | StreamNoHeader | StreamCompactObjects, true,
         StreamRead | kCaps | StreamCompactObjects, {'B', 'R', 'I', 'S', 1, 0, 1, 0}},
    };
    // Each case starts from a fresh stream written with StreamNoHeader, so the fixture bytes are
    // stored unchanged, header or not.
    for (const Case& c : cases) {
        cMemoryStream stream;
        ASSERT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
        stream.Write(c.file.Size(), c.file.Data());
        stream.Close();
        // A refused header, such as version 2 or a non-zero byte 5, makes Open fail.
        EXPECT_EQ(stream.Open(c.openFlags), c.opens) << c.what;
        if (!c.opens) {
            // A refused open reports StreamErrorOpen and leaves nothing to read back.
            EXPECT_EQ(stream.GetError(), StreamErrorOpen) << c.what;
            continue;
        }
        // For example, the caller's StreamCompactObjects | StreamNoRootHeader with header byte
        // 0x01 gives StreamRead | kCaps | StreamBinaryObjects, because the header's bits replace
        // the caller's.
        EXPECT_EQ(stream.GetMode(), c.mode) << c.what;
        // The 8 header bytes never reach the reader; a 0x01 header followed by 9 reads back as
        // just {9}.
        EXPECT_EQ(ReadAll(stream), c.data) << c.what;
    }
}

TEST(StreamEnvelope, WritingBuildsTheHeaderFromTheCallersFlags)
{
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<uint8_t> expected;
        uint32_t mode;
    } cases[] = {
        {"no header flag: no header", StreamWrite, {0x5A}, StreamWrite | kCaps},
        {"binary objects", StreamWrite | StreamBinaryObjects, {'B', 'R', 'I', 'S', 1, 0, 0x01, 0, 0x5A},
         StreamWrite | kCaps | StreamBinaryObjects},
        {"compact objects", StreamWrite | StreamCompactObjects, {'B', 'R', 'I', 'S', 1, 0, 0x04, 0, 0x5A},
         StreamWrite | kCaps | StreamCompactObjects},
        {"reserved bit goes into the header only", StreamWrite | StreamReserved,
         {'B', 'R', 'I', 'S', 1, 0, 0x08, 0, 0x5A}, StreamWrite | kCaps},
        {"no root header", StreamWrite | StreamNoRootHeader | StreamBinaryObjects,
         {'B', 'R', 'I', 'S', 1, 0, 0x11, 0, 0x5A}, StreamWrite | kCaps | StreamBinaryObjects | StreamNoRootHeader},
        {"writer option never reaches the header", StreamWrite | StreamWriterOption, {0x5A},
         StreamWrite | kCaps | StreamWriterOption},
        {"StreamNoHeader writes none", StreamWrite | StreamNoHeader | StreamBinaryObjects, {0x5A},
         StreamWrite | kCaps | StreamBinaryObjects},
    };
    // Opening for writing writes the header at once from the caller's flags; the 0x5A written
    // afterwards marks where the data starts.
    for (const Case& c : cases) {
        cMemoryStream stream;
        ASSERT_TRUE(stream.Open(c.flags)) << c.what;
        // StreamReserved sets 0x08 in byte 6 but stays out of the mode, since only kModeFlags are
        // copied; StreamWriterOption is the reverse, in the mode but never in the header.
        EXPECT_EQ(stream.GetMode(), c.mode) << c.what;
        EXPECT_TRUE(stream.WriteByte(0x5A));
        stream.Close();
        // Byte 6 is the OR of the flag bits, for example 0x11 for StreamBinaryObjects (bit 0) with
        // StreamNoRootHeader (bit 4).
        EXPECT_EQ(EnvelopeBytes(stream), c.expected) << c.what;
    }
}
