/*
 * Declares the editable properties of the sound interface objects and gives the base behaviour
 * that the back end overrides. By default, fades do not advance, and there is one listener with no
 * placement.
 */
#include "engine/sound/sound_objects.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/sound/live_global_ref.h"
#include "engine/sound/sound_resource_core.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundSystemSample);
BRISOLT_REGISTER_CLASS(cSoundSystemSoundSampleItem);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundSystemSoundBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundSystemSound);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cUserStreamSound);
BRISOLT_REGISTER_CLASS(cSoundSystemListener);
BRISOLT_REGISTER_CLASS(cSoundSystemReverb);

void cSoundSystemSoundSampleItem::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystemSoundSampleItem;
    cPropertyDeclaration declare(record.Properties());
    // The reference is limited to cSoundResourceCore classes, the type that GetResource returns.
    declare.Add<cPropertyGPtr>("SampleResource", &C::SampleResource)
        .Attribute<cAttributeClass>("cSoundResourceCore", kPropAttrReferencedClass);
    declare.Add<cPropertyFloat>("Weight", &C::Weight);
}

cSoundResourceCore* cSoundSystemSoundSampleItem::GetResource() const
{
    return LiveGlobal<cSoundResourceCore>(SampleResource);
}

void cSoundSystemSoundSampleItem::SetResource(cSoundResourceCore* resource)
{
    SetGlobal(SampleResource, resource);
}

void cSoundSystemSoundBase::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystemSoundBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Name", &C::Name);
    declare.Add<cPropertyMPtrArray>("SoundSystemSampleItems", &C::SoundSystemSampleItems)
        .Attribute<cAttributeClass>("cSoundSystemSoundSampleItem", kPropAttrReferencedClass);
    declare.Add<cPropertyFloat>("MaxLength", &C::MaxLength);
}

void cSoundSystemSound::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystemSound;
    cPropertyDeclaration declare(record.Properties());
    // Only these fields are declared. The channel state from ChosenItem down to InputFading is
    // runtime only and not among the declared properties.
    declare.Add<cPropertyString>("Name", &C::Name);
    declare.Add<cPropertyMPtrArray>("SoundSystemSampleItems", &C::SoundSystemSampleItems)
        .Attribute<cAttributeClass>("cSoundSystemSoundSampleItem", kPropAttrReferencedClass);
    declare.Add<cPropertyFloat>("Probability", &C::Probability);
    declare.Add<cPropertyBool>("Looped", &C::Looped);
    declare.Add<cPropertyBool>("Paused", &C::Paused);
    declare.Add<cPropertyFloat>("Length", &C::Length);
    declare.Add<cPropertyFloat3>("Position", &C::Position);
    declare.Add<cPropertyFloat3>("Velocity", &C::Velocity);
    declare.Add<cPropertyFloat2>("DistanceMinMax", &C::DistanceMinMax);
    declare.Add<cPropertyBool>("Unique", &C::Unique);
    declare.Add<cPropertyBool>("Playing", &C::Playing);
}

// Empty here: the base sound never advances its fades, and only a back-end override moves them.
void cSoundSystemSound::AdvanceFades(float)
{
}

void cSoundSystemSound::ResetInputMix()
{
    // Snaps each of the six levels to its target and zeroes its rate, so any fade in progress ends
    // at its end value at once.
    for (int32_t i = 0; i < kInputChannels; ++i) {
        InputLevels[i] = InputTargets[i];
        InputRates[i] = 0.0f;
    }
    // Clearing every bit of the mask keeps it in step with the zeroed rates.
    InputFading = 0;
}

int32_t cSoundSystemListener::GetListenerCount()
{
    // Always reports one listener, and GetListener reports it as unplaced, so a caller using these
    // defaults gets no placement.
    return 1;
}

bool cSoundSystemListener::GetListener(int32_t, mat4x3&, float3&)
{
    return false;
}
