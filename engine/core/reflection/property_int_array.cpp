/*
 * Defines the element form that the array template uses for 32-bit integer arrays. Text parsing
 * picks the signed or unsigned reader, applies the range in 64 bits and narrows the result. Text
 * output uses "%d" or "%u". The binary form moves each element as one 32-bit word, and the two
 * registered array classes are instantiated over these forms.
 */
#include "engine/core/reflection/property_int_array.h"

#include "engine/core/reflection/attribute_range.h"
#include "engine/core/text/value_text.h"

#include <type_traits>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyS32Array);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyU32Array);

// Signed values are sign-extended, unsigned ones zero-extended for the range.
template <typename Integer>
Integer cIntElementForm<Integer>::Parse(const cProperty& property, const cStringW& text)
{
    int64_t value = 0;
    if constexpr (std::is_signed_v<Integer>) {
        value = IntFromText(text);
    } else {
        value = U32FromText(text);
    }
    // The cast keeps the low 32 bits. An unsigned 4294967295 wrapped in 0 to 10 gives 5.
    return static_cast<Integer>(ApplyRange(property.Attributes(), value));
}

template <typename Integer>
cStringW cIntElementForm<Integer>::Text(const cProperty&, Integer value)
{
    cStringW text;
    if constexpr (std::is_signed_v<Integer>) {
        IntsToText(text, 1, &value);
    } else {
        text.Format(u"%u", value);
    }
    return text;
}

template <typename Integer>
bool cIntElementForm<Integer>::Write(cStream& stream, Integer value)
{
    // The bit pattern is written as is, so signed -1 goes out as 0xFFFFFFFF, and Read's cast
    // restores -1.
    return stream.WriteU32(static_cast<uint32_t>(value));
}

template <typename Integer>
bool cIntElementForm<Integer>::Read(cStream& stream, Integer& value)
{
    uint32_t word = 0;
    // On a failed read, value is left as it was.
    if (!stream.ReadU32(word)) {
        return false;
    }
    value = static_cast<Integer>(word);
    return true;
}

// One instantiation per signedness, for the forms and for the arrays built on them.
template struct cIntElementForm<int32_t>;
template struct cIntElementForm<uint32_t>;

template class cPropertyArray<cIntElementForm<int32_t>>;
template class cPropertyArray<cIntElementForm<uint32_t>>;
