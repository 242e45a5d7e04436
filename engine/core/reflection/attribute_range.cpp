#include "engine/core/reflection/attribute_range.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/attribute_set.h"

#include <cmath>
#include <type_traits>

namespace {

float Wrap(float value, float low, float high)
{
    float width = high - low;
    if (width == 0.0f) {
        return value;
    }
    float r = std::fmod(value - low, width);
    return r < 0.0f ? high + r : low + r;
}

// Integer wrap in the two's-complement arithmetic of the value's width: overflow wraps instead
// of being undefined, and a remainder that would trap (the most negative value by -1) is 0.
template <typename Int>
    requires std::is_integral_v<Int>
Int Wrap(Int value, Int low, Int high)
{
    using Unsigned = std::make_unsigned_t<Int>;
    const Int width = static_cast<Int>(Unsigned(high) - Unsigned(low));
    if (width == 0) {
        return value;
    }
    const Int offset = static_cast<Int>(Unsigned(value) - Unsigned(low));
    const Int r = width == -1 ? 0 : offset % width;
    return static_cast<Int>(Unsigned(r < 0 ? high : low) + Unsigned(r));
}

template <typename T>
T Clamp(T value, T low, T high)
{
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

// The pair of a range attribute in the values' type: floats for floats, else the integers.
template <typename T>
void Bounds(const cAttributeVec2& range, T& low, T& high)
{
    if constexpr (std::is_floating_point_v<T>) {
        low = range.FirstFloat();
        high = range.SecondFloat();
    } else {
        low = static_cast<T>(range.First());
        high = static_cast<T>(range.Second());
    }
}

// Wraps by attribute 65, else clamps by 64; the attributes are looked up once for all values.
template <typename T>
void AdjustToRange(const cAttributeSet& attributes, T* values, int32_t count)
{
    const auto* wrap = attributes.FindAs<cAttributeVec2>(kPropAttrWrapRange);
    const auto* range = wrap != nullptr ? wrap : attributes.FindAs<cAttributeVec2>(kPropAttrClampRange);
    if (range == nullptr) {
        return;
    }
    T low;
    T high;
    Bounds(*range, low, high);
    for (int32_t i = 0; i < count; ++i) {
        values[i] = wrap != nullptr ? Wrap(values[i], low, high) : Clamp(values[i], low, high);
    }
}

}  // namespace

int64_t ApplyRange(const cAttributeSet& attributes, int64_t value)
{
    AdjustToRange(attributes, &value, 1);
    return value;
}

float ApplyRange(const cAttributeSet& attributes, float value)
{
    AdjustToRange(attributes, &value, 1);
    return value;
}

void ApplyRange(const cAttributeSet& attributes, float* values, int32_t count)
{
    AdjustToRange(attributes, values, count);
}

void ApplyRange(const cAttributeSet& attributes, int32_t* values, int32_t count)
{
    AdjustToRange(attributes, values, count);
}

void ApplyScale(const cAttributeSet& attributes, float* values, int32_t count, bool toStored)
{
    const auto* scale = attributes.FindAs<cAttributeFloat>(kPropAttrScale);
    if (scale == nullptr || scale->Value() == 0.0f) {
        return;
    }
    float factor = toStored ? scale->Value() : 1.0f / scale->Value();
    for (int32_t i = 0; i < count; ++i) {
        values[i] *= factor;
    }
}
