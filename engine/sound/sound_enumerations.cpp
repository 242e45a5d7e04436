/*
 * Fills the editor's choice lists for sound references. Each list's Fill hands one cSoundSystem
 * collection, by member pointer, and the text of its empty choice to a shared template. The
 * template reads the running sound system's collection at the time of the call. A list filled
 * before the sound system exists holds only the empty choice.
 */
#include "engine/sound/sound_enumerations.h"

#include "engine/core/object/named_object.h"
#include "engine/sound/reverb_preset.h"
#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_groups.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(ecSoundSystemChannelGroup);
BRISOLT_REGISTER_CLASS(ecSoundSystemSoundGroup);
BRISOLT_REGISTER_CLASS(ecReverbPreset);
BRISOLT_REGISTER_CLASS(ecCompressionQualityGroup);
BRISOLT_REGISTER_CLASS(ecSampleDefinition);
BRISOLT_REGISTER_CLASS(ecSampleVariationDefinition);

namespace {

// Clears the list first, so a repeated Fill rebuilds it rather than appending. Null slots in the
// collection are skipped, so list positions need not match array indices: a collection {A, null,
// B} gives the entries none, A, B.
template <typename T>
void FillFrom(cAttributeEnumObject& list, const char* none, cMPtrArray<T> cSoundSystem::*collection)
{
    list.Clear();
    cStringW text;
    cString(none).ToWide(text);
    list.AddEntry(nullptr, text);
    const cSoundSystem* system = cSoundSystem::Instance();
    if (system == nullptr)
        return;
    const cMPtrArray<T>& elements = system->*collection;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        if (T* element = elements[i]) {
            element->GetName().ToWide(text);
            list.AddEntry(element, text);
        }
    }
}

}  // namespace

void ecSoundSystemChannelGroup::Fill(cObject*)
{
    FillFrom(*this, "CHANNELGROUP NOT SELECTED", &cSoundSystem::ChannelGroups);
}

void ecSoundSystemSoundGroup::Fill(cObject*)
{
    FillFrom(*this, "SOUND GROUP NOT SELECTED", &cSoundSystem::SoundGroups);
}

void ecReverbPreset::Fill(cObject*)
{
    FillFrom(*this, "PRESET NOT SELECTED", &cSoundSystem::ReverbPresets);
}

void ecCompressionQualityGroup::Fill(cObject*)
{
    FillFrom(*this, "COMPRESSION QUALITY GROUP NOT SELECTED", &cSoundSystem::CompressionQualityGroups);
}

void ecSampleDefinition::Fill(cObject*)
{
    FillFrom(*this, "SAMPLE DEFINITION NOT SELECTED", &cSoundSystem::SampleDefinitions);
}

void ecSampleVariationDefinition::Fill(cObject*)
{
    FillFrom(*this, "SAMPLE VARIATION DEFINITION NOT SELECTED", &cSoundSystem::SampleVariationDefinitions);
}
