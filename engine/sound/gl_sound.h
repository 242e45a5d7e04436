#pragma once
// cGLSound: the run-time companion of a cGLSoundBase. It makes a playable sound from the
// template's sound template and plays it with its own overrides, falling back to the
// template's: volume factor, 3D distances (used when both are above 0) and Doppler level. Every
// call does nothing while no sound is held. Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/base.h"

class cGLSoundBase;
class cSoundSystemSound;

class cGLSound : public cDeed {
    BRISOLT_CLASS(cGLSound, cDeed);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cGLSound() override;

    // The common Init, then Resolve.
    void Init() override;
    // Makes the sound from the template's sound template when none is held.
    void Resolve();

    // Each argument may be null. False when no sound is held or the start fails.
    bool Play(const float3* position, const float* volume, const float* fadeInSeconds, const float2* minMaxDistance);
    void SetVolume(float volume);
    void Stop(float fadeSeconds);
    void SetPaused(bool paused, float fadeSeconds);
    void SetFrequency(float hz);

    cGLSoundBase* GetTemplate() const;
    cSoundSystemSound* GetSound() const { return SoundSystemSound; }

    float VolumeOvr = -1.0f;
    float2 DistanceMinMaxOvr{-1.0f, -1.0f};
    float DopplerLevelOvr = -1.0f;
    cSoundSystemSound* SoundSystemSound = nullptr;    // owned

private:
    // Its own volume factor when >= 0, else the template's when >= 0; null when neither.
    const float* VolumeFactor() const;
};
