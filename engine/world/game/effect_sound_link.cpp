/*
 * Connects the effects' sound port to the engine's sound system. A single link object is
 * registered with the port during static initialisation. The effects code holds only cObject
 * pointers, so each call first checks the object's class with IsA and downcasts it. Each call also
 * re-fetches cSoundSystem::Instance. Sound bases are found by name and checked for loaded samples.
 * A base then yields a sound object, which is played at a position and later moved, paused,
 * stopped or seeked through the system.
 */
#include "engine/world/game/effect_sound_link.h"

#include "engine/sound/sound_system.h"

namespace {

cEffectSoundLink g_link;
const bool g_registered = (cEffectSoundPort::Register(&g_link), true);

// Class-checked downcasts: null for any object of another class, so each port call becomes a no-op
// on foreign objects; the const overloads serve the const port methods.
cSoundSystemSoundBase* AsSoundBase(cObject& object)
{
    return object.IsA(cSoundSystemSoundBase::Class()) ? static_cast<cSoundSystemSoundBase*>(&object) : nullptr;
}

const cSoundSystemSoundBase* AsSoundBase(const cObject& object)
{
    return object.IsA(cSoundSystemSoundBase::Class()) ? static_cast<const cSoundSystemSoundBase*>(&object) : nullptr;
}

cSoundSystemSound* AsSound(cObject& object)
{
    return object.IsA(cSoundSystemSound::Class()) ? static_cast<cSoundSystemSound*>(&object) : nullptr;
}

const cSoundSystemSound* AsSound(const cObject& object)
{
    return object.IsA(cSoundSystemSound::Class()) ? static_cast<const cSoundSystemSound*>(&object) : nullptr;
}

}  // namespace

cObject* cEffectSoundLink::FindSoundBase(const cString& name)
{
    cSoundSystem* system = cSoundSystem::Instance();
    if (system == nullptr) {
        return nullptr;
    }
    cSoundBaseRequest request;
    request.Name = name;
    request.Unique = true;
    return system->FindSoundBase(request);
}

bool cEffectSoundLink::HasAllSamples(const cObject& soundBase)
{
    const cSoundSystemSoundBase* base = AsSoundBase(soundBase);
    // A base with no sample items counts as not ready, the same as one with a missing sample.
    if (base == nullptr || base->SoundSystemSampleItems.Count() == 0) {
        return false;
    }
    for (int32_t i = 0; i < base->SoundSystemSampleItems.Count(); ++i) {
        const cSoundSystemSoundSampleItem* item = base->SoundSystemSampleItems[i];
        // One absent item or unloaded resource fails the whole base: with three items whose second
        // has no resource, the loop returns false at i == 1.
        if (item == nullptr || item->GetResource() == nullptr) {
            return false;
        }
    }
    return true;
}

float cEffectSoundLink::MaxLength(cObject& soundBase)
{
    cSoundSystemSoundBase* base = AsSoundBase(soundBase);
    if (base == nullptr) {
        return 0.0f;
    }
    // A negative MaxLength is taken as not yet computed, so RecomputeLimits runs before the field
    // is read; a non-negative value is returned as stored.
    if (base->MaxLength < 0.0f) {
        base->RecomputeLimits();
    }
    return base->MaxLength;
}

cObject* cEffectSoundLink::CreateSound(cObject& soundBase)
{
    cSoundSystem* system = cSoundSystem::Instance();
    cSoundSystemSoundBase* base = AsSoundBase(soundBase);
    if (system == nullptr || base == nullptr) {
        return nullptr;
    }
    cSoundRequest request;
    request.Base = base;
    // The sound object comes from the system's FindSound; the link creates nothing itself.
    return system->FindSound(request);
}

bool cEffectSoundLink::IsLooped(const cObject& sound)
{
    const cSoundSystemSound* playing = AsSound(sound);
    return playing != nullptr && playing->Looped;
}

float cEffectSoundLink::Length(const cObject& sound)
{
    const cSoundSystemSound* playing = AsSound(sound);
    return playing != nullptr ? playing->Length : 0.0f;
}

void cEffectSoundLink::Play(cObject& sound, const float3& position, const float* volume, const float2* minMaxDistance)
{
    cSoundSystem* system = cSoundSystem::Instance();
    cSoundSystemSound* playing = AsSound(sound);
    if (system == nullptr || playing == nullptr) {
        return;
    }
    cPlayRequest request;
    request.Sound = playing;
    // The request stores the address of the caller's position, and volume and minMaxDistance are
    // passed through as given, null included; PlaySound reads them during this call.
    request.Position = &position;
    request.Volume = volume;
    request.MinMaxDistance = minMaxDistance;
    request.FadeInTime = -1.0f;
    request.DopplerLevel = -1.0f;
    system->PlaySound(request);
}

void cEffectSoundLink::SetPosition(cObject& sound, const float3& position)
{
    cSoundSystem* system = cSoundSystem::Instance();
    // Like Play, the setters below do nothing without a sound system or when the object is not a
    // cSoundSystemSound.
    if (cSoundSystemSound* playing = AsSound(sound); system != nullptr && playing != nullptr) {
        system->SetSoundPosition(playing, position);
    }
}

void cEffectSoundLink::SetPaused(cObject& sound, bool paused)
{
    cSoundSystem* system = cSoundSystem::Instance();
    if (cSoundSystemSound* playing = AsSound(sound); system != nullptr && playing != nullptr) {
        system->SetSoundPaused(playing, paused, 0.0f);
    }
}

void cEffectSoundLink::Stop(cObject& sound, float fadeSeconds)
{
    cSoundSystem* system = cSoundSystem::Instance();
    if (cSoundSystemSound* playing = AsSound(sound); system != nullptr && playing != nullptr) {
        system->StopSound(playing, fadeSeconds);
    }
}

void cEffectSoundLink::SetPlayPosition(cObject& sound, float seconds)
{
    cSoundSystem* system = cSoundSystem::Instance();
    if (cSoundSystemSound* playing = AsSound(sound); system != nullptr && playing != nullptr) {
        system->SetSoundPlayPosition(playing, seconds, 0);
    }
}
