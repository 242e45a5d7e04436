#pragma once
// cEffectSoundPort: how effects reach the sound system, which stands beside them in the engine's
// order. The world, which sees both, registers its port at start-up; without one, sound items
// find no sound and play nothing. Sound descriptions and playing sounds are the sound system's
// objects, handed through as cObject. Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

class cEffectSoundPort {
public:
    // The registered port; null when none is.
    static cEffectSoundPort* Instance() { return s_instance; }
    // `port` replaces the registered one (null: none).
    static void Register(cEffectSoundPort* port) { s_instance = port; }

    // A new sound description for a unique sound of that name, owned by the caller; null when
    // the sound system finds none.
    virtual cObject* FindSoundBase(const cString& name) = 0;
    // Whether the description has at least one sample item and every item its sample resource.
    virtual bool HasAllSamples(const cObject& soundBase) = 0;
    // The description's longest sample in seconds, worked out when still unknown.
    virtual float MaxLength(cObject& soundBase) = 0;
    // A new playing sound of the description, owned by the caller; null when none can be made.
    virtual cObject* CreateSound(cObject& soundBase) = 0;
    virtual bool IsLooped(const cObject& sound) = 0;
    // Seconds.
    virtual float Length(const cObject& sound) = 0;
    // Plays the sound at the position; null volume and distances leave the sound's own.
    virtual void Play(cObject& sound, const float3& position, const float* volume, const float2* minMaxDistance) = 0;
    virtual void SetPosition(cObject& sound, const float3& position) = 0;
    // At once, without a fade.
    virtual void SetPaused(cObject& sound, bool paused) = 0;
    // A fade not above 0 stops at once.
    virtual void Stop(cObject& sound, float fadeSeconds) = 0;
    // Seconds from the start.
    virtual void SetPlayPosition(cObject& sound, float seconds) = 0;

protected:
    ~cEffectSoundPort() = default;

private:
    static inline cEffectSoundPort* s_instance = nullptr;
};
