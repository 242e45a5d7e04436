#include "engine/core/reflection/attribute_range.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/attribute_set.h"

#include <cmath>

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

template <typename T>
T Clamp(T value, T low, T high)
{
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

}  // namespace

int64_t ApplyRange(const cAttributeSet& attributes, int64_t value)
{
    if (const auto* wrap = attributes.FindAs<cAttributeVec2>(kPropAttrWrapRange)) {
        return Wrap(value, wrap->First(), wrap->Second());
    }
    if (const auto* clamp = attributes.FindAs<cAttributeVec2>(kPropAttrClampRange)) {
        return Clamp(value, clamp->First(), clamp->Second());
    }
    return value;
}

float ApplyRange(const cAttributeSet& attributes, float value)
{
    if (const auto* wrap = attributes.FindAs<cAttributeVec2>(kPropAttrWrapRange)) {
        return Wrap(value, wrap->FirstFloat(), wrap->SecondFloat());
    }
    if (const auto* clamp = attributes.FindAs<cAttributeVec2>(kPropAttrClampRange)) {
        return Clamp(value, clamp->FirstFloat(), clamp->SecondFloat());
    }
    return value;
}

void ApplyRange(const cAttributeSet& attributes, float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        values[i] = ApplyRange(attributes, values[i]);
    }
}

void ApplyRange(const cAttributeSet& attributes, int32_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        values[i] = static_cast<int32_t>(ApplyRange(attributes, static_cast<int64_t>(values[i])));
    }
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
