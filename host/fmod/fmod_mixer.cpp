/*
 * Renders a block of interleaved stereo frames from every active, unpaused voice. For each voice,
 * ComputeGains folds group volumes, channel volume, 3D distance, pan and Doppler, and input and
 * speaker levels into per-input-channel left and right gains plus a resampling step. MixSample or
 * MixStream then add the linearly interpolated source into either the output or the block of the
 * nearest group with a heard low-pass. Those blocks are filtered deepest first and passed up to
 * their parent's destination, and the master's compressors run on the finished output. A sample
 * voice that runs past its end is freed with EndVoice.
 */
#include "host/fmod/fmod_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace fmod_host {

namespace {

// Sets the speed c used for Doppler, scaled by the system's distance factor.
constexpr float kSpeedOfSound = 340.0f;    // units per second at distance factor 1
// 1/sqrt(2), a half-power gain of -3 dB.
constexpr float kHalfPower = 0.70710678f;

// Per-voice gains for one block, with group, volume, 3D, pan and level factors already multiplied
// in for each input channel.
struct cVoiceGains {
    float left[kMaxInputChannels];
    float right[kMaxInputChannels];
    double step;    // source frames per output frame
};

float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The product of the group volumes up to the master; false when a group on the way is paused.
bool GroupGain(const cGroupImpl* group, float& gain)
{
    gain = 1.0f;
    // The walk stops after 64 groups even if the parent links never end. A mute gives gain 0 but
    // still returns true, so the voice keeps advancing, while a paused group skips the voice and
    // holds its position. For example, group volume 0.5 under master volume 0.5 gives 0.25.
    for (int depth = 0; group != nullptr && depth < 64; group = group->parent, ++depth) {
        if (group->paused)
            return false;
        gain *= group->mute ? 0.0f : group->volume;
    }
    return true;
}

// Gain by distance, stereo balance and Doppler factor against the nearest listener.
void Place3D(const cSystemImpl& system, const cVoice& voice, float& gain, float& pan, float& doppler)
{
    const cSystemState& state = system.state;
    // With no listeners, nearest stays listeners[0] and the distance stays -1, which yields full
    // gain, centre pan and no Doppler below.
    const cListenerState* nearest = &state.listeners[0];
    float nearestDistance = -1.0f;
    for (int32_t i = 0; i < state.listenerCount && i < kMaxListeners; ++i) {
        const FMOD_VECTOR d = Sub(voice.position3D, state.listeners[i].position);
        const float distance = std::sqrt(Dot(d, d));
        if (nearestDistance < 0.0f || distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &state.listeners[i];
        }
    }
    const float minimum = voice.minDistance;
    const float maximum = voice.maxDistance;
    const float d = nearestDistance;
    if ((voice.mode & FMOD_3D_LINEARROLLOFF) != 0) {
        // Linear roll-off with min 10 and max 100: d = 55 gives (100 - 55) / 90 = 0.5, and d = 100
        // or more gives 0. When max is not above min, anything past min is silent.
        gain = d <= minimum ? 1.0f : d >= maximum || maximum <= minimum ? 0.0f : (maximum - d) / (maximum - minimum);
    } else {
        // Inverse roll-off is min / (min + rolloffScale * (d - min)). With min 1, scale 1 and d 4,
        // that gives 1/4. Because d is clamped to max, the gain stops falling beyond max. A
        // minimum of 0 or less means full gain.
        const float clamped = std::min(d, maximum);
        gain = clamped <= minimum || minimum <= 0.0f
                   ? 1.0f
                   : minimum / (minimum + state.rolloffScale * (clamped - minimum));
    }
    pan = 0.0f;
    doppler = 1.0f;
    // At zero distance there is no direction, so pan and Doppler stay neutral.
    if (d <= 0.0f)
        return;
    const FMOD_VECTOR toSource = Sub(voice.position3D, nearest->position);
    const FMOD_VECTOR direction{toSource.x / d, toSource.y / d, toSource.z / d};
    // right = up x forward. With up (0,1,0) and forward (0,0,1) this is (1,0,0), so a source on +x
    // pans to +1, fully right. The dot product is divided by the length of right, so unnormalised
    // vectors still give a pan in [-1, 1].
    const FMOD_VECTOR right = Cross(nearest->up, nearest->forward);
    const float rightLength = std::sqrt(Dot(right, right));
    if (rightLength > 0.0f)
        pan = std::clamp(Dot(direction, right) / rightLength, -1.0f, 1.0f);
    const float c = kSpeedOfSound * state.distanceFactor;
    // Both speeds are clamped to ±0.9c, so c + away stays at least 0.1c and never divides by zero.
    // A source moving away (positive away) lowers the factor; a listener moving toward the source
    // (positive toward) raises it. The deviation from 1 is scaled by the voice and system Doppler
    // levels and then clamped to [0.1, 10].
    const float away = std::clamp(Dot(voice.velocity3D, direction), -0.9f * c, 0.9f * c);
    const float toward = std::clamp(Dot(nearest->velocity, direction), -0.9f * c, 0.9f * c);
    const float factor = (c + toward) / (c + away);
    doppler = std::clamp(1.0f + voice.dopplerLevel * state.dopplerScale * (factor - 1.0f), 0.1f, 10.0f);
}

// Where each input channel goes in stereo: mono to both sides; then front left and right,
// centre at half power to both, no low-frequency channel, back left and right at half power.
void InputToStereo(int32_t channels, int32_t input, float& left, float& right)
{
    // Indexed by input channel, so input must be below kMaxInputChannels.
    static constexpr float kLeft[kMaxInputChannels] = {1.0f, 0.0f, kHalfPower, 0.0f, kHalfPower, 0.0f};
    static constexpr float kRight[kMaxInputChannels] = {0.0f, 1.0f, kHalfPower, 0.0f, 0.0f, kHalfPower};
    if (channels == 1) {
        // Mono goes fully to both sides, and panning alone splits it.
        left = right = 1.0f;
        return;
    }
    left = kLeft[input];
    right = kRight[input];
}

bool ComputeGains(const cSystemImpl& system, const cVoice& voice, cVoiceGains& gains)
{
    float gain = 0.0f;
    if (!GroupGain(voice.group, gain))
        return false;
    gain *= voice.volume;
    float pan = 0.0f;
    float doppler = 1.0f;
    if ((voice.mode & FMOD_3D) != 0) {
        float distanceGain = 1.0f;
        Place3D(system, voice, distanceGain, pan, doppler);
        gain *= distanceGain;
    }
    // Pan law: pan 0 keeps both sides at 1, pan +1 gives left 0 and right 1, and pan -0.5 gives
    // left 1 and right 0.5.
    const float panLeft = std::min(1.0f, 1.0f - pan) * voice.speakerLevels[0];
    const float panRight = std::min(1.0f, 1.0f + pan) * voice.speakerLevels[1];
    const int32_t channels = voice.sound->pcm.channels;
    for (int32_t c = 0; c < channels; ++c) {
        float left = 0.0f;
        float right = 0.0f;
        InputToStereo(channels, c, left, right);
        const float level = gain * voice.inputLevels[c];
        gains.left[c] = level * left * panLeft;
        gains.right[c] = level * right * panRight;
    }
    // Source frames advanced per output frame. A voice whose frequency equals kOutputRate steps 1,
    // and doubling the frequency steps 2.
    gains.step = double(voice.frequency) * doppler / kOutputRate;
    return true;
}

// One sample voice over `frames` output frames; false when it reached its end.
template <int kFixedChannels>
bool MixSample(cVoice& voice, const cVoiceGains& gains, float* out, uint32_t frames)
{
    const cPcm& pcm = voice.sound->pcm;
    // The instantiations for 1 and 2 channels give the inner loop a constant count; 0 reads the
    // count from the PCM.
    const int32_t channels = kFixedChannels != 0 ? kFixedChannels : pcm.channels;
    const float* samples = pcm.samples.data();
    // loopsLeft of -1 keeps looping for ever, because the count below is only decremented while
    // positive.
    bool looping = (voice.mode & FMOD_LOOP_NORMAL) != 0 && voice.loopsLeft != 0;
    const uint32_t loopStart = voice.sound->loopStart;
    // loopEnd is inclusive, so a loop over frames 0 to 479 has end 480.
    uint32_t end = looping ? voice.sound->loopEnd + 1 : pcm.frames;
    double position = voice.position;
    const double step = gains.step;
    for (uint32_t i = 0; i < frames; ++i) {
        const auto index = static_cast<uint32_t>(position);
        const auto t = static_cast<float>(position - index);
        uint32_t next = index + 1;
        // At the loop seam the interpolation partner is loopStart; at the sound's end the last
        // frame repeats.
        if (next >= end)
            next = looping ? loopStart : index;
        const float* a = samples + size_t{index} * channels;
        const float* b = samples + size_t{next} * channels;
        float left = 0.0f;
        float right = 0.0f;
        for (int32_t c = 0; c < channels; ++c) {
            const float value = a[c] + (b[c] - a[c]) * t;
            left += value * gains.left[c];
            right += value * gains.right[c];
        }
        out[2 * i] += left;
        out[2 * i + 1] += right;
        position += step;
        if (position >= end) {
            // The position is saved past the end and false is returned, so MixFrames calls
            // EndVoice.
            if (!looping) {
                voice.position = position;
                return false;
            }
            const double length = double(end) - loopStart;
            // The overshoot carries into the loop: with start 0 and end 480, position 480.5
            // becomes 0.5. After the last counted wrap, the voice plays through to pcm.frames and
            // then ends.
            position = loopStart + std::fmod(position - end, length);
            if (voice.loopsLeft > 0 && --voice.loopsLeft == 0) {
                looping = false;
                end = pcm.frames;
            }
        }
    }
    voice.position = position;
    return true;
}

// Decodes little-endian signed PCM to [-1, 1). 24-bit values are built in the top three bytes and
// arithmetic-shifted down to sign-extend; any size other than 1 or 3 is read as 16-bit. For
// example, 16-bit 8192 gives 0.25.
float DecodeUserSample(const uint8_t* at, int32_t bytesPerSample)
{
    if (bytesPerSample == 1)
        return static_cast<int8_t>(at[0]) / 128.0f;
    if (bytesPerSample == 3) {
        const int32_t value = static_cast<int32_t>(uint32_t{at[0]} << 8 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 24) >> 8;
        return static_cast<float>(value) / 8388608.0f;
    }
    return static_cast<int16_t>(uint16_t{at[0]} | uint16_t{at[1]} << 8) / 32768.0f;
}

// Asks the stream's callback for decode buffers until the ring holds what the block reads.
void RefillStream(cSoundImpl& sound, const cVoice& voice, uint64_t needed)
{
    cUserStream& stream = *sound.stream;
    cPcm& ring = sound.pcm;
    const auto reading = static_cast<uint64_t>(voice.position);
    const int32_t frameBytes = ring.channels * stream.bytesPerSample;
    // Stops once the block's needs are met, or when another decode buffer would wrap onto frames
    // from the read position onward, so unread ring frames are never overwritten. If the ring is
    // too small for the block, filling simply stops short.
    while (stream.filledFrames < needed && stream.filledFrames + stream.decodeFrames <= reading + ring.frames) {
        // The buffer is zeroed so that bytes the callback leaves unwritten decode as silence.
        std::memset(stream.raw.data(), 0, stream.raw.size());
        stream.read(&sound, stream.raw.data(), static_cast<uint32_t>(stream.raw.size()));
        for (uint32_t f = 0; f < stream.decodeFrames; ++f) {
            // filledFrames counts from the stream's start; taking it modulo the ring size gives
            // the slot.
            float* target = ring.samples.data() + size_t((stream.filledFrames + f) % ring.frames) * ring.channels;
            for (int32_t c = 0; c < ring.channels; ++c)
                target[c] = DecodeUserSample(stream.raw.data() + size_t(f) * frameBytes + size_t(c) * stream.bytesPerSample,
                                             stream.bytesPerSample);
        }
        stream.filledFrames += stream.decodeFrames;
    }
}

void MixStream(cVoice& voice, const cVoiceGains& gains, float* out, uint32_t frames)
{
    cSoundImpl& sound = *voice.sound;
    // needed is the last frame this block reaches plus 2, to cover truncation and the index + 1
    // interpolation partner. For example, position 0, 4800 frames and step 1 give 4802.
    RefillStream(sound, voice, static_cast<uint64_t>(voice.position + frames * gains.step) + 2);
    const cPcm& ring = sound.pcm;
    double position = voice.position;
    for (uint32_t i = 0; i < frames; ++i) {
        const auto index = static_cast<uint64_t>(position);
        const auto t = static_cast<float>(position - double(index));
        // The stream is read by absolute frame modulo the ring, with no end check, so a stream
        // voice is never ended here.
        const float* a = ring.samples.data() + size_t(index % ring.frames) * ring.channels;
        const float* b = ring.samples.data() + size_t((index + 1) % ring.frames) * ring.channels;
        for (int32_t c = 0; c < ring.channels; ++c) {
            const float value = a[c] + (b[c] - a[c]) * t;
            out[2 * i] += value * gains.left[c];
            out[2 * i + 1] += value * gains.right[c];
        }
        position += gains.step;
    }
    voice.position = position;
}

constexpr int kMaxDepth = 64;

// The group itself or its nearest parent whose low-pass is heard; null for none.
cGroupImpl* FilteringGroup(cGroupImpl* group)
{
    // Bounded by kMaxDepth like GroupGain.
    for (int depth = 0; group != nullptr && depth < kMaxDepth; group = group->parent, ++depth) {
        if (ActiveLowPass(*group) != nullptr)
            return group;
    }
    return nullptr;
}

// Counts the group itself, so a group with no parent has depth 1.
int Depth(const cGroupImpl* group)
{
    int depth = 0;
    for (; group != nullptr && depth < kMaxDepth; group = group->parent)
        ++depth;
    return depth;
}

// Where a voice or a filtered group mixes: the block of the filtering group, or the output.
float* Destination(cGroupImpl* group, float* out)
{
    cGroupImpl* filtering = FilteringGroup(group);
    // Audio goes to the nearest filtering ancestor's block, which is later filtered and passed
    // further up.
    return filtering != nullptr ? filtering->block.data() : out;
}

// A channel of a muting sound group is silent while the group's limit of older channels plays.
bool MutedByLimit(const cSystemImpl& system, const cVoice& voice)
{
    const cSoundGroupImpl* group = SoundGroupOf(*voice.sound);
    // Only the mute behaviour is handled here; a negative maxAudible means no limit.
    if (group == nullptr || group->state.behavior != FMOD_SOUNDGROUP_BEHAVIOR_MUTE || group->state.maxAudible < 0)
        return false;
    int32_t older = 0;
    for (const cVoice& other : system.voices) {
        // startSerial orders the starts, so with maxAudible 2 the third-started active voice of
        // the group counts 2 older voices and is muted.
        if (other.active && other.startSerial < voice.startSerial && SoundGroupOf(*other.sound) == group)
            ++older;
    }
    return older >= group->state.maxAudible;
}

// The groups whose low-pass is heard, deepest first, each with an empty block.
std::vector<cGroupImpl*> PrepareFilteringGroups(cSystemImpl& system, uint32_t frames)
{
    std::vector<cGroupImpl*> filtering;
    auto consider = [&](cGroupImpl& group) {
        if (ActiveLowPass(group) == nullptr)
            return;
        // Each block is re-zeroed every mix, because voices add into it.
        group.block.assign(size_t{frames} * 2, 0.0f);
        filtering.push_back(&group);
    };
    consider(*system.master);
    for (auto& group : system.groups)
        consider(*group);
    // Deepest first, so a child's filtered block is added into its parent's block before the
    // parent filters. The stable sort keeps the master ahead of groups of equal depth.
    std::stable_sort(filtering.begin(), filtering.end(),
                     [](const cGroupImpl* a, const cGroupImpl* b) { return Depth(a) > Depth(b); });
    return filtering;
}

}  // namespace

void MixFrames(cSystemImpl& system, float* out, uint32_t frames)
{
    // Zeroed first because every voice adds into out.
    std::fill(out, out + size_t{frames} * 2, 0.0f);
    const std::vector<cGroupImpl*> filtering = PrepareFilteringGroups(system, frames);
    for (cVoice& voice : system.voices) {
        if (!voice.active || voice.paused)
            continue;
        cVoiceGains gains;
        // A paused group chain skips the voice entirely, so its position holds.
        if (!ComputeGains(system, voice, gains))
            continue;
        if (MutedByLimit(system, voice)) {
            // A muted-by-limit voice still mixes at zero gain, so it keeps advancing.
            std::fill_n(gains.left, kMaxInputChannels, 0.0f);
            std::fill_n(gains.right, kMaxInputChannels, 0.0f);
        }
        // With no filtering group, the ancestor walk is skipped.
        float* target = filtering.empty() ? out : Destination(voice.group, out);
        if (voice.sound->stream != nullptr) {
            MixStream(voice, gains, target, frames);
            continue;
        }
        const int32_t channels = voice.sound->pcm.channels;
        const bool playing = channels == 1   ? MixSample<1>(voice, gains, target, frames)
                             : channels == 2 ? MixSample<2>(voice, gains, target, frames)
                                             : MixSample<0>(voice, gains, target, frames);
        if (!playing)
            EndVoice(voice);
    }
    for (cGroupImpl* group : filtering) {
        RunLowPass(*ActiveLowPass(*group), group->block.data(), frames);
        const float* from = group->block.data();
        // The parent's nearest filtering group receives the block, or out when there is none, for
        // example for the master, which has no parent.
        float* to = Destination(group->parent, out);
        for (size_t i = 0; i < size_t{frames} * 2; ++i)
            to[i] += from[i];
    }
    // Only the master's compressors run, on the final mix after all filtering.
    RunCompressors(*system.master, out, frames);
}

}  // namespace fmod_host
