#pragma once
// The sound item of an effect: its template (cSoundEffectItemBase) names a sound and finds its
// description once, at Init and whenever the name changes; each running item (cSoundEffectItem)
// makes its own playing sound from it at Init, plays it at the effect's position, follows the
// effect's moves (sent on the next Update, the last one only), pauses with the effect, fades out
// over one second when the effect stops and is cut when the item goes. A running effect that
// holds one lingers after a stop until the stop fade ran out. The sound system is reached
// through the effect sound port (effect_sound_port.h).

#include "engine/effects/effect.h"

class cSoundEffectItemBase : public cEffectItemBase {
    BRISOLT_CLASS(cSoundEffectItemBase, cEffectItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cSoundEffectItemBase() override;

    // The item template's initialisation, then the sound's look-up.
    void Init() override;
    // False with "sound not found. " without a sound description.
    bool Validate(cString& problems) const override;
    // ForcedLength when above 0; else the description's longest sample, 0 without one.
    float GetDuration(bool preview) const override;

    const cString& GetSoundName() const { return SoundName; }
    // Finds the description again when the template is initialised.
    void SetSoundName(const cString& name);

    cString SoundName;
    float ForcedLength = -1.0f;
    float Volume = -1.0f;
    float2 DistanceMinMax{-1.0f, -1.0f};
    cObject* SoundSystemSoundBase = nullptr;   // owned; the sound system's description

private:
    void LookUpSound();
    void ReleaseSoundBase();
};

class cSoundEffectItem : public cEffectItem {
    BRISOLT_CLASS(cSoundEffectItem, cEffectItem);

public:
    static void DeclareProperties(cClassRecord& record);

    // Stops the sound at once and releases it.
    ~cSoundEffectItem() override;

    // LifeFrames and Additive, then Play.
    void Init() override;
    void Step(int32_t) override {}
    // Sends the position the effect last moved to.
    void Update() override;
    void SetPaused(bool paused, bool keepVisible) override;
    // Fades the sound out over one second.
    void Finish() override;
    void SeekFrames(int32_t frames) override;
    // The sound exists and is looped.
    bool IsLooping() const override;
    // Notes the effect's translation for the next Update.
    void OnMatrixChanged() override;

    // Null when the template is not a sound item template.
    const cSoundEffectItemBase* Template() const;

    cObject* SoundSystemSound = nullptr;       // owned; the sound system's playing sound
    float3 Position{};
    bool PositionDirty = false;

private:
    // Makes the playing sound, sets LifeFrames and asks the sound system to play it.
    void Play();
};
