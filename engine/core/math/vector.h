#pragma once
// Small float and integer vectors: plain aggregates of 2, 3 or 4 floats, laid out exactly as the
// reflected value types "float2", "float3" and "float4" (8, 12 and 16 bytes, 4-byte aligned), so
// that property kinds and Lua can copy them as raw floats, and their signed 32-bit integer peers.
// Every operation is inline and allocates nothing.

#include <cmath>
#include <cstdint>

struct float2 {
    float x, y;
};

struct float3 {
    float x, y, z;
};

struct float4 {
    float x, y, z, w;
};

static_assert(sizeof(float2) == 8 && sizeof(float3) == 12 && sizeof(float4) == 16);

// Small vectors of signed 32-bit integers (grid cells, counts with a minimum and a maximum).
struct int2 {
    int32_t x, y;
};

struct int3 {
    int32_t x, y, z;
};

struct int4 {
    int32_t x, y, z, w;
};

inline float2 operator+(const float2& a, const float2& b) { return {a.x + b.x, a.y + b.y}; }
inline float2 operator-(const float2& a, const float2& b) { return {a.x - b.x, a.y - b.y}; }
inline float2 operator*(const float2& a, float s) { return {a.x * s, a.y * s}; }
inline float2 operator*(float s, const float2& a) { return a * s; }

inline float3 operator+(const float3& a, const float3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline float3 operator-(const float3& a, const float3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float3 operator-(const float3& a) { return {-a.x, -a.y, -a.z}; }
inline float3 operator*(const float3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float3 operator*(float s, const float3& a) { return a * s; }

inline float4 operator+(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline float4 operator-(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline float4 operator*(const float4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline float4 operator*(float s, const float4& a) { return a * s; }

inline float Dot(const float3& a, const float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline float3 Cross(const float3& a, const float3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float LengthSq(const float3& v) { return Dot(v, v); }
inline float Length(const float3& v) { return std::sqrt(Dot(v, v)); }

// A zero vector gives non-finite components; callers guarantee a direction.
inline float3 Normalize(const float3& v) { return v * (1.0f / Length(v)); }

// The world axes; the world's up direction is +Y.
inline constexpr float3 kAxisX{1.0f, 0.0f, 0.0f};
inline constexpr float3 kAxisY{0.0f, 1.0f, 0.0f};
inline constexpr float3 kAxisZ{0.0f, 0.0f, 1.0f};
inline constexpr float3 kAxisNegX{-1.0f, 0.0f, 0.0f};
inline constexpr float3 kAxisNegY{0.0f, -1.0f, 0.0f};
inline constexpr float3 kAxisNegZ{0.0f, 0.0f, -1.0f};
inline constexpr float3 kWorldUp = kAxisY;

// Elevation of a direction above the horizontal (XZ) plane, in radians.
inline float VectorPitch(const float3& v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)); }

// Floating-point remainder of a / b, with the sign of a.
inline float FloatMod(float a, float b) { return std::fmod(a, b); }
