#pragma once
// Name ids of the game layer: CRC-32 over the bytes of a text with the reflected table of the
// polynomial 0xEDB88320, starting from 0 and without the final inversion, so "" gives 0.
// The text ends at its first zero byte, as a C string would, wherever the view ends.
// Being constexpr, ids of names written in the source are computed by the compiler.

#include <array>
#include <cstdint>
#include <string_view>

namespace string_hash_detail {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

inline constexpr std::array<uint32_t, 256> kTable = MakeTable();

}

constexpr uint32_t StringHash(std::string_view text)
{
    uint32_t h = 0;
    for (char c : text) {
        if (c == '\0')
            break;
        h = (h >> 8) ^ string_hash_detail::kTable[(h ^ static_cast<uint8_t>(c)) & 0xFF];
    }
    return h;
}
