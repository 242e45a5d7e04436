#pragma once
// The spline-key array kinds: arrays (property_array.h) of spline keys, the curves that effects,
// particles and gadgets evaluate over time. The owner's member may be cArray or a key array
// derived from it.
//
// Element text: the spline keys write every float "%.8g" joined by ", " (time, then the value's
// components, then the tangents') and parse as many floats; no range or scale applies. The
// colour key's bytes are written as the numbers 0 to 255 and parsed rounded to the nearest byte.
//
// Binary form, reading, copying: the array rules (property_array.h), each element its words in
// memory order (floats as their bit patterns; a colour key's time word, its four colour bytes,
// then its four tangent words). Checksums follow the array rule over the element texts.
//
// Declared one line each: declare.Add<cPropertySplineArrayColor>("Colors", &cFoo::m_colors).

#include "engine/core/math/spline_array.h"
#include "engine/core/reflection/property_array.h"

#include <cstdint>

// Spline keys of floats: every component a float, written and parsed in memory order.
template <typename KeyArray>
struct cFloatKeyForm {
    using Array = KeyArray;
    using Key = typename Array::value_type;
    static constexpr int32_t kFloats = sizeof(Key) / sizeof(float);
    static constexpr int32_t kBinarySize = sizeof(Key);

    static Key Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const cProperty& property, const Key& key);
    static bool Write(cStream& stream, const Key& key);
    static bool Read(cStream& stream, Key& key);
};

// Colour keys: time, four colour bytes in memory order, four channel tangents.
struct cColorKeyForm {
    using Array = cSplineArrayColor;
    static constexpr int32_t kBinarySize = 4 + 4 + 16;

    // Nine floats; the four colour values each rounded to the nearest byte (0 to 255).
    static cSplineKeyColor Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const cProperty& property, const cSplineKeyColor& key);
    static bool Write(cStream& stream, const cSplineKeyColor& key);
    static bool Read(cStream& stream, cSplineKeyColor& key);
};

extern template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat>>;
extern template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat2>>;
extern template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat3>>;
extern template class cPropertyArray<cFloatKeyForm<cSplineArrayFloat4>>;
extern template class cPropertyArray<cColorKeyForm>;

class cPropertySplineArrayFloat : public cPropertyArray<cFloatKeyForm<cSplineArrayFloat>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat, cProperty);

public:
    using cPropertyArray::cPropertyArray;
};

class cPropertySplineArrayFloat2 : public cPropertyArray<cFloatKeyForm<cSplineArrayFloat2>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat2, cProperty);

public:
    using cPropertyArray::cPropertyArray;
};

class cPropertySplineArrayFloat3 : public cPropertyArray<cFloatKeyForm<cSplineArrayFloat3>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat3, cProperty);

public:
    using cPropertyArray::cPropertyArray;
};

class cPropertySplineArrayFloat4 : public cPropertyArray<cFloatKeyForm<cSplineArrayFloat4>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat4, cProperty);

public:
    using cPropertyArray::cPropertyArray;
};

class cPropertySplineArrayColor : public cPropertyArray<cColorKeyForm> {
    BRISOLT_CLASS(cPropertySplineArrayColor, cProperty);

public:
    using cPropertyArray::cPropertyArray;
};
