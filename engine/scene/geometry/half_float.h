#pragma once
// 16-bit half floats of vertex data (element types 9 and 10).
//
// Floats within the half range convert by the stored files' rule: the exponent is re-biased and
// the mantissa truncated, never rounded. Outside it: a finite value beyond the largest half
// gives the largest half of its sign, one below the smallest subnormal gives a signed zero,
// values in the subnormal range give the truncated subnormal, infinity gives the half infinity
// and NaN a half NaN, each with the float's sign.

#include <cstdint>

uint16_t FloatToHalf(float value);
// The half's value: exact for every half, subnormals included; the half infinities give the
// float infinities and half NaNs float NaNs, each with the half's sign.
float HalfToFloat(uint16_t half);
