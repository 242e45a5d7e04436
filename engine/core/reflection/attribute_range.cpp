#include "engine/core/reflection/attribute_range.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/attribute_set.h"

#include <cmath>
#include <type_traits>

namespace {

int64_t Wrap(int64_t value, int64_t low, int64_t high)
{
    int64_t width = high - low;
    if (width == 0) {
        return value;
    }
    int64_t r = (value - low) % width;
    return r < 0 ? r + high : r + low;
}

float Wrap(float value, float low, float high)
{
    float width = high - low;
    if (width == 0.0f) {
        return value;
    }
    float r = std::fmod(value - low, width);
    return r < 0.0f ? high + r : low + r;
}

// The same in 32-bit arithmetic, wrapping on overflow. A remainder that would trap (the most
// negative value by -1) is 0.
int32_t Wrap(int32_t value, int32_t low, int32_t high)
{
    const int32_t width = static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low));
    if (width == 0) {
        return value;
    }
    const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(low));
    const int32_t r = width == -1 ? 0 : offset % width;
    return static_cast<int32_t>(static_cast<uint32_t>(r < 0 ? high : low) + static_cast<uint32_t>(r));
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
