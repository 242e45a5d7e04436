#pragma once
// A packed 32-bit colour: four channel bytes in memory order. The engine stores, reads and
// interpolates the bytes in that order and gives no channel a fixed meaning.

#include <cstdint>

struct cColor {
    uint8_t channel[4];
};

static_assert(sizeof(cColor) == 4);

inline constexpr cColor kColorWhite{{255, 255, 255, 255}};

inline bool operator==(const cColor& a, const cColor& b)
{
    return a.channel[0] == b.channel[0] && a.channel[1] == b.channel[1] &&
           a.channel[2] == b.channel[2] && a.channel[3] == b.channel[3];
}
