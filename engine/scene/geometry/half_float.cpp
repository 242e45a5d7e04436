/*
 * Converts by bit fields. FloatToHalf splits the float into sign, biased exponent and 23-bit
 * mantissa, and lets the exponent choose the case: specials, clamping, flushing to zero, or the
 * subnormal shift. Otherwise it takes the normal path, which rebiases in one subtraction.
 * HalfToFloat reverses this and builds subnormals through ldexp, because they have no implicit
 * leading one.
 */
#include "engine/scene/geometry/half_float.h"

#include <bit>
#include <cmath>

namespace {

constexpr uint32_t kFloatExponentShift = 23;
constexpr uint32_t kFloatExponentMask = 0xFF;
constexpr uint32_t kFloatMantissaMask = 0x7FFFFF;
constexpr uint32_t kFloatImplicitOne = 0x800000;
constexpr uint32_t kFloatLessHalfBias = 112;       // float bias 127 less half bias 15
constexpr uint32_t kRebiasedExponent = kFloatLessHalfBias << 10;
constexpr uint32_t kFloatInfinityBits = 0x7F800000;
constexpr uint32_t kHalfExponentShift = 10;
constexpr uint32_t kHalfExponentMask = 0x1F;
constexpr uint32_t kHalfMantissaMask = 0x3FF;
constexpr int kSubnormalScale = -24;               // a subnormal half is its mantissa x 2^-24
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
    // Exponent 255 is infinity or NaN; a NaN's payload is not kept, since any nonzero mantissa
    // gives the fixed half NaN.
    if (exponent == kFloatExponentMask)
        return sign | (mantissa != 0 ? kHalfNaN : kHalfInfinity);
    // A biased exponent above 142 means at least 65536, beyond every half, so the largest half of
    // that sign is returned; 1e10f has exponent 160.
    if (exponent > kLargestNormal)
        return sign | kHalfLargest;
    if (exponent < kSmallestSubnormal)
        return sign;
    // Subnormal: the mantissa with its implicit one is shifted right by 126 minus the exponent;
    // for 2^-24, exponent 103, 0x800000 >> 23 gives 0x0001.
    if (exponent < kSmallestNormal)
        return sign | static_cast<uint16_t>((kFloatImplicitOne | mantissa) >> (126 - exponent));
    // Shifting by 13 keeps ten mantissa bits with the exponent above them, and subtracting 112 <<
    // 10 rebiases: 1.0f, 0x3F800000, gives 0x1FC00 - 0x1C000 = 0x3C00.
    uint32_t half = (bits >> 13) - kRebiasedExponent;
    // The float's sign now sits at bit 18; subtracting 0x38000 turns 0x40000 into 0x8000, so -2.0f
    // goes from 0x44000 to 0xC000.
    if ((half & kShiftedSign) != 0)
        half -= kSignMove;
    return static_cast<uint16_t>(half);
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & kHalfSign) << 16;
    const uint32_t exponent = (half >> kHalfExponentShift) & kHalfExponentMask;
    const uint32_t mantissa = half & kHalfMantissaMask;
    // Exponent 31: the mantissa moves into the float's, so a zero mantissa gives infinity and a
    // nonzero one stays NaN.
    if (exponent == kHalfExponentMask)
        return std::bit_cast<float>(sign | kFloatInfinityBits | (mantissa << 13));
    // A zero exponent means mantissa x 2^-24; applying the sign by negation keeps 0x8000 as -0.0.
    if (exponent == 0) {
        const float magnitude = std::ldexp(float(mantissa), kSubnormalScale);
        return sign != 0 ? -magnitude : magnitude;
    }
    // Normal halves add 112 back to the exponent: 0x3C00 has exponent 15, which becomes 127,
    // giving 1.0f.
    return std::bit_cast<float>(sign | ((exponent + kFloatLessHalfBias) << kFloatExponentShift) | (mantissa << 13));
}
