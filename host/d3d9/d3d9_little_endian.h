#pragma once
// Reading the little-endian values of Direct3D's own layouts (shader tokens, index buffers, DDS
// headers) from bytes the caller has checked are present.

#include <cstdint>

inline uint16_t ReadLittleU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline uint32_t ReadLittleU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
