#pragma once
// Colours. cColor is a packed 32-bit colour: four channel bytes in memory order, which the
// engine stores, reads and interpolates in that order, giving no channel a fixed meaning.
// cColorF holds four float channels.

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

// A colour of four float channels; the default colour is opaque white.
struct cColorF {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

static_assert(sizeof(cColorF) == 16 && alignof(cColorF) == 4);
