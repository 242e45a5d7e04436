/*
 * Tests the car sample codec: hand-built orientation and direction codes against the values they
 * must decode to, a 36-byte body read from raw envelope bytes and written back identically, 2000
 * random samples that survive encode and decode within the quantisation steps, and the
 * plausibility check's refusals. The envelope in these tests is a little-endian 16-bit addressee,
 * the u32 type id of "CarSampleData", then the body. WrapAngle's test also sits here.
 */
#include "game/session/game/car_sample.h"

#include "game/race/follow_camera.h"
#include "game/session/message_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// One orientation code and the quaternion (w, x, y, z) it must decode to.
struct OrientationCase {
    uint32_t code;
    float w, x, y, z;
};

// A length and direction code and the vector they must decode to.
struct VectorCase {
    float length;
    uint32_t code;
    float3 expected;
};

// Appends the value low byte first, the body's little-endian order: 1234 (0x000004D2) becomes D2
// 04 00 00.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Copies the float's bits through memcpy and writes them as a u32, so 5.0f goes out as its IEEE
// bit pattern.
void PutF32(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutU32(bytes, bits);
}

// The rotation angle between two unit quaternions. The dot product is taken absolutely because q
// and -q are the same rotation, and it is capped at 1 so that rounding just above 1 cannot make
// acos return NaN; equal quaternions give 2·acos(1) = 0.
float AngleBetween(const float a[4], const float b[4])
{
    const float dot = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    return 2.0f * std::acos(std::min(dot, 1.0f));
}

float Distance(float3 a, float3 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(CarSample, DecodesOrientationCodes)
{
    // A stored component of 511 decodes to 511 steps of sqrt(0.5)/511, about 0.70711.
    const float half = 511 * 0.70710678f / 511.0f;
    // With all three stored components zero, the omitted one is sqrt(1 - 0) = 1. The cases show
    // that index 3 names w and indexes 0, 1, 2 name x, y, z. In the last case, A = 511 with w
    // omitted sets x ≈ 0.70711, so w = sqrt(1 - 0.5) ≈ 0.70711.
    const OrientationCase cases[] = {
        {0xC0000000u, 1, 0, 0, 0},                       // index 3, nothing stored: identity
        {0x00000000u, 0, 1, 0, 0},                       // index 0: half turn about x
        {0x40000000u, 0, 0, 1, 0},                       // index 1: half turn about y
        {0x80000000u, 0, 0, 0, 1},                       // index 2: half turn about z
        {0xC0000000u | (511u << 20), half, half, 0, 0},  // a quarter turn about x
    };
    for (const OrientationCase& c : cases) {
        float q[4];
        DecodeOrientation(c.code, q);
        EXPECT_NEAR(q[0], c.w, 1e-4f) << std::hex << c.code;
        EXPECT_NEAR(q[1], c.x, 1e-4f) << std::hex << c.code;
        EXPECT_NEAR(q[2], c.y, 1e-4f) << std::hex << c.code;
        EXPECT_NEAR(q[3], c.z, 1e-4f) << std::hex << c.code;
    }
    // Stored components whose squares pass 1 leave the omitted one at 0.
    float q[4];
    // Three components of 511 give squares summing to about 1.5; the omitted w would need the
    // square root of a negative number.
    DecodeOrientation(0xC0000000u | (511u << 20) | (511u << 10) | 511u, q);
    EXPECT_EQ(q[0], 0.0f);
    // Stored components whose squares make exactly 1 leave exactly 0, not a rounding remainder.
    DecodeOrientation(0xC0000000u | (511u << 20) | (511u << 10), q);
    EXPECT_EQ(q[0], 0.0f);
}

TEST(CarSample, DecodesDirectionCodes)
{
    // Axis 3 gives the zero vector whatever the length, and 0xFFFFFFFF shows that the P and Q bits
    // are then ignored. A negative length reverses the direction. Omitting axis 0 leaves P as y
    // and Q as z; omitting axis 2 (0x80000000) leaves P as x and Q as y.
    const VectorCase cases[] = {
        {5.0f, 0x00000000u, {5, 0, 0}},
        {2.0f, 0x40000000u, {0, 2, 0}},
        {3.0f, 0x80000000u, {0, 0, 3}},
        {7.0f, 0xC0000000u, {0, 0, 0}},
        {7.0f, 0xFFFFFFFFu, {0, 0, 0}},
        {-4.0f, 0x00000000u, {-4, 0, 0}},
        // P = Q at their largest: their squares make exactly 1, so the omitted axis is 0.
        {1.0f, (16383u << 15) | 16383u, {0, 0.70710678f, 0.70710678f}},
        {1.0f, 0x80000000u | (16383u << 15) | 16383u, {0.70710678f, 0.70710678f, 0}},
    };
    for (const VectorCase& c : cases) {
        const float3 v = DecodeVector(c.length, c.code);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << std::hex << c.code;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << std::hex << c.code;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << std::hex << c.code;
    }
}

// Builds the body by hand in the header's field order, wraps it in an envelope, reads it and
// writes it back.
TEST(CarSample, DecodesTheBodyByteByByte)
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, 0xC0000000u);     // identity
    PutF32(bytes, 5.0f);            // position (5, 0, 0)
    PutU32(bytes, 0x00000000u);
    PutF32(bytes, 2.0f);            // angular velocity (0, 2, 0)
    PutU32(bytes, 0x40000000u);
    PutF32(bytes, 9.0f);            // no linear velocity
    PutU32(bytes, 0xC0000000u);
    // The controls decode by dividing by 127: 127 gives 1, 0x81 (-127) gives -1, and 0x80 (-128)
    // gives -128/127 ≈ -1.007874, as the test expects below.
    for (uint8_t control : {uint8_t(127), uint8_t(0), uint8_t(0x81), uint8_t(0x80)})
        bytes.push_back(control);
    PutU32(bytes, 1234);
    ASSERT_EQ(bytes.size(), CarSampleData::kBodyBytes);

    // Addressee 5 as a little-endian int16.
    std::vector<uint8_t> envelope = {0x05, 0x00};
    PutU32(envelope, MessageTypeIdOfName("CarSampleData"));
    envelope.insert(envelope.end(), bytes.begin(), bytes.end());
    int16_t addressee = 0;
    CarSampleData body;
    ASSERT_TRUE(ReadMessage(envelope.data(), envelope.size(), addressee, body));
    EXPECT_EQ(addressee, 5);
    EXPECT_EQ(body.tick, 1234);

    const CarSample sample = DecodeCarSample(body);
    EXPECT_FLOAT_EQ(sample.orientation[0], 1.0f);
    EXPECT_FLOAT_EQ(sample.position.x, 5.0f);
    EXPECT_FLOAT_EQ(sample.angularVelocity.y, 2.0f);
    EXPECT_EQ(sample.linearVelocity.x, 0.0f);
    EXPECT_FLOAT_EQ(sample.controls[0], 1.0f);
    EXPECT_FLOAT_EQ(sample.controls[1], 0.0f);
    EXPECT_FLOAT_EQ(sample.controls[2], -1.0f);
    EXPECT_NEAR(sample.controls[3], -1.007874f, 1e-6f);

    // Writing the parsed body to addressee 5 must reproduce the envelope byte for byte. An
    // envelope one byte short must not read.
    std::vector<uint8_t> written;
    WriteMessage(5, body, written);
    EXPECT_EQ(written, envelope);
    EXPECT_FALSE(ReadMessage(envelope.data(), envelope.size() - 1, addressee, body));
}

TEST(CarSample, EncodeThenDecodeStaysWithinTheSteps)
{
    // A fixed seed, so a failing sample can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> span(-500.0f, 500.0f);
    for (int n = 0; n < 2000; ++n) {
        CarSample sample;
        float norm = 0.0f;
        // A random unit quaternion: four uniform components in [-1, 1] divided by their norm.
        for (float& c : sample.orientation) {
            c = unit(random);
            norm += c * c;
        }
        for (float& c : sample.orientation)
            c /= std::sqrt(norm);
        sample.position = {span(random), span(random), span(random)};
        sample.linearVelocity = {span(random) / 5, span(random) / 5, span(random) / 5};
        sample.angularVelocity = {unit(random) * 9, unit(random) * 9, unit(random) * 9};
        for (float& c : sample.controls)
            c = unit(random);

        const CarSample decoded = DecodeCarSample(EncodeCarSample(sample, n));
        // A rotation error below 0.005 rad.
        EXPECT_LT(AngleBetween(sample.orientation, decoded.orientation), 0.005f);
        // Member pointers let one loop check all three vectors; each may be off by at most 1e-4 of
        // its own length.
        for (auto member : {&CarSample::position, &CarSample::linearVelocity, &CarSample::angularVelocity}) {
            const float3 v = sample.*member;
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            EXPECT_LE(Distance(v, decoded.*member), 1e-4f * length);
        }
        // Each control may be off by at most one step of 1/127.
        for (int i = 0; i < 4; ++i)
            EXPECT_LE(std::fabs(sample.controls[i] - decoded.controls[i]), 1.0f / 127.0f);
    }
    // A default sample has a zero position, which the encoder marks with axis 3.
    EXPECT_EQ(EncodeCarSample(CarSample{}, 3).positionDirection >> 30, 3u);
}

TEST(CarSample, WrapsAngles)
{
    const float pi = 4.0f * std::atan(1.0f);
    // WrapAngle brings each angle within π of zero by adding or subtracting 2π: 3.5 becomes 3.5 -
    // 2π ≈ -2.78, and 7 becomes about 0.717.
    const float cases[][2] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {3.5f, 3.5f - 2 * pi}, {-3.5f, 2 * pi - 3.5f},
                              {7.0f, 7.0f - 2 * pi}, {-7.0f, 2 * pi - 7.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(WrapAngle(c[0]), c[1], 1e-5f) << c[0];
}

TEST(CarSample, RefusesNonFiniteOrAbsurdLengths)
{
    // A default sample encodes with all lengths zero, which passes the check.
    const CarSampleData good = EncodeCarSample(CarSample{}, 0);
    EXPECT_TRUE(IsPlausibleSample(good));
    // Each pair breaks one field: NaN, infinity, a distance of 20000 (over 10000), a linear length
    // of -2000 whose size exceeds 1000, and an angular length of 5000.
    const std::pair<float CarSampleData::*, float> bad[] = {
        {&CarSampleData::positionLength, NAN},       {&CarSampleData::positionLength, INFINITY},
        {&CarSampleData::positionLength, 20000.0f},  {&CarSampleData::linearLength, -2000.0f},
        {&CarSampleData::angularLength, NAN},        {&CarSampleData::angularLength, 5000.0f},
    };
    // Each case starts from a fresh copy of the good body, so only the one field differs.
    for (const auto& [field, value] : bad) {
        CarSampleData body = good;
        body.*field = value;
        EXPECT_FALSE(IsPlausibleSample(body)) << value;
    }
}
