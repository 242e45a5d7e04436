#pragma once
// Bytes read ahead from a stream that cannot tell how much it still holds, so that a count
// taken from the stream never sizes storage beyond the bytes that really arrive.

#include "engine/core/containers/array.h"
#include "engine/core/io/stream.h"

#include <cstdint>

class cByteStage {
public:
    // Reads `bytes` in pieces, growing as they arrive; false when the stream ends first (or,
    // with `toEnd`, true at the end of the stream, holding what came).
    bool Fill(cStream& stream, uint64_t bytes, bool toEnd = false);
    // Copies the staged bytes; true.
    bool CopyTo(uint8_t* destination) const;
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.Count()); }

private:
    cArray<uint8_t> m_bytes;
};
