/*
 * Packs a car's state sample into a compact message body and unpacks it. The four-component
 * orientation fits in 32 bits: the component of largest magnitude is dropped and rebuilt as the
 * root of what the other three leave. Each vector becomes a float length plus a 32-bit code, whose
 * top two bits name its largest axis and whose rest hold the other two unit components. Controls
 * become signed 127ths. IsPlausibleSample bounds the received lengths before use.
 */
#include "game/session/game/car_sample.h"

#include <algorithm>
#include <cmath>

namespace {

// A stored value of n steps is n * sqrt(0.5) / full, full being the largest count of its field.
constexpr int32_t kOrientationFull = 511;
constexpr int32_t kDirectionFull = 16383;
constexpr float kOrientationStep = 0.70710678f / float(kOrientationFull);
constexpr float kDirectionStep = 0.70710678f / float(kDirectionFull);
// A control of 1.0 is stored as 127, and -1.0 as -127.
constexpr float kControlStep = 1.0f / 127.0f;

// The signed value of `bits` bits of `code` starting at `shift`.
int32_t SignedField(uint32_t code, int shift, int bits)
{
    // Sign extension: with 10 bits, 0x3FF has its top bit set and gives 1023 - 1024 = -1.
    const uint32_t mask = (1u << bits) - 1;
    const int32_t value = int32_t((code >> shift) & mask);
    return (value & (1 << (bits - 1))) != 0 ? value - int32_t(1u << bits) : value;
}

uint32_t PackedField(float value, float step, int bits)
{
    // The range is symmetric: 10 bits give -511..511, so with the orientation step a value of
    // exactly sqrt(0.5) becomes the full 511 steps, and larger values clamp there.
    const int32_t limit = (1 << (bits - 1)) - 1;
    const int32_t steps = std::clamp(int32_t(std::lround(value / step)), -limit, limit);
    return uint32_t(steps) & ((1u << bits) - 1);
}

// sqrt(1 - the squares of the stored values), 0 when they pass 1, from the step counts: the
// squares of n steps add up to sum(n^2) / (2 full^2), so stored values that make exactly 1 leave
// exactly 0 and not the remainder that single-precision squares would.
float RootOfRest(int64_t sumOfSquaredSteps, int32_t full)
{
    // `whole` is the sum of squared steps that makes the stored squares add to 1. With full 511 it
    // is 2 * 511 * 511 = 522242.
    const int64_t whole = 2 * int64_t(full) * full;
    return sumOfSquaredSteps < whole ? float(std::sqrt(double(whole - sumOfSquaredSteps) / double(whole))) : 0.0f;
}

int64_t Squared(int32_t steps)
{
    return int64_t(steps) * steps;
}

// Index of the component of largest magnitude among `count`.
int LargestComponent(const float* values, int count)
{
    // The comparison is strict, so a tie keeps the lower index.
    int largest = 0;
    for (int i = 1; i < count; ++i) {
        if (std::fabs(values[i]) > std::fabs(values[largest]))
            largest = i;
    }
    return largest;
}

}  // namespace

void CarSampleData::Serialize(ByteArchive& archive)
{
    // This order is the wire order for both directions, so reordering these calls breaks
    // compatibility with the other side.
    archive.ULong(orientation);
    archive.Float(positionLength);
    archive.ULong(positionDirection);
    archive.Float(angularLength);
    archive.ULong(angularDirection);
    archive.Float(linearLength);
    archive.ULong(linearDirection);
    for (int8_t& control : controls)
        archive.SChar(control);
    archive.Long(tick);
}

void DecodeOrientation(uint32_t code, float out[4])
{
    const int32_t aSteps = SignedField(code, 20, 10);
    const int32_t bSteps = SignedField(code, 10, 10);
    const int32_t cSteps = SignedField(code, 0, 10);
    const float a = float(aSteps) * kOrientationStep;
    const float b = float(bSteps) * kOrientationStep;
    const float c = float(cSteps) * kOrientationStep;
    const float r = RootOfRest(Squared(aSteps) + Squared(bSteps) + Squared(cSteps), kOrientationFull);
    // The top two bits say where the rebuilt component goes; the stored values fill the other
    // places, as kPlaces in the encoder lists.
    switch (code >> 30) {
    case 0: out[0] = c; out[1] = r; out[2] = a; out[3] = b; break;
    case 1: out[0] = c; out[1] = a; out[2] = r; out[3] = b; break;
    case 2: out[0] = a; out[1] = b; out[2] = c; out[3] = r; break;
    default: out[0] = r; out[1] = a; out[2] = b; out[3] = c; break;
    }
}

float3 DecodeVector(float length, uint32_t code)
{
    const int32_t pSteps = SignedField(code, 15, 15);
    const int32_t qSteps = SignedField(code, 0, 15);
    const float p = float(pSteps) * kDirectionStep;
    const float q = float(qSteps) * kDirectionStep;
    const float s = RootOfRest(Squared(pSteps) + Squared(qSteps), kDirectionFull);
    switch (code >> 30) {
    case 0: return {s * length, p * length, q * length};
    case 1: return {p * length, s * length, q * length};
    case 2: return {p * length, q * length, s * length};
    // Code 3 marks a length the encoder forced to 0, so it decodes to the zero vector.
    default: return {0.0f, 0.0f, 0.0f};
    }
}

CarSample DecodeCarSample(const CarSampleData& body)
{
    CarSample sample;
    DecodeOrientation(body.orientation, sample.orientation);
    sample.angularVelocity = DecodeVector(body.angularLength, body.angularDirection);
    sample.linearVelocity = DecodeVector(body.linearLength, body.linearDirection);
    for (int i = 0; i < 4; ++i)
        sample.controls[i] = float(body.controls[i]) * kControlStep;
    sample.position = DecodeVector(body.positionLength, body.positionDirection);
    return sample;
}

uint32_t EncodeOrientation(const float orientation[4])
{
    // The places of A, B and C in (w, x, y, z) for each omitted component, as the decoder reads.
    static constexpr int kPlaces[4][3] = {{2, 3, 0}, {1, 3, 0}, {0, 1, 2}, {1, 2, 3}};
    static constexpr uint32_t kIndexOfOmitted[4] = {3, 0, 1, 2};
    const int omitted = LargestComponent(orientation, 4);
    // The rebuilt component comes back non-negative. When it is negative, the three stored values
    // are negated too, which keeps their signs relative to it.
    const float sign = orientation[omitted] < 0.0f ? -1.0f : 1.0f;
    const uint32_t index = kIndexOfOmitted[omitted];
    const int* places = kPlaces[index];
    return (index << 30) | (PackedField(sign * orientation[places[0]], kOrientationStep, 10) << 20) |
           (PackedField(sign * orientation[places[1]], kOrientationStep, 10) << 10) |
           PackedField(sign * orientation[places[2]], kOrientationStep, 10);
}

void EncodeVector(const float3& vector, float& length, uint32_t& code)
{
    const float components[3] = {vector.x, vector.y, vector.z};
    length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
    // Written as a negated comparison so that NaN, for which every comparison is false, is caught
    // along with zero; both go out as length 0 with code 3.
    if (!(length > 0.0f)) {
        length = 0.0f;
        code = 3u << 30;
        return;
    }
    const int axis = LargestComponent(components, 3);
    // The rebuilt axis component is never negative, so a negative largest component rides on the
    // length. For (0, 0, -2), the length becomes -2 and the axis is 2. The decoder's root of 1,
    // times -2, gives back -2.
    if (components[axis] < 0.0f)
        length = -length;
    float rest[2];
    for (int i = 0, k = 0; i < 3; ++i) {
        if (i != axis)
            rest[k++] = components[i] / length;
    }
    code = (uint32_t(axis) << 30) | (PackedField(rest[0], kDirectionStep, 15) << 15) |
           PackedField(rest[1], kDirectionStep, 15);
}

CarSampleData EncodeCarSample(const CarSample& sample, int32_t tick)
{
    CarSampleData body;
    body.orientation = EncodeOrientation(sample.orientation);
    EncodeVector(sample.position, body.positionLength, body.positionDirection);
    EncodeVector(sample.angularVelocity, body.angularLength, body.angularDirection);
    EncodeVector(sample.linearVelocity, body.linearLength, body.linearDirection);
    for (int i = 0; i < 4; ++i)
        body.controls[i] = int8_t(std::clamp(std::lround(sample.controls[i] * 127.0f), -128L, 127L));
    body.tick = tick;
    return body;
}

bool IsPlausibleSample(const CarSampleData& body)
{
    // isfinite rejects NaN and infinite lengths. The absolute value is needed because EncodeVector
    // can store a negative length.
    const auto within = [](float length, float bound) { return std::isfinite(length) && std::fabs(length) <= bound; };
    return within(body.positionLength, kMaxSampleDistance) && within(body.linearLength, kMaxSampleSpeed) &&
           within(body.angularLength, kMaxSampleTurnRate);
}
