/*
 * Declares the editable properties of the channel and sound groups and implements their setters.
 * Each setter stores the value on the object, then, when a sound system instance exists, asks it
 * to push the change to the device group. Without an instance the value is only stored. A rename
 * releases the device group before the name changes.
 */
#include "engine/sound/sound_groups.h"

#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(ecMaxAudibleBehaviour);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundSystemChannelGroup);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundSystemSoundGroup);

void ecMaxAudibleBehaviour::Fill(cObject*)
{
    // The names follow ecMaxAudibleBehaviour's values 0 to 2 in order, and the count 3 passed
    // below must match the array's length.
    static constexpr const char16_t* kNames[] = {u"Fail", u"Mute", u"Steal Lowest"};
    FillEnumeration(*this, kNames, 3);
}

void cSoundSystemChannelGroup::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystemChannelGroup;
    cPropertyDeclaration declare(record.Properties());
    // Only the two volumes and the ducking modifier get a 0 to 1 range; DuckingVolume, Cutoff and
    // Resonance are declared without one.
    declare.Add<cPropertyFloat>("DefaultVolume", &C::GetDefaultVolume, &C::SetDefaultVolume).Range(0, 1);
    declare.Add<cPropertyFloat>("Volume", &C::GetVolume, &C::SetVolume).Range(0, 1);
    declare.Add<cPropertyBool>("IgnorePause", &C::IgnorePause);
    declare.Add<cPropertyBool>("FilterEnabled", &C::FilterEnabled);
    declare.Add<cPropertyFloat>("DuckingVolume", &C::GetDuckingVolume, &C::SetDuckingVolume);
    declare.Add<cPropertyFloat>("DuckingVolumeModifier", &C::GetDuckingVolumeModifier, &C::SetDuckingVolumeModifier)
        .Range(0, 1);
    declare.Add<cPropertyFloat>("Cutoff", &C::Cutoff);
    declare.Add<cPropertyFloat>("Resonance", &C::Resonance);
    declare.Add<cPropertyString>("ParentChannelGroupName", &C::ParentChannelGroupName);
}

void cSoundSystemChannelGroup::SetName(const cString& name)
{
    if (cSoundSystem* system = cSoundSystem::Instance())
        system->ReleaseChannelGroup(this);
    cNamedObject::SetName(name);
}

float cSoundSystemChannelGroup::EffectiveVolume() const
{
    // Worked example: Volume 0.5 and DefaultVolume 0.8 give 0.4. With DuckingVolume 0.25 and
    // modifier 1, the factor is (0.25 - 1) x 1 + 1 = 0.25, giving 0.1; a modifier of 0.5 gives a
    // factor of 0.625 and a volume of 0.25. A modifier of exactly 0, or the default -1, leaves
    // 0.4.
    float volume = m_volume * m_defaultVolume;
    if (m_duckingVolumeModifier > 0.0f)
        volume *= (m_duckingVolume - 1.0f) * m_duckingVolumeModifier + 1.0f;
    return volume;
}

namespace {

void ApplyVolume(cSoundSystemChannelGroup* group)
{
    if (cSoundSystem* system = cSoundSystem::Instance())
        system->ApplyChannelGroupVolume(group);
}

// Takes the sound system's apply method by member pointer, so the three sound-group setters share
// one null check on the instance.
void ApplySoundGroup(cSoundSystemSoundGroup* group, void (cSoundSystem::*apply)(cSoundSystemSoundGroup*))
{
    if (cSoundSystem* system = cSoundSystem::Instance())
        (system->*apply)(group);
}

}  // namespace

void cSoundSystemChannelGroup::SetDefaultVolume(float volume)
{
    m_defaultVolume = volume;
    ApplyVolume(this);
}

void cSoundSystemChannelGroup::SetVolume(float volume)
{
    m_volume = volume;
    ApplyVolume(this);
}

void cSoundSystemChannelGroup::SetDuckingVolume(float volume)
{
    m_duckingVolume = volume;
    ApplyVolume(this);
}

void cSoundSystemChannelGroup::SetDuckingVolumeModifier(float modifier)
{
    m_duckingVolumeModifier = modifier;
    ApplyVolume(this);
}

void cSoundSystemSoundGroup::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystemSoundGroup;
    cPropertyDeclaration declare(record.Properties());
    // The enum property shows the names that ecMaxAudibleBehaviour fills, looked up by that class
    // name.
    declare.Add<cPropertyEnum>("MaxAudibleBehaviour", &C::GetMaxAudibleBehaviour, &C::SetMaxAudibleBehaviour)
        .Attribute<cAttributeEnumItemByName>("ecMaxAudibleBehaviour");
    declare.Add<cPropertyInt>("MaxAudibleSounds", &C::GetMaxAudibleSounds, &C::SetMaxAudibleSounds);
    declare.Add<cPropertyFloat>("MuteFadeSpeed", &C::GetMuteFadeSpeed, &C::SetMuteFadeSpeed);
}

void cSoundSystemSoundGroup::SetName(const cString& name)
{
    if (cSoundSystem* system = cSoundSystem::Instance())
        system->ReleaseSoundGroup(this);
    cNamedObject::SetName(name);
}

void cSoundSystemSoundGroup::SetMaxAudibleBehaviour(int32_t behaviour)
{
    m_maxAudibleBehaviour = behaviour;
    ApplySoundGroup(this, &cSoundSystem::ApplySoundGroupMaxAudibleBehaviour);
}

void cSoundSystemSoundGroup::SetMaxAudibleSounds(int32_t count)
{
    m_maxAudibleSounds = count;
    ApplySoundGroup(this, &cSoundSystem::ApplySoundGroupMaxAudible);
}

void cSoundSystemSoundGroup::SetMuteFadeSpeed(float seconds)
{
    m_muteFadeSpeed = seconds;
    ApplySoundGroup(this, &cSoundSystem::ApplySoundGroupMuteFadeSpeed);
}
