// The stream primitives, both string forms and the arrays, on a stream over the input that
// also holds the program: each step reads an operation byte, then that operation reads its
// values (and its size arguments) from the stream itself, until an operation byte cannot be
// read. Bit 0 of the first byte makes the stream one that cannot tell its size.

#include "engine/core/io/memory_stream.h"
#include "tests/support/unsized_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

void RunSteps(cStream& stream)
{
    std::vector<uint16_t> wide(512);
    std::vector<uint32_t> words(512);
    std::vector<uint8_t> bytes(40000);
    cNullStream sink;
    sink.Open(StreamWrite | StreamNoHeader);
    for (uint8_t op = 0; stream.ReadU8(op);) {
        uint8_t u8 = 0;
        uint16_t u16 = 0;
        uint32_t u32 = 0;
        uint64_t u64 = 0;
        cString text;
        cStringW wideText;
        switch (op % 11) {
        case 0: stream.ReadU16(u16); break;
        case 1: stream.ReadU32(u32); break;
        case 2: stream.ReadU64(u64); break;
        case 3: stream.ReadString(text); break;
        case 4: stream.ReadStringW(wideText); break;
        case 5:
            if (stream.ReadU16(u16)) {
                stream.ReadWideChars(wide.data(), u16 % wide.size());
            }
            break;
        case 6:
            if (stream.ReadU16(u16)) {
                stream.ReadU32Array(words.data(), u16 % words.size());
            }
            break;
        case 7:
            if (stream.ReadU16(u16)) {
                stream.Read(u16 % bytes.size(), bytes.data());
            }
            break;
        case 8:
            if (stream.ReadU32(u32) && stream.ReadU8(u8)) {
                stream.ReservableCount(u32, 1 + u8 % 16);
            }
            break;
        case 9: stream.GetBytesLeft(); break;
        case 10:
            if (stream.ReadU16(u16)) {
                sink.CopyFrom(stream, u16);
            }
            break;
        }
    }
    sink.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        cUnsizedStream stream(std::vector<uint8_t>(data + 1, data + size));
        RunSteps(stream);
        return 0;
    }
    cFixMemoryStream stream(data + 1, size - 1);
    if (stream.Open(StreamRead | StreamNoHeader)) {
        RunSteps(stream);
        stream.Close();
    }
    return 0;
}
