#pragma once
// Reads a whole codec stream in pieces of one size, chosen by the input's first byte, so that
// the codec's refills fall at every offset.

#include "engine/core/io/memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline void ReadThroughCodec(const uint8_t* data, size_t size, uint32_t codecFlag)
{
    if (size == 0) {
        return;
    }
    const std::size_t piece = std::size_t{1} << (data[0] % 16);
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(StreamRead | StreamNoHeader | codecFlag)) {
        return;
    }
    std::vector<uint8_t> buffer(piece);
    while (stream.Read(piece, buffer.data()) == piece) {
    }
    stream.Close();
}
