#pragma once
// Packets and addresses on the wire store their numbers least significant byte first.

#include <cstdint>

inline uint64_t ReadLittleEndian(const uint8_t* data, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(data[i]) << (8 * i);
    return value;
}

inline void WriteLittleEndian(uint8_t* data, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        data[i] = static_cast<uint8_t>(value >> (8 * i));
}
