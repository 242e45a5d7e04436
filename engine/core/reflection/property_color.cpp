/*
 * Converts a four-byte colour property to and from text. FromString parses four integers into the
 * channels and stores them through Set. ToString reads the colour through Get and writes its
 * channels as integers.
 */
#include "engine/core/reflection/property_color.h"

#include "engine/core/text/value_text.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyColor);

void cPropertyColor::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    int32_t numbers[4];
    ParseIntegers(4, numbers, text);
    cColor color;
    for (int i = 0; i < 4; ++i) {
        // Clamping before the cast keeps 300 at 255 and -5 at 0, where a bare conversion to
        // uint8_t would wrap 300 to 44.
        color.channel[i] = static_cast<uint8_t>(std::clamp(numbers[i], 0, 255));
    }
    Set(owner, color);
}

cStringW cPropertyColor::ToString(const cObject* owner, int32_t) const
{
    const cColor color = Get(owner);
    const int32_t numbers[4] = {color.channel[0], color.channel[1], color.channel[2], color.channel[3]};
    cStringW text;
    IntsToText(text, 4, numbers);
    return text;
}
