/*
 * Gives the five spline-key array kinds their element forms: turning one key into text, parsing it
 * back, and writing or reading its binary words. cPropertyArray drives these per element. The
 * float forms treat a key as kFloats consecutive floats moved with memcpy, so time, value
 * components and tangents keep their memory order. The colour form handles its byte channels apart
 * from its float words.
 */
#include "engine/core/reflection/property_spline_array.h"

#include "engine/core/text/value_text.h"

#include <cmath>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat2);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat3);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayFloat4);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySplineArrayColor);

// cFloatKeyForm

template <typename KeyArray>
auto cFloatKeyForm<KeyArray>::Parse(const cProperty&, const cStringW& text) -> Key
{
    // Parses kFloats numbers and lays them over the key in memory order. A float2 key is 20 bytes
    // and takes 5 numbers, so "2, 3" gives time 2, first component 3 and zeros, as the tests
    // expect.
    float floats[kFloats];
    ::ParseFloats(floats, text, kFloats);
    Key key;
    std::memcpy(&key, floats, sizeof(Key));
    return key;
}

template <typename KeyArray>
cStringW cFloatKeyForm<KeyArray>::Text(const cProperty&, const Key& key)
{
    float floats[kFloats];
    std::memcpy(floats, &key, sizeof(Key));
    cStringW text;
    FloatsToText(text, kFloats, floats);
    return text;
}

template <typename KeyArray>
bool cFloatKeyForm<KeyArray>::Write(cStream& stream, const Key& key)
{
    // Floats go out as their bit patterns through 32-bit words, so a key reads back bit for bit,
    // tiny values such as 1e-30 included.
    uint32_t words[kFloats];
    std::memcpy(words, &key, sizeof(Key));
    return stream.WriteU32Array(words, kFloats);
}

template <typename KeyArray>
bool cFloatKeyForm<KeyArray>::Read(cStream& stream, Key& key)
{
    uint32_t words[kFloats];
    // A short read returns before the copy, so the key keeps its old contents.
    if (stream.ReadU32Array(words, kFloats) != kFloats) {
        return false;
    }
    std::memcpy(&key, words, sizeof(Key));
    return true;
}

// cColorKeyForm

namespace {

// v + 0.5 truncated toward zero, below 0 taken as 0, above 255 as 255 (NaN as 0).
uint8_t NearestByte(float value)
{
    // Worked values: 254.6 becomes 255.1 and truncates to 255; 0.49 becomes 0.99 and truncates to
    // 0; -0.7 becomes -0.2 and truncates to -0, which falls to the next test.
    const float rounded = std::trunc(value + 0.5f);
    // A negated comparison, so NaN (for which every comparison is false) returns 0 here along with
    // zero and negatives.
    if (!(rounded > 0.0f)) {
        return 0;
    }
    // Clamping before the cast keeps out-of-range floats such as 300.5 away from the
    // float-to-uint8_t conversion, which is undefined for them.
    return rounded >= 255.0f ? 255 : static_cast<uint8_t>(rounded);
}

}  // namespace

cSplineKeyColor cColorKeyForm::Parse(const cProperty&, const cStringW& text)
{
    // Slot 0 is the time, slots 1 to 4 the channels and slots 5 to 8 the tangents; Text uses the
    // same slots.
    float numbers[9];
    ::ParseFloats(numbers, text, 9);
    cSplineKeyColor key;
    key.time = numbers[0];
    for (int32_t c = 0; c < 4; ++c) {
        key.color.channel[c] = NearestByte(numbers[1 + c]);
        key.tangent[c] = numbers[5 + c];
    }
    return key;
}

cStringW cColorKeyForm::Text(const cProperty&, const cSplineKeyColor& key)
{
    float numbers[9];
    numbers[0] = key.time;
    for (int32_t c = 0; c < 4; ++c) {
        numbers[1 + c] = key.color.channel[c];
        numbers[5 + c] = key.tangent[c];
    }
    cStringW text;
    FloatsToText(text, 9, numbers);
    return text;
}

bool cColorKeyForm::Write(cStream& stream, const cSplineKeyColor& key)
{
    uint32_t time;
    uint32_t tangents[4];
    // The channel bytes sit between the time word and the four tangent words, giving 4 + 4 + 16 =
    // 24 bytes per key, matching kBinarySize.
    std::memcpy(&time, &key.time, sizeof(time));
    std::memcpy(tangents, key.tangent, sizeof(tangents));
    return stream.WriteU32(time) && stream.Write(4, key.color.channel) == 4 && stream.WriteU32Array(tangents, 4);
}

bool cColorKeyForm::Read(cStream& stream, cSplineKeyColor& key)
{
    // All parts land in locals first, and the key is assigned only after all three arrive, so a
    // cut key leaves it untouched.
    uint32_t time = 0;
    uint8_t channels[4];
    uint32_t tangents[4];
    if (!stream.ReadU32(time) || stream.Read(4, channels) != 4 || stream.ReadU32Array(tangents, 4) != 4) {
        return false;
    }
    std::memcpy(&key.time, &time, sizeof(time));
    std::memcpy(key.color.channel, channels, sizeof(channels));
    std::memcpy(key.tangent, tangents, sizeof(tangents));
    return true;
}

template struct cFloatKeyForm<cSplineArrayFloat>;
template struct cFloatKeyForm<cSplineArrayFloat2>;
template struct cFloatKeyForm<cSplineArrayFloat3>;
template struct cFloatKeyForm<cSplineArrayFloat4>;

template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat>>;
template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat2>>;
template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat3>>;
template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat4>>;
template class cPropertyArray<cColorKeyForm>;
