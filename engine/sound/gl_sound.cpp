/*
 * Plays a sound made from a cGLSoundBase template's shared sound template, passing the companion's
 * own overrides or, where they are unset, the template's. Resolve fills SoundSystemSound once,
 * from the template's sound template through the sound system singleton. Init and every Play call
 * Resolve, and the destructor destroys what it found. Play, SetVolume, Stop, SetPaused and
 * SetFrequency all return early while no sound is held or no sound system exists.
 */
#include "engine/sound/gl_sound.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/sound/gl_sound_base.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(cGLSound);

namespace {

// Both distances must be above zero; a pair such as (5, -1) counts as unset, so Play falls through
// to the next source.
bool ValidDistances(const float2& distances)
{
    return distances.x > 0.0f && distances.y > 0.0f;
}

}  // namespace

// Exposes the overrides and the held sound to the reflection system under these names.
void cGLSound::DeclareProperties(cClassRecord& record)
{
    using C = cGLSound;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("VolumeOvr", &C::VolumeOvr);
    declare.Add<cPropertyFloat2>("DistanceMinMaxOvr", &C::DistanceMinMaxOvr);
    declare.Add<cPropertyFloat>("DopplerLevelOvr", &C::DopplerLevelOvr);
    declare.Add<cPropertyMPtr>("SoundSystemSound", &C::SoundSystemSound);
}

// The sound was marked as owned in Resolve, so it is destroyed here.
cGLSound::~cGLSound()
{
    if (SoundSystemSound != nullptr)
        SoundSystemSound->Destroy();
}

void cGLSound::Init()
{
    cDeed::Init();
    Resolve();
}

// Null when there is no base or the base is not a cGLSoundBase.
cGLSoundBase* cGLSound::GetTemplate() const
{
    cBase* base = Base();
    return base != nullptr && base->IsA(cGLSoundBase::Class()) ? static_cast<cGLSoundBase*>(base) : nullptr;
}

void cGLSound::Resolve()
{
    const cGLSoundBase* base = GetTemplate();
    cSoundSystem* server = cSoundSystem::Instance();
    // A held sound is never replaced, so a later change of the template's sound template leaves
    // this sound in place.
    if (SoundSystemSound != nullptr || base == nullptr || base->GetSoundBase() == nullptr || server == nullptr)
        return;
    cSoundRequest request;
    request.Base = base->GetSoundBase();
    SoundSystemSound = server->FindSound(request);
    // Marks the found sound as owned by this object, which matches the Destroy in the destructor.
    if (SoundSystemSound != nullptr)
        SoundSystemSound->MarkMemberOwned();
}

const float* cGLSound::VolumeFactor() const
{
    // Negative values mean unset; zero counts as set.
    if (VolumeOvr >= 0.0f)
        return &VolumeOvr;
    const cGLSoundBase* base = GetTemplate();
    return base != nullptr && base->VolumeOvr >= 0.0f ? &base->VolumeOvr : nullptr;
}

bool cGLSound::Play(const float3* position, const float* volume, const float* fadeInSeconds,
                    const float2* minMaxDistance)
{
    // Resolved again so that a sound system or template that appeared after Init is still used.
    Resolve();
    cSoundSystem* server = cSoundSystem::Instance();
    if (SoundSystemSound == nullptr || server == nullptr)
        return false;
    const cGLSoundBase* base = GetTemplate();
    cPlayRequest request;
    request.Sound = SoundSystemSound;
    request.Position = position;
    // The argument comes first, then the own override, then the template's. With none of them,
    // MinMaxDistance is left unset and the tests expect the definition's distances (1, 100).
    if (minMaxDistance != nullptr)
        request.MinMaxDistance = minMaxDistance;
    else if (ValidDistances(DistanceMinMaxOvr))
        request.MinMaxDistance = &DistanceMinMaxOvr;
    else if (base != nullptr && ValidDistances(base->DistanceMinMaxOvr))
        request.MinMaxDistance = &base->DistanceMinMaxOvr;
    const float* factor = VolumeFactor();
    // Declared outside the branch so the pointer stored in request.Volume stays valid until
    // PlaySound returns.
    float scaled = 0.0f;
    // An argument is scaled by the factor: 0.8 with a factor of 0.5 plays at 0.4, and with no
    // factor it passes as 0.8. Without an argument the factor itself is passed, or null.
    if (volume != nullptr) {
        scaled = *volume * (factor != nullptr ? *factor : 1.0f);
        request.Volume = &scaled;
    } else {
        request.Volume = factor;
    }
    // -1 when no fade-in is given.
    request.FadeInTime = fadeInSeconds != nullptr ? *fadeInSeconds : -1.0f;
    // The own Doppler level wins when it is >= 0. Otherwise the template's is used as it is, even
    // when it is also below 0. With no template the own value is passed regardless.
    request.DopplerLevel = DopplerLevelOvr >= 0.0f || base == nullptr ? DopplerLevelOvr : base->DopplerLevelOvr;
    return server->PlaySound(request);
}

void cGLSound::SetVolume(float volume)
{
    cSoundSystem* server = cSoundSystem::Instance();
    if (SoundSystemSound == nullptr || server == nullptr)
        return;
    const float* factor = VolumeFactor();
    // Same scaling as in Play: the given volume times the factor, or the volume as it is when no
    // factor is set.
    server->SetSoundVolume(SoundSystemSound, volume * (factor != nullptr ? *factor : 1.0f), -1.0f);
}

void cGLSound::Stop(float fadeSeconds)
{
    if (cSoundSystem* server = cSoundSystem::Instance(); server != nullptr && SoundSystemSound != nullptr)
        server->StopSound(SoundSystemSound, fadeSeconds);
}

void cGLSound::SetPaused(bool paused, float fadeSeconds)
{
    if (cSoundSystem* server = cSoundSystem::Instance(); server != nullptr && SoundSystemSound != nullptr)
        server->SetSoundPaused(SoundSystemSound, paused, fadeSeconds);
}

void cGLSound::SetFrequency(float hz)
{
    if (cSoundSystem* server = cSoundSystem::Instance(); server != nullptr && SoundSystemSound != nullptr)
        server->SetSoundFrequency(SoundSystemSound, hz);
}
