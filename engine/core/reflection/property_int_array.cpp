#include "engine/core/reflection/property_int_array.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute_range.h"
#include "engine/core/text/value_text.h"

#include <algorithm>
#include <type_traits>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyS32Array);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyU32Array);

namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The text's leading base-10 number saturating at 4294967295; a minus sign negates the result
// modulo 2^32 (so "-1" gives 4294967295). 0 without digits.
uint32_t UnsignedFromText(const cStringW& text)
{
    const char16_t* p = text.Text();
    const char16_t* end = p + text.Length();
    while (p < end && IsSpace(*p)) {
        ++p;
    }
    const bool negative = p < end && *p == u'-';
    if (p < end && (*p == u'-' || *p == u'+')) {
        ++p;
    }
    constexpr uint64_t kMax = UINT32_MAX;
    uint64_t value = 0;
    for (; p < end && *p >= u'0' && *p <= u'9'; ++p) {
        value = std::min(value * 10 + static_cast<uint64_t>(*p - u'0'), kMax);
    }
    const auto magnitude = static_cast<uint32_t>(value);
    return negative ? 0u - magnitude : magnitude;
}

}  // namespace

// Signed values are sign-extended, unsigned ones zero-extended for the range.
template <typename Integer>
Integer cIntElementForm<Integer>::Parse(const cProperty& property, const cStringW& text)
{
    int64_t value = 0;
    if constexpr (std::is_signed_v<Integer>) {
        value = IntFromText(text);
    } else {
        value = UnsignedFromText(text);
    }
    return static_cast<Integer>(ApplyRange(property.Attributes(), value));
}

template <typename Integer>
cStringW cIntElementForm<Integer>::Text(Integer value)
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
    return stream.WriteU32(static_cast<uint32_t>(value));
}

template <typename Integer>
bool cIntElementForm<Integer>::Read(cStream& stream, Integer& value)
{
    uint32_t word = 0;
    if (!stream.ReadU32(word)) {
        return false;
    }
    value = static_cast<Integer>(word);
    return true;
}

template struct cIntElementForm<int32_t>;
template struct cIntElementForm<uint32_t>;
