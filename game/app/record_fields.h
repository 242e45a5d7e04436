#pragma once
// Little-endian fields of the records of the block databases, read and written where they lie
// in the record bytes (no structure overlays: the records have no alignment).

#include <bit>
#include <cstdint>

inline uint32_t ReadRecordU32(const uint8_t* field)
{
    return uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24;
}

inline float ReadRecordF32(const uint8_t* field) { return std::bit_cast<float>(ReadRecordU32(field)); }

inline void WriteRecordU32(uint8_t* field, uint32_t value)
{
    field[0] = uint8_t(value);
    field[1] = uint8_t(value >> 8);
    field[2] = uint8_t(value >> 16);
    field[3] = uint8_t(value >> 24);
}

inline void WriteRecordF32(uint8_t* field, float value) { WriteRecordU32(field, std::bit_cast<uint32_t>(value)); }
