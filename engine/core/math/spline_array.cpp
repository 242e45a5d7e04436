/*
 * Implements Evaluate and RescaleToLength for the spline arrays with templates shared by the float
 * key types. FindSegment either holds an end key or binary-searches the segment around the time.
 * Weights gives the cubic Hermite basis, and EvaluateKeys mixes the two keys' values with their
 * tangents scaled by the segment's duration. Colour evaluation reuses the search and basis but
 * leaves tangents unscaled and rounds each channel to a byte. RescaleKeys maps times linearly and
 * scales tangents by the inverse stretch.
 */
#include "engine/core/math/spline_array.h"

namespace {

// Hermite basis weights at the segment parameter u.
struct HermiteWeights {
    float h00, h01, h10, h11;
};

HermiteWeights Weights(float u)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    // At u = 1/2 the weights are (0.5, 0.5, 0.125, -0.125). At u = 0 and u = 1 only h00 or h01 is
    // 1, so the curve meets both keys.
    return {2.0f * u3 - 3.0f * u2 + 1.0f, 3.0f * u2 - 2.0f * u3, u3 - 2.0f * u2 + u, u3 - u2};
}

// The index of the first key whose time exceeds t, for a t strictly inside the key range;
// then keys[i - 1].time <= t < keys[i].time and i >= 1.
template <typename Key>
int32_t SegmentEnd(const Key* keys, int32_t count, float t)
{
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        // Equal times send the search right. With keys at 0, 1, 1, 2 and t = 1 it returns 3, so
        // the segment starts at the later key 2 and is never zero-length.
        if (t >= keys[mid].time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The keys of the segment holding t, or null with `held` set to the end key that gives the
// value (the first key also for a NaN time). Needs at least one key.
template <typename Key>
const Key* FindSegment(const Key* keys, int32_t count, float t, const Key*& held)
{
    held = nullptr;
    // Written negated so that a NaN time, which compares false with everything, also holds the
    // first key.
    if (count == 1 || !(t > keys[0].time)) {
        held = &keys[0];
        return nullptr;
    }
    if (t >= keys[count - 1].time) {
        held = &keys[count - 1];
        return nullptr;
    }
    return &keys[SegmentEnd(keys, count, t) - 1];
}

template <typename Value, typename Key>
Value EvaluateKeys(const cArray<Key>& keys, float t)
{
    if (keys.IsEmpty())
        return Value{};
    const Key* held;
    const Key* k0 = FindSegment(keys.Data(), keys.Count(), t, held);
    if (k0 == nullptr)
        return held->value;
    const Key* k1 = k0 + 1;
    const float d = k1->time - k0->time;
    const HermiteWeights h = Weights((t - k0->time) / d);
    // Tangents are rates per unit of time, so multiplying by d turns them into rates per unit of
    // u.
    return h.h00 * k0->value + h.h01 * k1->value + d * (h.h10 * k0->tangent + h.h11 * k1->tangent);
}

uint8_t ChannelByte(float v)
{
    // Written negated so that a NaN channel gives 0.
    if (!(v >= 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    // This truncates; the 0.5 the caller adds makes it round to the nearest byte.
    return static_cast<uint8_t>(v);
}

template <typename Key>
void ScaleTangent(Key& key, float f)
{
    key.tangent = key.tangent * f;
}

void ScaleTangent(cSplineKeyColor& key, float f)
{
    for (float& m : key.tangent)
        m *= f;
}

template <typename Key>
bool RescaleKeys(cArray<Key>& keys, float length)
{
    if (keys.IsEmpty())
        return true;
    if (keys[0].time == 0.0f && keys.Back().time == length)
        return true;
    if (keys.Count() == 1 && !keys.PushBack(keys[0]))
        return false;
    const float a = keys[0].time;
    const float b = keys.Back().time;
    // When the first and last keys share one time, which includes a doubled single key, there is
    // no span to scale and only the end times are set.
    if (a < b) {
        // Times stretch by length / (b - a), so rates per unit of time shrink by the inverse. Keys
        // spanning 1 .. 3 rescaled to 4 halve their tangents.
        const float tangentScale = (b - a) / length;
        for (Key& key : keys) {
            key.time = (key.time - a) * length / (b - a);
            ScaleTangent(key, tangentScale);
        }
    }
    // Set exactly, since (b - a) * length / (b - a) can round away from length.
    keys[0].time = 0.0f;
    keys.Back().time = length;
    return true;
}

}  // namespace

float cSplineArrayFloat::Evaluate(float time) const { return EvaluateKeys<float>(*this, time); }
float2 cSplineArrayFloat2::Evaluate(float time) const { return EvaluateKeys<float2>(*this, time); }
float3 cSplineArrayFloat3::Evaluate(float time) const { return EvaluateKeys<float3>(*this, time); }

cColor cSplineArrayColor::Evaluate(float time) const
{
    if (IsEmpty())
        return kColorWhite;
    const cSplineKeyColor* held;
    const cSplineKeyColor* k0 = FindSegment(Data(), Count(), time, held);
    if (k0 == nullptr)
        return held->color;
    const cSplineKeyColor* k1 = k0 + 1;
    const HermiteWeights h = Weights((time - k0->time) / (k1->time - k0->time));
    cColor out;
    for (int c = 0; c < 4; ++c) {
        // Unlike EvaluateKeys, the segment duration does not multiply these per-segment tangents.
        // The added 0.5 makes ChannelByte round to nearest, so midway between 0 and 255 gives 128.
        const float v = h.h00 * k0->color.channel[c] + h.h01 * k1->color.channel[c] +
                        h.h10 * k0->tangent[c] + h.h11 * k1->tangent[c] + 0.5f;
        out.channel[c] = ChannelByte(v);
    }
    return out;
}

bool cSplineArrayFloat::RescaleToLength(float length) { return RescaleKeys(*this, length); }
bool cSplineArrayFloat2::RescaleToLength(float length) { return RescaleKeys(*this, length); }
bool cSplineArrayFloat3::RescaleToLength(float length) { return RescaleKeys(*this, length); }
bool cSplineArrayColor::RescaleToLength(float length) { return RescaleKeys(*this, length); }
