#pragma once
// The random numbers that scripts draw from a world's generator. Both give the minimum without
// drawing when the range is empty (max <= min).

#include <cstdint>

class cRandom;

// a + (u >> 1) mod (b - a + 1), inclusive of both ends; the range is computed in 64 bits, so
// the full 32-bit range works.
int64_t RandomInt(cRandom& random, int32_t a, int32_t b);
// a + (u >> 1) x 2^-31 x (b - a).
float RandomFloat(cRandom& random, float a, float b);
// A script's number as a 32-bit integer: truncated toward zero, clamped to the integer range;
// NaN gives 0.
int32_t ClampToInt32(double value);
