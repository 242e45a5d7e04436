#pragma once
// Key arrays (splines): engine arrays of keys sorted by time, evaluated by cubic Hermite
// interpolation. Effects, particles, cameras and sounds evaluate them over time; the spline
// property kinds load and save them.
//
// Invariants: keys are sorted by ascending time (the operations assume it, they do not check);
// one tangent per key and component serves both the incoming and the outgoing segment. A float
// key's tangent is a rate per unit of time; a colour key's tangent is a rate per whole segment
// (channel units over the segment's 0 .. 1 parameter). Full arrays grow by 4 keys.

#include "engine/core/containers/array.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"

struct cSplineKeyFloat {
    float time;
    float value;
    float tangent;
};

struct cSplineKeyFloat2 {
    float time;
    float2 value;
    float2 tangent;
};

struct cSplineKeyFloat3 {
    float time;
    float3 value;
    float3 tangent;
};

struct cSplineKeyFloat4 {
    float time;
    float4 value;
    float4 tangent;
};

struct cSplineKeyColor {
    float time;
    cColor color;
    float tangent[4];   // one per colour channel, in the colour's byte order
};

static_assert(sizeof(cSplineKeyFloat) == 12 && sizeof(cSplineKeyFloat2) == 20 &&
              sizeof(cSplineKeyFloat3) == 28 && sizeof(cSplineKeyFloat4) == 36 &&
              sizeof(cSplineKeyColor) == 24);

// Evaluate(time): no keys give 0 (every component); a time at or before the first key (or a
// NaN time) gives the first key's value, one at or after the last key the last key's value;
// between keys, the Hermite curve of the segment around the time.
//
// RescaleToLength(length): maps the key times onto 0 .. length and scales the tangents by the
// inverse factor; a single key is first doubled so that the array spans two keys. Nothing
// happens to an empty array or one already spanning 0 .. length. False only when doubling a
// single key finds the pool exhausted (the array is then unchanged).

class cSplineArrayFloat : public cArray<cSplineKeyFloat> {
public:
    using cArray::cArray;
    float Evaluate(float time) const;
    bool RescaleToLength(float length);
};

class cSplineArrayFloat2 : public cArray<cSplineKeyFloat2> {
public:
    using cArray::cArray;
    float2 Evaluate(float time) const;
    bool RescaleToLength(float length);
};

class cSplineArrayFloat3 : public cArray<cSplineKeyFloat3> {
public:
    using cArray::cArray;
    float3 Evaluate(float time) const;
    bool RescaleToLength(float length);
};

class cSplineArrayFloat4 : public cArray<cSplineKeyFloat4> {
public:
    using cArray::cArray;
};

// Colour evaluation: no keys give all channels 255; between keys each channel is
// h00 c0 + h01 c1 + h10 m0 + h11 m1 (tangents per segment, not scaled by its duration),
// rounded to the nearest byte and clamped to 0 .. 255. RescaleToLength scales the channel
// tangents as well, like the float arrays do.
class cSplineArrayColor : public cArray<cSplineKeyColor> {
public:
    using cArray::cArray;
    cColor Evaluate(float time) const;
    bool RescaleToLength(float length);
};
