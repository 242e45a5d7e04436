/*
 * Draws bounded integers and floats from a cRandom for scripts, and turns script numbers into
 * 32-bit integers.
 */
#include "engine/world/lua/world_random.h"

#include "engine/core/object/random.h"

#include <cmath>

int64_t RandomInt(cRandom& random, int32_t a, int32_t b)
{
    if (a >= b) {
        return a;
    }
    const int64_t range = int64_t{b} - a + 1;
    // The shift leaves the draw non-negative before the modulo; for a = -1, b = 1 the range is 3,
    // so results run from -1 to 1.
    return a + static_cast<int64_t>(random.Next() >> 1) % range;
}

float RandomFloat(cRandom& random, float a, float b)
{
    // Written as !(a < b) so that a NaN bound also returns a without drawing.
    if (!(a < b)) {
        return a;
    }
    constexpr float kScale = 1.0f / 2147483648.0f;
    return a + static_cast<float>(random.Next() >> 1) * kScale * (b - a);
}

int32_t ClampToInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    if (value >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}
