#pragma once
// Adjustment of property values by their attributes, applied by the property kinds to values
// being set, and scale conversion between stored values and their text.
//
// Wrap (attribute 65, Vec2 {low, high}) takes precedence over clamp (64): a wrapped value lies
// in [low, high). A clamped value lies in [low, high]. Without either the value is unchanged;
// so is it for a wrap range of zero width.

#include <cstdint>

class cAttributeSet;

int64_t ApplyRange(const cAttributeSet& attributes, int64_t value);
float ApplyRange(const cAttributeSet& attributes, float value);
void ApplyRange(const cAttributeSet& attributes, float* values, int32_t count);
// Integer vectors: 32-bit arithmetic on the low 32 bits of the bounds, wrapping on overflow.
void ApplyRange(const cAttributeSet& attributes, int32_t* values, int32_t count);

// With a scale attribute (67) s other than 0: each value is multiplied by s when `toStored` is
// set (text to stored value), else by 1/s (stored value to text). Otherwise nothing.
void ApplyScale(const cAttributeSet& attributes, float* values, int32_t count, bool toStored);
