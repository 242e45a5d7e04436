#pragma once
// cSoundSystemEffectManager: names the current ducking and low-pass presets, their transition
// times and a hit sound. Stored, loaded and saved only.

#include "engine/core/object/weak_ptr.h"
#include "engine/sound/gl_sound_single.h"

class cSoundSystemEffectManager : public cObject {
    BRISOLT_CLASS(cSoundSystemEffectManager, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cSoundSystemEffectManager();

    float AudioDuckingTime = -1.0f;     // seconds
    float LowPassFilterTime = -1.0f;    // seconds
    cWPtr CurrentAudioDuckingPreset;    // a cAudioDuckingPreset
    cWPtr CurrentLowPassFilterPreset;   // a cLowPassFilterPreset
    cGLSoundSingle HitSound;
};
