/*
 * Implements the channel calls over voices owned by a system, through handles kept in one
 * process-wide table. IssueChannel gives each start of a voice a fresh handle tagged with the
 * system's serial, the voice index and a bumped generation. ResolveChannel turns a handle back
 * into its voice only while that voice is active at the same generation; otherwise it answers
 * invalid or stolen. Each Channel method first journals the call through EnterCall, which may
 * force a result, then resolves the handle, and only then touches the voice.
 */
#include "host/fmod/fmod_journal.h"
#include "host/fmod/fmod_objects.h"

#include <algorithm>
#include <cmath>

namespace fmod_host {

namespace {

// Channel handles live in one table for the whole process, so that a stale handle can always be
// asked: it names (system, voice, start) and answers stolen or invalid once that start is over.
// Slots are reused round-robin, so a handle stays distinguishable for kHandleSlots starts.
class cChannelHandle final : public FMOD::Channel {
public:
    // Together these three fields identify one start; any mismatch with the voice's current state
    // makes the handle stale.
    uint64_t systemSerial = 0;
    int32_t voice = -1;
    uint32_t generation = 0;
    bool stolen = false;
};

constexpr int32_t kHandleSlots = 8192;
cChannelHandle g_handles[kHandleSlots];
int32_t g_nextHandle = 0;

cChannelHandle* AsHandle(FMOD::Channel* channel)
{
    // Accepts only a pointer to the exact start of an entry of g_handles. Any other pointer, null
    // included, yields null and so an invalid-handle answer.
    const auto address = reinterpret_cast<uintptr_t>(channel);
    const auto first = reinterpret_cast<uintptr_t>(&g_handles[0]);
    if (address < first || address >= first + sizeof g_handles || (address - first) % sizeof(cChannelHandle) != 0)
        return nullptr;
    return &g_handles[(address - first) / sizeof(cChannelHandle)];
}

}  // namespace

std::vector<cSystemImpl*>& LiveSystems();

cVoice* ResolveChannel(FMOD::Channel* channel, FMOD_RESULT& error)
{
    error = FMOD_ERR_INVALID_HANDLE;
    cChannelHandle* handle = AsHandle(channel);
    if (handle == nullptr)
        return nullptr;
    // A handle whose serial matches no live system falls through to FMOD_ERR_INVALID_HANDLE.
    for (cSystemImpl* system : LiveSystems()) {
        if (system->serial != handle->systemSerial)
            continue;
        if (handle->voice < 0 || handle->voice >= static_cast<int32_t>(system->voices.size()))
            return nullptr;
        cVoice& voice = system->voices[static_cast<size_t>(handle->voice)];
        // An inactive voice or a newer generation makes the handle stale. It answers stolen only
        // if IssueChannel marked it when its voice was taken.
        if (voice.active && voice.generation == handle->generation)
            return &voice;
        if (handle->stolen)
            error = FMOD_ERR_CHANNEL_STOLEN;
        return nullptr;
    }
    return nullptr;
}

FMOD::Channel* IssueChannel(cSystemImpl& system, int32_t voiceIndex, bool stolen)
{
    cVoice& voice = system.voices[static_cast<size_t>(voiceIndex)];
    // The previous handle is marked only if its slot still describes this voice's current start,
    // because after kHandleSlots issues the slot may hold an unrelated handle.
    if (stolen && voice.handle >= 0) {
        cChannelHandle& previous = g_handles[voice.handle];
        if (previous.systemSerial == system.serial && previous.voice == voiceIndex &&
            previous.generation == voice.generation)
            previous.stolen = true;
    }
    // Bumping the generation makes every earlier handle of this voice stale at once.
    ++voice.generation;
    cChannelHandle& handle = g_handles[g_nextHandle];
    handle.systemSerial = system.serial;
    handle.voice = voiceIndex;
    handle.generation = voice.generation;
    handle.stolen = false;
    voice.handle = g_nextHandle;
    g_nextHandle = (g_nextHandle + 1) % kHandleSlots;
    return &handle;
}

void EndVoice(cVoice& voice)
{
    // Clearing active makes the current handle resolve to FMOD_ERR_INVALID_HANDLE from then on.
    voice.active = false;
    voice.sound = nullptr;
}

FMOD_RESULT GetChannelState(FMOD::Channel* channel, cChannelState& out)
{
    FMOD_RESULT error = FMOD_OK;
    const cVoice* voice = ResolveChannel(channel, error);
    if (voice == nullptr)
        return error;
    out.sound = voice->sound;
    out.group = voice->group;
    out.volume = voice->volume;
    out.frequency = voice->frequency;
    out.paused = voice->paused;
    out.priority = voice->priority;
    // The fractional part of the voice's position is dropped here.
    out.positionFrames = static_cast<uint32_t>(voice->position);
    std::copy(std::begin(voice->inputLevels), std::end(voice->inputLevels), out.inputLevels);
    std::copy(std::begin(voice->speakerLevels), std::end(voice->speakerLevels), out.speakerLevels);
    out.position = voice->position3D;
    out.velocity = voice->velocity3D;
    out.minDistance = voice->minDistance;
    out.maxDistance = voice->maxDistance;
    out.dopplerLevel = voice->dopplerLevel;
    out.userData = voice->userData;
    return FMOD_OK;
}

}  // namespace fmod_host

using fmod_host::cVoice;
using fmod_host::EnterCall;
using fmod_host::ResolveChannel;

// Every channel call: journal, forced result, then the voice or the stale handle's answer.
#define FMOD_CHANNEL_CALL(method, ...)                                   \
    if (const auto forced = EnterCall("Channel::" method, __VA_ARGS__)) \
        return *forced;                                                  \
    FMOD_RESULT error = FMOD_OK;                                         \
    cVoice* voice = ResolveChannel(this, error);                         \
    if (voice == nullptr)                                                \
    return error

namespace FMOD {

FMOD_RESULT Channel::stop()
{
    FMOD_CHANNEL_CALL("stop", static_cast<const void*>(this));
    // Ending the voice makes this handle, and any copy of it, answer invalid afterwards.
    fmod_host::EndVoice(*voice);
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    FMOD_CHANNEL_CALL("setPaused", paused);
    voice->paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* playing)
{
    // This is cleared before the macro so that a stale handle or a forced result still leaves
    // false in *playing.
    if (playing != nullptr)
        *playing = false;
    FMOD_CHANNEL_CALL("isPlaying", static_cast<const void*>(this));
    if (playing != nullptr)
        *playing = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    FMOD_CHANNEL_CALL("setVolume", volume);
    // Out-of-range volumes are pinned, not refused: a volume of 1.5 plays at 1.
    voice->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    FMOD_CHANNEL_CALL("setFrequency", frequency);
    // The negated comparison also refuses NaN; the ceiling is sixteen times kMaxSampleRate.
    if (!(frequency >= 0.0f) || frequency > static_cast<float>(fmod_host::kMaxSampleRate) * 16)
        return FMOD_ERR_INVALID_PARAM;
    voice->frequency = frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    FMOD_CHANNEL_CALL("getFrequency", static_cast<const void*>(frequency));
    // Null out-parameters are refused only after the handle is resolved, so a stale handle reports
    // its own error first.
    if (frequency == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *frequency = voice->frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int32_t priority)
{
    FMOD_CHANNEL_CALL("setPriority", priority);
    // Priorities 0 through 256 inclusive are accepted.
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    voice->priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    FMOD_CHANNEL_CALL("getMode", static_cast<const void*>(mode));
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = voice->mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    FMOD_CHANNEL_CALL("setChannelGroup", static_cast<const void*>(group));
    auto* impl = static_cast<fmod_host::cGroupImpl*>(group);
    // A null group puts the channel back on the master group of the system that owns the voice's
    // sound.
    voice->group = impl != nullptr ? impl : voice->sound->system->master.get();
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    FMOD_CHANNEL_CALL("getChannelGroup", static_cast<const void*>(group));
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *group = voice->group;
    return FMOD_OK;
}

FMOD_RESULT Channel::setSpeakerMix(float frontLeft, float frontRight, float center, float lfe, float backLeft,
                                   float backRight, float sideLeft, float sideRight)
{
    FMOD_CHANNEL_CALL("setSpeakerMix", frontLeft, frontRight, center, lfe, backLeft, backRight, sideLeft, sideRight);
    const float levels[8] = {frontLeft, frontRight, center, lfe, backLeft, backRight, sideLeft, sideRight};
    // Each of the eight levels is pinned to 0 through 5, in the parameter order.
    for (int i = 0; i < 8; ++i)
        voice->speakerLevels[i] = std::clamp(levels[i], 0.0f, 5.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::setInputChannelMix(float* levels, int32_t count)
{
    FMOD_CHANNEL_CALL("setInputChannelMix", static_cast<const void*>(levels), count);
    if (levels == nullptr || count < 0 || count > fmod_host::kMaxInputChannels)
        return FMOD_ERR_INVALID_PARAM;
    // Only the first `count` input levels change; the rest keep their earlier values.
    for (int32_t i = 0; i < count; ++i)
        voice->inputLevels[i] = std::clamp(levels[i], 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    FMOD_CHANNEL_CALL("set3DDopplerLevel", level);
    voice->dopplerLevel = std::clamp(level, 0.0f, 5.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float minimum, float maximum)
{
    FMOD_CHANNEL_CALL("set3DMinMaxDistance", minimum, maximum);
    voice->minDistance = minimum;
    voice->maxDistance = maximum;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    FMOD_CHANNEL_CALL("set3DAttributes", position, velocity);
    // A null pointer leaves that attribute as it was.
    if (position != nullptr)
        voice->position3D = *position;
    if (velocity != nullptr)
        voice->velocity3D = *velocity;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    FMOD_CHANNEL_CALL("set3DConeOrientation", static_cast<const FMOD_VECTOR*>(orientation));
    if (orientation != nullptr)
        voice->cone = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* data)
{
    FMOD_CHANNEL_CALL("setUserData", static_cast<const void*>(data));
    voice->userData = data;
    return FMOD_OK;
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    FMOD_CHANNEL_CALL("setCallback", reinterpret_cast<const void*>(callback));
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(uint32_t* position, FMOD_TIMEUNIT unit)
{
    FMOD_CHANNEL_CALL("getPosition", static_cast<const void*>(position), unit);
    if (position == nullptr || (unit != FMOD_TIMEUNIT_MS && unit != FMOD_TIMEUNIT_PCM))
        return FMOD_ERR_INVALID_PARAM;
    // In milliseconds, the frame position is divided by the sound's rate: 66150 frames at 44100 Hz
    // give 1500 ms.
    const double frames = voice->position;
    *position = unit == FMOD_TIMEUNIT_PCM
                    ? static_cast<uint32_t>(frames)
                    : static_cast<uint32_t>(frames * 1000.0 / voice->sound->pcm.rate);
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(uint32_t position, FMOD_TIMEUNIT unit)
{
    FMOD_CHANNEL_CALL("setPosition", position, unit);
    if (unit != FMOD_TIMEUNIT_MS && unit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    // In milliseconds, 1500 ms at 44100 Hz becomes 1500 * 44.1 = 66150 frames.
    const double frames = unit == FMOD_TIMEUNIT_PCM ? position : position * (voice->sound->pcm.rate / 1000.0);
    // Only sounds without a stream are checked against their decoded frame count; a position at or
    // past their last frame is refused.
    if (voice->sound->stream == nullptr && frames >= voice->sound->pcm.frames)
        return FMOD_ERR_INVALID_POSITION;
    // Only whole frames are kept, so a millisecond position that lands between frames rounds down.
    voice->position = std::floor(frames);
    return FMOD_OK;
}

}  // namespace FMOD
