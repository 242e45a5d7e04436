#pragma once
// Little-endian values appended to test data of layouts that store them so (DDS and TGA headers,
// shader tokens); FixtureBytes writes the big-endian ones.

#include <cstdint>
#include <vector>

inline void PutLittleU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void PutLittleU32(std::vector<uint8_t>& out, uint32_t value) {
    PutLittleU16(out, uint16_t(value));
    PutLittleU16(out, uint16_t(value >> 16));
}
