// The effect units that the stand-in hears: the low-pass biquad of a channel group and the
// master compressor.

#include "host/fmod/fmod_objects.h"

#include <algorithm>
#include <cmath>

namespace fmod_host {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMinCutoff = 10.0f;
constexpr float kMaxCutoff = 22000.0f;
constexpr float kMinResonance = 1.0f;
constexpr float kMaxResonance = 10.0f;
// Filter outputs and the compressor envelope below this are flushed to zero, so silence settles at
// exactly 0.
constexpr float kSilence = 1e-6f;

// Null units, units of another type and bypassed units all count as inactive.
bool IsActive(const cDspImpl* dsp, FMOD_DSP_TYPE type)
{
    return dsp != nullptr && dsp->state.type == type && !dsp->state.bypass;
}

// A second-order low-pass: the resonance is the filter's quality.
struct cBiquad {
    float b0, b1, b2, a1, a2;
};

cBiquad LowPassCoefficients(float cutoff, float resonance)
{
    // The cut-off is clamped to [10, min(22000, 0.49 × 48000 = 23520)], which is [10, 22000],
    // keeping it below half the output rate.
    const float frequency = std::clamp(cutoff, kMinCutoff, std::min(kMaxCutoff, 0.49f * kOutputRate));
    const float q = std::clamp(resonance, kMinResonance, kMaxResonance);
    // The angular frequency in radians per sample at the output rate.
    const float w0 = 2.0f * kPi * frequency / kOutputRate;
    const float alpha = std::sin(w0) / (2.0f * q);
    const float c = std::cos(w0);
    const float a0 = 1.0f + alpha;
    // Every coefficient is divided by a0, so the recurrence in RunLowPass runs with a0 = 1; b0 and
    // b2 are half of b1.
    return {(1.0f - c) / 2.0f / a0, (1.0f - c) / a0, (1.0f - c) / 2.0f / a0, -2.0f * c / a0, (1.0f - alpha) / a0};
}

float DecibelsToFactor(float decibels)
{
    // For example, -12 dB gives 10^-0.6 ≈ 0.251.
    return std::pow(10.0f, decibels / 20.0f);
}

// The per-frame weight of the new level when it moves over `milliseconds`.
float FollowRate(float milliseconds)
{
    // One-pole weight: after `milliseconds` × 48 frames the envelope has covered 1 - 1/e (about
    // 63%) of a step. Values under 1 ms count as 1 ms, so 0 never divides by zero.
    return 1.0f - std::exp(-1000.0f / (std::max(milliseconds, 1.0f) * kOutputRate));
}

// Parameters: 0 is the threshold in dB within [-60, 0], 1 the attack in ms, 2 the release in ms,
// and 3 the make-up gain in dB within [0, 30]. The louder of the two sides drives the envelope.
void RunCompressor(cDspImpl& dsp, float* stereo, uint32_t frames)
{
    const float threshold = DecibelsToFactor(std::clamp(dsp.state.parameters[0], -60.0f, 0.0f));
    const float attack = FollowRate(dsp.state.parameters[1]);
    const float release = FollowRate(dsp.state.parameters[2]);
    const float makeUp = DecibelsToFactor(std::clamp(dsp.state.parameters[3], 0.0f, 30.0f));
    float envelope = dsp.envelope;
    for (uint32_t i = 0; i < frames; ++i) {
        const float level = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
        envelope += (level - envelope) * (level > envelope ? attack : release);
        // Above the threshold, the gain scales the envelope down to the threshold: envelope 0.5
        // with threshold 0.25 gives gain 0.5, then make-up.
        const float gain = (envelope > threshold ? threshold / envelope : 1.0f) * makeUp;
        stereo[2 * i] *= gain;
        stereo[2 * i + 1] *= gain;
    }
    // The envelope is kept in the unit, so gain reduction continues smoothly into the next mix.
    dsp.envelope = envelope < kSilence ? 0.0f : envelope;
}

}  // namespace

// Only the first active low-pass in the group's list is returned; any later one is ignored here.
cDspImpl* ActiveLowPass(const cGroupImpl& group)
{
    for (cDspImpl* dsp : group.dsps) {
        if (IsActive(dsp, FMOD_DSP_TYPE_LOWPASS))
            return dsp;
    }
    return nullptr;
}

void RunLowPass(cDspImpl& dsp, float* stereo, uint32_t frames)
{
    const cBiquad f = LowPassCoefficients(dsp.state.parameters[0], dsp.state.parameters[1]);
    for (int side = 0; side < 2; ++side) {
        // The history persists in the unit, so the filter runs on across mix blocks without a
        // jump.
        float* h = dsp.history[side];    // x1, x2, y1, y2
        for (uint32_t i = 0; i < frames; ++i) {
            float& sample = stereo[2 * i + side];
            const float y = f.b0 * sample + f.b1 * h[0] + f.b2 * h[1] - f.a1 * h[2] - f.a2 * h[3];
            h[1] = h[0];
            h[0] = sample;
            h[3] = h[2];
            h[2] = std::fabs(y) < kSilence ? 0.0f : y;
            sample = y;
        }
    }
}

// Every active compressor in the list runs in order on the same buffer.
void RunCompressors(const cGroupImpl& group, float* stereo, uint32_t frames)
{
    for (cDspImpl* dsp : group.dsps) {
        if (IsActive(dsp, FMOD_DSP_TYPE_COMPRESSOR))
            RunCompressor(*dsp, stereo, frames);
    }
}

// A sub-sound with no group of its own takes its parent's group.
cSoundGroupImpl* SoundGroupOf(const cSoundImpl& sound)
{
    if (sound.soundGroup != nullptr || sound.parent == nullptr)
        return sound.soundGroup;
    return sound.parent->soundGroup;
}

}  // namespace fmod_host
