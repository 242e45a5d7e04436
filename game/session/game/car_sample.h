#pragma once
// The networked car sample: a car's orientation, position, velocities and controls packed into
// 36 bytes, and its decoded form.
//
// CarSampleData body, little-endian:
//   u32  orientation code: bits 31..30 the index of the omitted quaternion component, then three
//        signed 10-bit components (A bits 29..20, B 19..10, C 9..0) in steps of sqrt(0.5)/511
//   f32  position length,          u32 position direction code
//   f32  angular velocity length,  u32 its direction code
//   f32  linear velocity length,   u32 its direction code
//   i8 x 4  ACCELERATE, BOOST, BRAKE, STEERING, each x 127
//   i32  the sender's race tick (read and not used)
// A direction code: bits 31..30 the omitted axis (3: the zero vector), then two signed 15-bit
// components (P bits 29..15, Q 14..0) in steps of sqrt(0.5)/16383 of the unit direction.

#include "engine/core/math/vector.h"
#include "game/session/byte_archive.h"

#include <cstdint>

// Decoded sample: orientation as (w, x, y, z); world-frame vectors.
struct CarSample {
    float orientation[4] = {};
    float3 angularVelocity = {};
    float3 linearVelocity = {};
    float controls[4] = {};     // ACCELERATE, BOOST, BRAKE, STEERING
    float3 position = {};
};

struct CarSampleData {
    static constexpr const char* kTypeName = "CarSampleData";
    static constexpr std::size_t kBodyBytes = 36;
    void Serialize(ByteArchive& archive);

    uint32_t orientation = 0;
    float positionLength = 0.0f;
    uint32_t positionDirection = 0;
    float angularLength = 0.0f;
    uint32_t angularDirection = 0;
    float linearLength = 0.0f;
    uint32_t linearDirection = 0;
    int8_t controls[4] = {};
    int32_t tick = 0;
};

// The quaternion (w, x, y, z) of an orientation code.
void DecodeOrientation(uint32_t code, float out[4]);
// The vector of a length and a direction code.
float3 DecodeVector(float length, uint32_t code);
CarSample DecodeCarSample(const CarSampleData& body);

// The exact inverse of the decoders, within their steps: the unit quaternion (w, x, y, z) loses
// its largest component, made non-negative by negating the whole; a vector keeps its length and
// loses its largest direction component, made non-negative by negating the length.
uint32_t EncodeOrientation(const float orientation[4]);
void EncodeVector(const float3& vector, float& length, uint32_t& code);
CarSampleData EncodeCarSample(const CarSample& sample, int32_t tick);

// Whether a received sample may drive a car: every length finite, the position within
// kMaxSampleDistance of the origin, the linear velocity below kMaxSampleSpeed and the angular one
// below kMaxSampleTurnRate.
inline constexpr float kMaxSampleDistance = 10000.0f;    // m
inline constexpr float kMaxSampleSpeed = 1000.0f;        // m/s
inline constexpr float kMaxSampleTurnRate = 1000.0f;     // rad/s
bool IsPlausibleSample(const CarSampleData& body);
