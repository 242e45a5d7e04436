#pragma once
// A read stream over bytes in memory that cannot tell its size (like a compressed stream): a
// count stored in it cannot be checked up front, so readers must allocate only as bytes arrive.

#include "engine/core/io/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class cUnsizedStream : public cStream {
public:
    explicit cUnsizedStream(const std::vector<uint8_t>& bytes) : m_bytes(bytes) { SetMode(StreamRead); }
    std::size_t ReadRaw(void* dst, std::size_t count) override
    {
        const std::size_t n = std::min(count, m_bytes.size() - m_at);
        if (n != 0) {
            std::memcpy(dst, m_bytes.data() + m_at, n);
            m_at += n;
        }
        return n;
    }

private:
    std::vector<uint8_t> m_bytes;
    std::size_t m_at = 0;
};
