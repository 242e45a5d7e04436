#pragma once
// cGLSoundSingle: one named sound without a template, for code that needs a single sound (the
// user-interface sounds, state jingles, the music player's channels, the effect manager's hit
// sound). It resolves its name (a sample, bank or sample group) lazily: at Init, at every Play
// and at every name change, so a sound system started later is still found. Every call does
// nothing while no sound is held. Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"

#include <cstdint>

class cSoundSystemSound;

class cGLSoundSingle : public cNamedObject {
    BRISOLT_CLASS(cGLSoundSingle, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cGLSoundSingle() override;

    // The common Init; a held sound that lost a sample resource (its package was unloaded) is
    // dropped and found again.
    void Init() override;
    // Drops the held sound and resolves the new name, allowing samples not loaded yet.
    void SetName(const cString& name) override;
    // Finds the sound of the name when none is held.
    void Resolve(bool allowUnloaded);

    // Starts the sound with the object's overrides; `fadeInSeconds` may be null. False when no
    // sound is found or the start fails.
    bool Play(const float* fadeInSeconds = nullptr);
    void Stop(float fadeSeconds);
    // Selects the input channels heard: 0 the first two, 1 the first four, 2 all six; at once,
    // and only when it differs from the intensity last applied.
    void SetIntensity(int32_t intensity);
    // A sound is held and the sound system plays it.
    bool IsPlaying() const;

    cSoundSystemSound* GetSound() const { return SoundSystemSound; }
    int32_t GetIntensity() const { return m_intensity; }
    // How many times Play was asked to start the sound, whether or not it started.
    int32_t PlayCount() const { return m_playCount; }

    float VolumeOvr = -1.0f;                   // below 0: none
    float2 DistanceMinMaxOvr{-1.0f, -1.0f};    // used when both are above 0
    float DopplerLevelOvr = -1.0f;             // passed as it is
    cSoundSystemSound* SoundSystemSound = nullptr;    // owned
    bool Unique = false;

private:
    void Hold(cSoundSystemSound* sound);
    bool LostAResource() const;

    int32_t m_intensity = 2;
    int32_t m_playCount = 0;
};
