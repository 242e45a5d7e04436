// Sample and bank bytes through the sound stand-in: createSound from memory as the sound
// back end loads a sample, then a short mix of every sub-sound that was accepted.

#include "host/fmod/fmod.h"
#include "host/fmod/fmod_host.h"

#include <cstddef>
#include <cstdint>

namespace {

uint64_t FrozenClock()
{
    return 0;
}

FMOD::System* System()
{
    static FMOD::System* system = [] {
        fmod_host::SetClock(&FrozenClock);
        FMOD::System* made = nullptr;
        FMOD_System_Create(&made);
        made->init(8, 0, nullptr);
        return made;
    }();
    return system;
}

void MixSome(FMOD::System* system, FMOD::Sound* sound)
{
    FMOD::Channel* channel = nullptr;
    // A failed play leaves no channel to stop, so the function returns early.
    if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK)
        return;
    // A high playback frequency makes the same 256-frame mix read further into the sample.
    channel->setFrequency(96000.0f);
    float out[2 * 256];
    fmod_host::Mix(system, 256, out);
    channel->stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FMOD::System* system = System();
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = FMOD_CREATESOUNDEXINFO::kCreateSoundInfoSize;
    info.length = static_cast<uint32_t>(size);
    FMOD::Sound* sound = nullptr;
    // FMOD_OPENMEMORY makes the name argument a data pointer whose length comes from info.length,
    // and FMOD_LOOP_NORMAL lets the mix wrap past the end.
    const FMOD_MODE mode = FMOD_OPENMEMORY | FMOD_SOFTWARE | FMOD_CREATESAMPLE | FMOD_2D | FMOD_LOOP_NORMAL;
    if (system->createSound(reinterpret_cast<const char*>(data), mode, &info, &sound) != FMOD_OK)
        return 0;
    int32_t subSounds = 0;
    sound->getNumSubSounds(&subSounds);
    // A sound without sub-sounds is mixed itself; otherwise only its sub-sounds are mixed.
    if (subSounds == 0)
        MixSome(system, sound);
    for (int32_t i = 0; i < subSounds; ++i) {
        FMOD::Sound* sub = nullptr;
        if (sound->getSubSound(i, &sub) == FMOD_OK)
            MixSome(system, sub);
    }
    // Release comes after MixSome has stopped every channel it started.
    sound->release();
    return 0;
}
