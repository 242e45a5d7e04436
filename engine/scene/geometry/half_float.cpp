#include "engine/scene/geometry/half_float.h"

#include <bit>

namespace {

constexpr uint32_t kFloatExponentShift = 23;
constexpr uint32_t kFloatExponentMask = 0xFF;
constexpr uint32_t kFloatMantissaMask = 0x7FFFFF;
constexpr uint32_t kFloatImplicitOne = 0x800000;
constexpr uint32_t kRebiasedExponent = 0x1C000;    // 112 << 10: float bias 127 less half bias 15
constexpr uint32_t kShiftedSign = 0x40000;         // the float's sign once shifted right by 13
constexpr uint32_t kSignMove = 0x38000;            // moves that bit down to bit 15
constexpr uint16_t kHalfSign = 0x8000;
constexpr uint16_t kHalfLargest = 0x7BFF;
constexpr uint16_t kHalfInfinity = 0x7C00;
constexpr uint16_t kHalfNaN = 0x7E00;
// Biased float exponents: 113 is the smallest normal half, 142 the largest, 103 the smallest
// subnormal (2^-24).
constexpr uint32_t kSmallestNormal = 113;
constexpr uint32_t kLargestNormal = 142;
constexpr uint32_t kSmallestSubnormal = 103;

}  // namespace

uint16_t FloatToHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t exponent = (bits >> kFloatExponentShift) & kFloatExponentMask;
    const uint32_t mantissa = bits & kFloatMantissaMask;
    const uint16_t sign = (bits & 0x80000000u) != 0 ? kHalfSign : 0;
    if (exponent == kFloatExponentMask)
        return sign | (mantissa != 0 ? kHalfNaN : kHalfInfinity);
    if (exponent > kLargestNormal)
        return sign | kHalfLargest;
    if (exponent < kSmallestSubnormal)
        return sign;
    if (exponent < kSmallestNormal)
        return sign | static_cast<uint16_t>((kFloatImplicitOne | mantissa) >> (126 - exponent));
    uint32_t half = (bits >> 13) - kRebiasedExponent;
    if ((half & kShiftedSign) != 0)
        half -= kSignMove;
    return static_cast<uint16_t>(half);
}

float HalfToFloat(uint16_t half)
{
    uint32_t bits = half;
    if ((half & 0x7C00) != 0)
        bits += kRebiasedExponent;
    if ((half & kHalfSign) != 0)
        bits += kSignMove;
    return std::bit_cast<float>(bits << 13);
}
