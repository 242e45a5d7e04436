#pragma once
// The inside of the sound stand-in's objects, shared by its source files.

#include "host/fmod/fmod.h"
#include "host/fmod/fmod_decoder.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_wav_output.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fmod_host {

class cSystemImpl;

class cSoundGroupImpl final : public FMOD::SoundGroup {
public:
    cSystemImpl* system = nullptr;
    cSoundGroupState state;
};

class cDspImpl final : public FMOD::DSP {
public:
    cDspState state;
    // Low-pass: the last two inputs and outputs of each side. Compressor: the level followed.
    float history[2][4] = {};
    float envelope = 0.0f;
};

class cReverbImpl final : public FMOD::Reverb {
public:
    cSystemImpl* system = nullptr;
    cReverbState state;
};

class cGroupImpl final : public FMOD::ChannelGroup {
public:
    cSystemImpl* system = nullptr;
    std::string name;
    cGroupImpl* parent = nullptr;
    float volume = 1.0f;
    bool paused = false;
    bool mute = false;
    std::vector<cDspImpl*> dsps;
    std::vector<float> block;    // what the group mixes in one block while a low-pass filters it
};

// A user stream's ring of decoded frames, filled through its read callback.
struct cUserStream {
    FMOD_SOUND_PCMREADCALLBACK read = nullptr;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int32_t bytesPerSample = 2;
    uint32_t decodeFrames = 0;
    std::vector<uint8_t> raw;    // one decode buffer
    uint64_t filledFrames = 0;   // frames written to the ring since the start
};

class cSoundImpl final : public FMOD::Sound {
public:
    cSystemImpl* system = nullptr;
    cSoundImpl* parent = nullptr;
    cPcm pcm;                     // for a user stream: the ring of pcm.frames frames
    FMOD_MODE mode = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;         // inclusive
    int32_t loopCount = -1;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    cSoundGroupImpl* soundGroup = nullptr;
    float variations[3] = {0, 0, 0};
    void* userData = nullptr;
    FMOD_CREATESOUNDEXINFO info{};
    std::vector<std::unique_ptr<cSoundImpl>> subSounds;
    std::unique_ptr<cUserStream> stream;
};

struct cVoice {
    bool active = false;
    uint32_t generation = 0;
    int32_t handle = -1;          // the handle slot that names this start
    uint64_t startSerial = 0;     // older starts are stolen first among equal priorities
    cSoundImpl* sound = nullptr;
    cGroupImpl* group = nullptr;
    double position = 0.0;        // in source frames; for a user stream, frames since its start
    float frequency = 0.0f;
    float volume = 1.0f;
    bool paused = false;
    int32_t priority = 128;
    int32_t loopsLeft = 0;        // -1 for ever
    FMOD_MODE mode = 0;
    float inputLevels[6] = {1, 1, 1, 1, 1, 1};
    float speakerLevels[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    FMOD_VECTOR position3D{0, 0, 0};
    FMOD_VECTOR velocity3D{0, 0, 0};
    FMOD_VECTOR cone{0, 0, 1};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    void* userData = nullptr;
};

class cSystemImpl final : public FMOD::System {
public:
    cSystemImpl();
    ~cSystemImpl();

    uint64_t serial = 0;
    cSystemState state;
    std::vector<cVoice> voices;
    uint64_t startSerial = 0;
    std::unique_ptr<cGroupImpl> master;
    std::vector<std::unique_ptr<cGroupImpl>> groups;
    std::vector<std::unique_ptr<cSoundImpl>> sounds;
    std::vector<std::unique_ptr<cSoundGroupImpl>> soundGroups;
    std::vector<std::unique_ptr<cDspImpl>> dsps;
    std::vector<std::unique_ptr<cReverbImpl>> reverbs;
    uint64_t clockStart = 0;
    uint64_t framesMixed = 0;
    cWavOutput wav;
    std::vector<float> scratch;   // one mixing block, made at init
};

// Removes and frees the entry that holds `object`.
template <typename T>
void EraseOwned(std::vector<std::unique_ptr<T>>& owned, const T* object)
{
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [&](const std::unique_ptr<T>& own) { return own.get() == object; }),
                owned.end());
}

// The clock in milliseconds.
uint64_t ClockMilliseconds();

// The voice a handle names; null with the answer of a stale handle (stolen or invalid).
cVoice* ResolveChannel(FMOD::Channel* channel, FMOD_RESULT& error);
// A handle for the voice's new start; marks the previous holder of the voice stolen when
// `stolen`.
FMOD::Channel* IssueChannel(cSystemImpl& system, int32_t voiceIndex, bool stolen);
// Frees the voice; its handle answers FMOD_ERR_INVALID_HANDLE from then on.
void EndVoice(cVoice& voice);

// Renders frames into `out` (stereo interleaved), advancing the voices.
void MixFrames(cSystemImpl& system, float* out, uint32_t frames);

// The group's low-pass unit that is not bypassed, or null.
cDspImpl* ActiveLowPass(const cGroupImpl& group);
// Filters `frames` stereo frames in place through a low-pass unit, keeping its history.
void RunLowPass(cDspImpl& dsp, float* stereo, uint32_t frames);
// Runs the group's compressor units that are not bypassed over the stereo frames in place.
void RunCompressors(const cGroupImpl& group, float* stereo, uint32_t frames);
// The sound group of a sound, a bank's sub-sound counting in its bank's; null for none.
cSoundGroupImpl* SoundGroupOf(const cSoundImpl& sound);

}  // namespace fmod_host
