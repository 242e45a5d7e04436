#pragma once
// What tests and the host see of the sound stand-in beyond the library's own calls: the clock,
// rendering a given number of frames, the call journal, forced results and the state of
// channels, groups, sounds, effect units and the system. Main thread only.

#include "host/fmod/fmod.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fmod_host {

inline constexpr int32_t kOutputRate = 48000;
inline constexpr uint32_t kDefaultVersion = 0x43403;
inline constexpr int32_t kMaxListeners = 4;
inline constexpr float kLowPassDefaultCutoff = 5000.0f;

// Milliseconds since some fixed point. Null restores the default, the host's performance
// counter (which the stepped clock steps).
using cClock = uint64_t (*)();
void SetClock(cClock clock);

// Renders `frames` stereo frames (interleaved floats) of the mix into `out`, advancing every
// channel as playing would, and appends them to the WAV output when there is one. False (and
// `out` untouched) when the system is not initialised.
bool Mix(FMOD::System* system, uint32_t frames, float* out);

// The call journal: while on, every call appends "Class::method(arguments)"; off by default.
void SetJournalEnabled(bool on);
const std::vector<std::string>& Journal();
void ClearJournal();
// The `n`-th call (1 = the next) of `method`, e.g. "System::init", answers `result` and does
// nothing else. Forced results run out as they are used.
void ForceResult(const char* method, int32_t n, FMOD_RESULT result);
// The version System::getVersion reports (kDefaultVersion until set).
void SetVersion(uint32_t version);
// Journal, forced results, version and clock back to their start.
void ResetHost();

struct cChannelState {
    FMOD::Sound* sound = nullptr;
    FMOD::ChannelGroup* group = nullptr;
    float volume = 1.0f;
    float frequency = 0.0f;
    bool paused = false;
    int32_t priority = 128;
    uint32_t positionFrames = 0;
    float inputLevels[6] = {1, 1, 1, 1, 1, 1};
    float speakerLevels[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    FMOD_VECTOR position{0, 0, 0};
    FMOD_VECTOR velocity{0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    void* userData = nullptr;
};
// FMOD_OK with the state, or what a channel call would answer (stolen, invalid).
FMOD_RESULT GetChannelState(FMOD::Channel* channel, cChannelState& out);
// Voices in use.
int32_t ActiveVoices(FMOD::System* system);

struct cGroupState {
    std::string name;
    FMOD::ChannelGroup* parent = nullptr;
    float volume = 1.0f;
    bool paused = false;
    bool mute = false;
    int32_t dspCount = 0;
};
bool GetGroupState(FMOD::ChannelGroup* group, cGroupState& out);

struct cSoundState {
    int32_t channels = 0;
    int32_t rate = 0;
    uint32_t frames = 0;
    FMOD_MODE mode = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    int32_t loopCount = -1;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    FMOD::SoundGroup* soundGroup = nullptr;
    float variations[3] = {0, 0, 0};
    int32_t subSounds = 0;
    bool userStream = false;
    FMOD_CREATESOUNDEXINFO info{};    // as given to createSound (zero without)
};
bool GetSoundState(FMOD::Sound* sound, cSoundState& out);

struct cSoundGroupState {
    std::string name;
    int32_t maxAudible = -1;
    FMOD_SOUNDGROUP_BEHAVIOR behavior = FMOD_SOUNDGROUP_BEHAVIOR_FAIL;
    float muteFadeSpeed = 0.0f;
};
bool GetSoundGroupState(FMOD::SoundGroup* group, cSoundGroupState& out);

struct cDspState {
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_LOWPASS;
    float parameters[8] = {};
    bool bypass = false;
};
bool GetDspState(FMOD::DSP* dsp, cDspState& out);

struct cReverbState {
    FMOD_REVERB_PROPERTIES properties{};
    bool active = true;
    FMOD_VECTOR position{0, 0, 0};
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};
// Reverbs are kept as state and not heard.
bool GetReverbState(FMOD::Reverb* reverb, cReverbState& out);
// Reverbs the system has made and not released.
int32_t LiveReverbs(FMOD::System* system);

struct cListenerState {
    FMOD_VECTOR position{0, 0, 0};
    FMOD_VECTOR velocity{0, 0, 0};
    FMOD_VECTOR forward{0, 0, 1};
    FMOD_VECTOR up{0, 1, 0};
};

struct cSystemState {
    bool initialised = false;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    int32_t softwareRate = kOutputRate;
    FMOD_SOUND_FORMAT softwareFormat = FMOD_SOUND_FORMAT_PCM16;
    int32_t maxInputChannels = 6;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    uint32_t dspBufferLength = 1024;
    int32_t dspBufferCount = 4;
    int32_t softwareChannels = 32;
    int32_t maxChannels = 0;
    FMOD_INITFLAGS initFlags = 0;
    void* extraDriverData = nullptr;
    std::string pluginPath;
    FMOD_ADVANCEDSETTINGS advanced{};
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    int32_t listenerCount = 1;
    cListenerState listeners[kMaxListeners];
    FMOD_REVERB_PROPERTIES ambientReverb{};
};
bool GetSystemState(FMOD::System* system, cSystemState& out);

}  // namespace fmod_host
