#pragma once
// The 32-bit integer array kinds: arrays (property_array.h) whose element is one signed or
// unsigned 32-bit integer, one big-endian word in the binary form.
//
// Text: "%d" (cPropertyS32Array) or "%u" (cPropertyU32Array). Parsing reads one base-10
// integer, empty text 0: signed saturating at the 32-bit limits; unsigned saturating at
// 4294967295, a minus sign negating modulo 2^32. The number is then wrapped (attribute 65) or
// clamped (64) with the 64-bit bounds (sign- or zero-extended) and its low 32 bits stored.
//
// Declared one line each: declare.Add<cPropertyU32Array>("Ids", &cFoo::m_ids).

#include "engine/core/reflection/property_array.h"

template <typename Integer>
struct cIntElementForm {
    static_assert(sizeof(Integer) == 4);
    using Array = cArray<Integer>;
    static constexpr int32_t kBinarySize = 4;

    static Integer Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const cProperty& property, Integer value);
    static bool Write(cStream& stream, Integer value);
    static bool Read(cStream& stream, Integer& value);
};

extern template class cPropertyArray<cIntElementForm<int32_t>>;
extern template class cPropertyArray<cIntElementForm<uint32_t>>;

class cPropertyS32Array : public cPropertyArray<cIntElementForm<int32_t>> {
    BRISOLT_CLASS(cPropertyS32Array, cProperty);

public:
    using cPropertyArray::cPropertyArray;
};

class cPropertyU32Array : public cPropertyArray<cIntElementForm<uint32_t>> {
    BRISOLT_CLASS(cPropertyU32Array, cProperty);

public:
    using cPropertyArray::cPropertyArray;
};
