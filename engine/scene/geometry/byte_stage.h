#pragma once
// Bytes read ahead from a stream that cannot tell how much it still holds, so that a count
// taken from the stream never sizes storage beyond the bytes that really arrive.

#include "engine/core/containers/array.h"
#include "engine/core/io/stream.h"

#include <cstdint>

class cByteStage {
public:
    // Reads `bytes` in pieces, growing as they arrive; false when the stream ends first.
    bool Fill(cStream& stream, uint64_t bytes);
    // Copies the staged bytes; true.
    bool CopyTo(uint8_t* destination) const;

private:
    cArray<uint8_t> m_bytes;
};
