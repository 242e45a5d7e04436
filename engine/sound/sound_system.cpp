/*
 * Holds the reflected sound configuration, meaning definitions, groups, presets, volumes, mute
 * state and listener, plus weak pointers to the sounds that are playing. The constructor creates
 * the member-owned listener and random generator and publishes the instance and a mute hook
 * through globals; the destructor withdraws them only if they still refer to this instance. Init
 * seeds the generator from the packed local time, and ChooseItem draws from it for weighted picks
 * among a sound's items. Sample extensions are chosen per platform, with entry 0 (".wav") as the
 * fallback.
 */
#include "engine/sound/sound_system.h"

#include "engine/core/app/elapsed_time.h"
#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/sound/mixing_presets.h"
#include "engine/sound/reverb_preset.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_groups.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundSystem);

namespace {

// Forwarder stored in g_soundSystemSetMuted so that callers holding the hook can reach SetMuted.
void SetMutedThroughServer(cSoundSystem* system, bool muted)
{
    system->SetMuted(muted);
}

}  // namespace

void cSoundSystem::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystem;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("ResourcePath", &C::ResourcePath);
    declare.Add<cPropertyMPtrArray>("SampleDefinitions", &C::SampleDefinitions)
        .Attribute<cAttributeClass>("cSampleDefinition", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("CompressionQualityGroups", &C::CompressionQualityGroups)
        .Attribute<cAttributeClass>("cCompressionQualityGroup", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("ChannelGroups", &C::ChannelGroups)
        .Attribute<cAttributeClass>("cSoundSystemChannelGroup", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("SoundGroups", &C::SoundGroups)
        .Attribute<cAttributeClass>("cSoundSystemSoundGroup", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("SampleVariationDefinitions", &C::SampleVariationDefinitions)
        .Attribute<cAttributeClass>("cSampleVariationDefinition", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("ReverbPresets", &C::ReverbPresets)
        .Attribute<cAttributeClass>("cReverbPreset", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("AudioDuckingPresets", &C::AudioDuckingPresets)
        .Attribute<cAttributeClass>("cAudioDuckingPreset", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("LowPassFilterPresets", &C::LowPassFilterPresets)
        .Attribute<cAttributeClass>("cLowPassFilterPreset", kPropAttrReferencedClass);
    declare.Add<cPropertyBool>("Muted", &C::Muted);
    declare.Add<cPropertyFloat>("MasterVolume", &C::MasterVolume);
    declare.Add<cPropertyFloat>("DefaultMasterVolume", &C::DefaultMasterVolume).Help("0-1");
    declare.Add<cPropertyMPtr>("Listener", &C::Listener);
}

cSoundSystem::cSoundSystem()
{
    ResourcePath.AssignLiteral("sound/");
    m_sampleExtensions[0].AssignLiteral(".wav");
    // Built through the class record, and marked member-owned only when creation succeeded.
    Listener = static_cast<cSoundSystemListener*>(cClassRecord::CreateInstance(cSoundSystemListener::Class(), 0));
    if (Listener != nullptr)
        Listener->MarkMemberOwned();
    m_random = new cRandom;
    if (m_random != nullptr)
        m_random->MarkMemberOwned();
    // The most recently constructed system replaces any published one.
    g_soundSystem = this;
    g_soundSystemSetMuted = &SetMutedThroughServer;
}

cSoundSystem::~cSoundSystem()
{
    // Only clears the globals when they still name this instance, so destroying an older system
    // leaves a newer one published.
    if (g_soundSystem == this) {
        g_soundSystem = nullptr;
        g_soundSystemSetMuted = nullptr;
    }
    if (m_random != nullptr)
        m_random->Destroy();
    m_playingSounds.Clear();
    LowPassFilterPresets.Clear();
    AudioDuckingPresets.Clear();
    ReverbPresets.Clear();
    SampleVariationDefinitions.Clear();
    SoundGroups.Clear();
    ChannelGroups.Clear();
    CompressionQualityGroups.Clear();
    SampleDefinitions.Clear();
    if (Listener != nullptr)
        Listener->Destroy();
}

void cSoundSystem::Init()
{
    cStubContent::Init();
    if (m_random != nullptr)
        m_random->Seed(static_cast<uint32_t>(GetPackedLocalTime()));
}

int32_t cSoundSystem::ChooseItem(cSoundSystemSound& sound)
{
    const int32_t count = sound.SoundSystemSampleItems.Count();
    // A single item is returned without drawing a number.
    if (count == 1)
        return 0;
    float remaining = 0.0f;
    if (sound.Probability > 0.0f && m_random != nullptr)
        remaining = static_cast<float>(m_random->Next() >> 1) * 0x1p-31f * sound.Probability;
    for (int32_t i = 0; i < count; ++i) {
        const cSoundSystemSoundSampleItem* item = sound.SoundSystemSampleItems[i];
        // Weights are subtracted until remaining drops to zero or below: with weights 2 and 2,
        // Probability 4 and a draw of 0.6, remaining goes 2.4, then 0.4, then -1.6, so index 1 is
        // picked.
        remaining -= item != nullptr ? item->Weight : 0.0f;
        if (remaining <= 0.0f)
            return i;
    }
    // Reached for an empty list, or when the weights sum to less than the drawn value.
    return -1;
}

cSoundSystemChannelGroup* cSoundSystem::FindChannelGroup(const cString& name) const
{
    for (int32_t i = 0; i < ChannelGroups.Count(); ++i) {
        cSoundSystemChannelGroup* group = ChannelGroups[i];
        if (group != nullptr && group->GetName() == name)
            return group;
    }
    return nullptr;
}

const cString& cSoundSystem::SampleExtension(int32_t platform) const
{
    // A platform out of range or with no extension set falls back to entry 0.
    if (platform < 0 || platform >= kPlatformCount || m_sampleExtensions[platform].IsEmpty())
        return m_sampleExtensions[0];
    return m_sampleExtensions[platform];
}

void cSoundSystem::AddPlayingSound(cSoundSystemSound* sound)
{
    m_playingSounds.PushBack(cWPtr(sound));
}

void cSoundSystem::RemovePlayingSoundAt(int32_t index)
{
    const int32_t last = m_playingSounds.Count() - 1;
    if (index < 0 || index > last)
        return;
    // Removal swaps the last entry into the gap, which takes constant time but does not keep
    // order.
    if (index != last)
        m_playingSounds[index] = m_playingSounds[last];
    m_playingSounds.PopBack();
}

void cSoundSystem::RemovePlayingSound(const cSoundSystemSound* sound)
{
    // Only the first matching entry is removed.
    for (int32_t i = 0; i < m_playingSounds.Count(); ++i) {
        if (m_playingSounds[i].Get() == sound) {
            RemovePlayingSoundAt(i);
            return;
        }
    }
}
