#pragma once
// cPropertyColor: one packed cColor in the owner, its four bytes in memory order.
//
// Getter and setter pass the colour by reference. Text: the four bytes in "%d" joined by ", ".
// Parsing reads four integers with the automatic base ("0x" hexadecimal, leading 0 octal),
// skipping one separator character after each, missing ones 0, and clamps each to 0 .. 255;
// the first number is the first byte. No range attributes, no CopyFrom. Binary form: the four
// bytes in memory order; a short read leaves the colour.
//
// Declared one line: declare.Add<cPropertyColor>("Tint", &cFoo::m_tint).

#include "engine/core/math/color.h"
#include "engine/core/reflection/property_scalar.h"

extern template class cPropertyScalar<cColor>;

class cPropertyColor : public cPropertyScalar<cColor> {
    BRISOLT_CLASS(cPropertyColor, cProperty);

public:
    template <typename... Arguments>
    explicit cPropertyColor(const char* name, Arguments... location)
        : cPropertyScalar(name, kPropertyNumeric | kPropertyDefault, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
};
