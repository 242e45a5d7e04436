/*
 * Holds and owns one sound found by this object's name, without a template, and plays it with its
 * own overrides. Resolve asks the sound system for the name when nothing is held; Init, SetName
 * and each Play call it. Hold swaps the owned pointer and destroys the previous sound. Init drops
 * a held sound whose sample items lost a resource, so the following Resolve can find a fresh one.
 */
#include "engine/sound/gl_sound_single.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(cGLSoundSingle);

void cGLSoundSingle::DeclareProperties(cClassRecord& record)
{
    using C = cGLSoundSingle;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("VolumeOvr", &C::VolumeOvr);
    declare.Add<cPropertyFloat2>("DistanceMinMaxOvr", &C::DistanceMinMaxOvr);
    declare.Add<cPropertyFloat>("DopplerLevelOvr", &C::DopplerLevelOvr);
    declare.Add<cPropertyMPtr>("SoundSystemSound", &C::SoundSystemSound);
    declare.Add<cPropertyBool>("Unique", &C::Unique);
}

cGLSoundSingle::~cGLSoundSingle()
{
    Hold(nullptr);
}

void cGLSoundSingle::Init()
{
    cNamedObject::Init();
    // LostAResource reads through SoundSystemSound, so it is reached only after the null check.
    if (SoundSystemSound != nullptr && LostAResource())
        Hold(nullptr);
    else if (SoundSystemSound != nullptr)
        SoundSystemSound->Name = GetName();
    // Does nothing while a sound is still held. After the drop above it searches again, with
    // unloaded samples not allowed.
    Resolve(false);
}

void cGLSoundSingle::SetName(const cString& name)
{
    cNamedObject::SetName(name);
    // Dropped even when the name is unchanged, so the name is resolved afresh every time.
    Hold(nullptr);
    if (!name.IsEmpty())
        Resolve(true);
}

void cGLSoundSingle::Resolve(bool allowUnloaded)
{
    cSoundSystem* server = cSoundSystem::Instance();
    if (SoundSystemSound != nullptr || GetName().IsEmpty() || server == nullptr)
        return;
    cSoundRequest request;
    request.Name = GetName();
    request.Unique = Unique;
    request.AllowUnloaded = allowUnloaded;
    // A failed search passes null, which is harmless here because nothing is held at this point.
    Hold(server->FindSound(request));
}

bool cGLSoundSingle::Play(const float* fadeInSeconds)
{
    // Counted before any check, so calls that find no sound count too.
    ++m_playCount;
    Resolve(false);
    cSoundSystem* server = cSoundSystem::Instance();
    if (SoundSystemSound == nullptr || server == nullptr)
        return false;
    cPlayRequest request;
    request.Sound = SoundSystemSound;
    // Unlike cGLSound there is no template to fall back on. Unset volume and distances are left
    // out of the request, and the Doppler level is passed even when it is below 0.
    if (VolumeOvr >= 0.0f)
        request.Volume = &VolumeOvr;
    if (DistanceMinMaxOvr.x > 0.0f && DistanceMinMaxOvr.y > 0.0f)
        request.MinMaxDistance = &DistanceMinMaxOvr;
    request.FadeInTime = fadeInSeconds != nullptr ? *fadeInSeconds : -1.0f;
    request.DopplerLevel = DopplerLevelOvr;
    return server->PlaySound(request);
}

void cGLSoundSingle::Stop(float fadeSeconds)
{
    if (cSoundSystem* server = cSoundSystem::Instance(); server != nullptr && SoundSystemSound != nullptr)
        server->StopSound(SoundSystemSound, fadeSeconds);
}

void cGLSoundSingle::SetIntensity(int32_t intensity)
{
    cSoundSystem* server = cSoundSystem::Instance();
    // Nothing is stored when no sound is held, so the intensity stays at its initial 2.
    if (SoundSystemSound == nullptr || server == nullptr || intensity == m_intensity)
        return;
    // Stored before the switch, so a value with no case, such as 7, is remembered but leaves the
    // input levels as they were.
    m_intensity = intensity;
    constexpr float kAtOnce = -1.0f;
    switch (intensity) {
    case 0:
        server->SetSoundInputMix2(SoundSystemSound, 0x3, 1.0f, 0x3C, 0.0f, kAtOnce);
        break;
    case 1:
        server->SetSoundInputMix2(SoundSystemSound, 0xF, 1.0f, 0x30, 0.0f, kAtOnce);
        break;
    case 2:
        server->SetSoundInputMix(SoundSystemSound, 0x3F, 1.0f, kAtOnce);
        break;
    default:
        break;
    }
}

bool cGLSoundSingle::IsPlaying() const
{
    cSoundSystem* server = cSoundSystem::Instance();
    return SoundSystemSound != nullptr && server != nullptr && server->IsSoundPlaying(SoundSystemSound);
}

void cGLSoundSingle::Hold(cSoundSystemSound* sound)
{
    // The same pointer means there is nothing to swap or destroy.
    if (sound == SoundSystemSound)
        return;
    cSoundSystemSound* previous = SoundSystemSound;
    SoundSystemSound = sound;
    if (sound != nullptr)
        sound->MarkMemberOwned();
    if (previous != nullptr)
        previous->Destroy();
}

bool cGLSoundSingle::LostAResource() const
{
    // An empty item list counts as not lost.
    const cMPtrArray<cSoundSystemSoundSampleItem>& items = SoundSystemSound->SoundSystemSampleItems;
    for (int32_t i = 0; i < items.Count(); ++i) {
        // Either a null item or an item without a resource counts as lost.
        if (items[i] == nullptr || items[i]->GetResource() == nullptr)
            return true;
    }
    return false;
}
