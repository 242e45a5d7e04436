#pragma once
// cEffectSoundLink: the effects' sound port served by the engine's sound system. The world sees
// both, so it registers the one link at program start; every call is a no-op (null, false or 0)
// while no sound system exists, and objects of other classes than the sound system's are ignored.

#include "engine/effects/effect_sound_port.h"

class cEffectSoundLink final : public cEffectSoundPort {
public:
    cObject* FindSoundBase(const cString& name) override;
    bool HasAllSamples(const cObject& soundBase) override;
    float MaxLength(cObject& soundBase) override;
    cObject* CreateSound(cObject& soundBase) override;
    bool IsLooped(const cObject& sound) override;
    float Length(const cObject& sound) override;
    void Play(cObject& sound, const float3& position, const float* volume, const float2* minMaxDistance) override;
    void SetPosition(cObject& sound, const float3& position) override;
    void SetPaused(cObject& sound, bool paused) override;
    void Stop(cObject& sound, float fadeSeconds) override;
    void SetPlayPosition(cObject& sound, float seconds) override;
};
