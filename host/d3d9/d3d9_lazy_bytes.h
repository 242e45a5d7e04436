#pragma once
// The memory of a buffer or a surface level: a fixed number of bytes, all zero until written,
// that takes and clears its memory only when its contents are first asked for. A device reset
// remakes the back buffers, depth buffers and dynamic buffers of the default pool, most of which
// nobody locks; clearing megabytes for each of them was most of what a reset cost.

#include <cstddef>
#include <cstdint>
#include <vector>

class cD3D9LazyBytes {
public:
    cD3D9LazyBytes() = default;
    explicit cD3D9LazyBytes(size_t size) : m_size(size) {}

    size_t size() const { return m_size; }
    uint8_t* data() { return Made(); }
    const uint8_t* data() const { return Made(); }

private:
    uint8_t* Made() const {
        if (m_bytes.size() != m_size) {
            m_bytes.assign(m_size, 0);
        }
        return m_bytes.data();
    }

    size_t m_size = 0;
    mutable std::vector<uint8_t> m_bytes;
};
