#pragma once
// The integer kinds: one to four signed 32-bit integers in the owner.
//
// Text: the components in "%d" joined by ", "; display text is the same. No scale, no CopyFrom.
// Parsing differs by width:
// - cPropertyInt reads one base-10 integer (a leading 0 is no octal prefix; empty text gives 0),
//   then wraps (attribute 65) or clamps (64) it as a 64-bit number with the 64-bit bounds and
//   keeps the low 32 bits of the result.
// - cPropertyInt2 to cPropertyInt4 read their components with the automatic base ("0x"
//   hexadecimal, leading 0 octal), skipping one separator character after each, missing ones 0;
//   each is wrapped or clamped in 32-bit arithmetic with the low 32 bits of the bounds.
//
// Declared one line each: declare.Add<cPropertyInt2>("Cell", &cFoo::m_cell).

#include "engine/core/reflection/property_vector.h"

template <typename Value, uint32_t Flags>
class cPropertyIntVector : public cPropertyVector<Value, int32_t> {
    using Base = cPropertyVector<Value, int32_t>;

public:
    template <typename... Location>
    explicit cPropertyIntVector(const char* name, Location... location) : Base(name, Flags, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
};

extern template class cPropertyIntVector<int32_t, kPropertyNumeric | kPropertyDefault>;
extern template class cPropertyIntVector<int2, kPropertyNumeric>;
extern template class cPropertyIntVector<int3, kPropertyNumeric>;
extern template class cPropertyIntVector<int4, kPropertyNumeric>;

class cPropertyInt : public cPropertyIntVector<int32_t, kPropertyNumeric | kPropertyDefault> {
    BRISOLT_CLASS(cPropertyInt, cProperty);

public:
    using cPropertyIntVector::cPropertyIntVector;
};

class cPropertyInt2 : public cPropertyIntVector<int2, kPropertyNumeric> {
    BRISOLT_CLASS(cPropertyInt2, cProperty);

public:
    using cPropertyIntVector::cPropertyIntVector;
};

class cPropertyInt3 : public cPropertyIntVector<int3, kPropertyNumeric> {
    BRISOLT_CLASS(cPropertyInt3, cProperty);

public:
    using cPropertyIntVector::cPropertyIntVector;
};

class cPropertyInt4 : public cPropertyIntVector<int4, kPropertyNumeric> {
    BRISOLT_CLASS(cPropertyInt4, cProperty);

public:
    using cPropertyIntVector::cPropertyIntVector;
};
