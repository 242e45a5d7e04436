#pragma once
// The objects that cross the sound system's interface. The back end makes subclasses of these
// that hold its device handles and accepts only those (sound_objects_fmod.h).
//
// - cSoundSystemSample: one loaded or streamed sample (Length in seconds, Looped, the default
//   frequency in Hz).
// - cSoundSystemSoundSampleItem: one weighted candidate sample resource of a sound.
// - cSoundSystemSoundBase: a sound template that scene sounds share; RecomputeLimits sets its
//   longest sample and its 3D distance range from its items.
// - cSoundSystemSound: one playable sound with its channel state (volume, the pause/stop fade,
//   the volume fade, the six input levels with their fades, the frequency).
// - cUserStreamSound: a stream whose PCM data a callback supplies.
// - cSoundSystemListener: supplies the listener placements (one listener, none placed, here).
// - cSoundSystemReverb: a 3D reverb made from a preset.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cSoundResourceCore;

class cSoundSystemSample : public cObject {
    BRISOLT_CLASS(cSoundSystemSample, cObject);

public:
    float Length = 0.0f;
    bool Looped = false;
    float DefaultFrequency = 0.0f;
};

class cSoundSystemSoundSampleItem : public cObject {
    BRISOLT_CLASS(cSoundSystemSoundSampleItem, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The sound resource while it exists (checked through its global id: an unloaded package
    // destroys it), or null.
    cSoundResourceCore* GetResource() const;
    void SetResource(cSoundResourceCore* resource);

    cGlobalRef SampleResource;
    float Weight = 1.0f;
};

class cSoundSystemSoundBase : public cObject {
    BRISOLT_CLASS(cSoundSystemSoundBase, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    virtual void RecomputeLimits() = 0;

    bool Unique = false;
    cString Name;
    cMPtrArray<cSoundSystemSoundSampleItem> SoundSystemSampleItems;
    float MaxLength = -1.0f;
    float MinDistance = -1.0f;
    float MaxDistance = -1.0f;
};

class cSoundSystemSound : public cObject {
    BRISOLT_CLASS(cSoundSystemSound, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    static constexpr int32_t kInputChannels = 6;
    enum : int32_t { kFadeNone = 0, kFadeToPause = 1, kFadeInAfterPause = 2, kFadeToStop = 3 };

    // Moves the fades on by `seconds`; the back end does it.
    virtual void AdvanceFades(float seconds);

    // Every input level takes its target; no level fades any more.
    void ResetInputMix();

    cString Name;
    cMPtrArray<cSoundSystemSoundSampleItem> SoundSystemSampleItems;
    float Probability = 0.0f;
    bool Looped = false;
    bool Paused = false;
    float Length = 0.0f;
    float3 Position{0, 0, 0};
    float3 Velocity{0, 0, 0};
    float2 DistanceMinMax{0, 0};
    bool Unique = false;
    bool Playing = false;

    int32_t ChosenItem = -1;
    float Volume = 1.0f;
    float FadeFactor = 1.0f;
    float VolumeRate = 0.0f;
    float FadeRate = 0.0f;
    float VolumeTarget = 1.0f;
    float FadeTarget = 1.0f;
    int32_t FadeMode = kFadeNone;
    bool VolumeFading = false;
    float Frequency = -1.0f;
    float InputLevels[kInputChannels] = {1, 1, 1, 1, 1, 1};
    float InputRates[kInputChannels] = {0, 0, 0, 0, 0, 0};
    float InputTargets[kInputChannels] = {1, 1, 1, 1, 1, 1};
    uint32_t InputFading = 0;    // bit i: level i fades
};

class cUserStreamSound : public cObject {
    BRISOLT_CLASS(cUserStreamSound, cObject);

public:
    // Fills `bytes` bytes of PCM for the stream.
    using ReadCallback = void (*)(cObject* source, void* buffer, uint32_t bytes);

    cWPtr Source;
    ReadCallback Read = nullptr;
};

class cSoundSystemListener : public cObject {
    BRISOLT_CLASS(cSoundSystemListener, cObject);

public:
    virtual int32_t GetListenerCount();
    // Rows of `transform`: columns 0 to 2 are the right, up and forward axes, column 3 the
    // position. False when the listener has no placement.
    virtual bool GetListener(int32_t index, mat4x3& transform, float3& velocity);
};

class cSoundSystemReverb : public cObject {
    BRISOLT_CLASS(cSoundSystemReverb, cObject);
};
