#pragma once
// Numbers as the texts of the HUD, the menus and generated names. Free functions without state;
// any thread may call them.

#include <cstdint>
#include <string>

// The decimal digits of |value|, padded with leading zeros to at least `minDigits` digits, with
// "-" in front of a negative value: (0, 0) "0", (7, 3) "007", (-42, 4) "-0042". A minimum below
// the natural width is ignored.
std::string IntToString(int32_t value, int32_t minDigits);
std::string UIntToString(uint32_t value, int32_t minDigits);
// "0x" and exactly eight lower-case hexadecimal digits: 255 gives "0x000000ff".
std::string UIntToHexString(uint32_t value);
// The integer part, ".", then `decimals` digits of the fraction (1 when 0 is asked, at most 9),
// truncated, not rounded, in 32-bit float arithmetic: (2, 3.14159) "3.14", (2, 1.15) "1.14"
// (the float lies just below 1.15). Magnitudes from 2^31 on, and NaN, give "Number Too Large".
std::string FloatToString(int32_t decimals, float value);
