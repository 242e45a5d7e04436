/*
 * Registers the three sample-setting classes and declares the properties that files and editors
 * read and write. cSampleDefinition also resolves its two weak group references to typed pointers,
 * returning null when the target is gone or belongs to another class. cCompressionQualityGroup's
 * constructor starts the quality array with one default entry per platform number.
 */
#include "engine/sound/sample_definitions.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/sound_enumerations.h"
#include "engine/sound/sound_groups.h"

BRISOLT_REGISTER_CLASS(cSampleDefinition);
BRISOLT_REGISTER_CLASS(cSampleVariationDefinition);
BRISOLT_REGISTER_CLASS(cCompressionQualityGroup);

void cSampleDefinition::DeclareProperties(cClassRecord& record)
{
    using C = cSampleDefinition;
    cPropertyDeclaration declare(record.Properties());
    // The quoted strings, not the member names, are the property names. So "3D" maps to Is3D, and
    // each "SPKRMIX_" name maps to a Speaker field.
    declare.Add<cPropertyBool>("3D", &C::Is3D);
    declare.Add<cPropertyBool>("UnCompress", &C::UnCompress);
    declare.Add<cPropertyFloat>("Volume", &C::Volume).Range(0, 1);
    declare.Add<cPropertyFloat2>("DistanceMinMax", &C::DistanceMinMax);
    declare.Add<cPropertyBool>("LinearVolumeModel", &C::LinearVolumeModel);
    declare.Add<cPropertyInt>("Priority", &C::Priority);
    declare.Add<cPropertyInt>("LoopCount", &C::LoopCount).Help("0 : NoLoop -1 : LoopForever 0< : LoopCount");
    // The attribute classes tie each weak pointer to channel or sound groups, but the pointer
    // itself can hold any cObject. That is why the getters check the class.
    declare.Add<cPropertyWPtr>("ChannelGroup", &C::ChannelGroup).Attribute<ecSoundSystemChannelGroup>();
    declare.Add<cPropertyWPtr>("SoundGroup", &C::SoundGroup).Attribute<ecSoundSystemSoundGroup>();
    declare.Add<cPropertyBool>("UseSPKRMIXParameters", &C::UseSPKRMIXParameters);
    declare.Add<cPropertyFloat>("SPKRMIX_FrontLeft", &C::SpeakerFrontLeft);
    declare.Add<cPropertyFloat>("SPKRMIX_FrontRight", &C::SpeakerFrontRight);
    declare.Add<cPropertyFloat>("SPKRMIX_Center", &C::SpeakerCenter);
    declare.Add<cPropertyFloat>("SPKRMIX_LFE", &C::SpeakerLFE);
    declare.Add<cPropertyFloat>("SPKRMIX_BackLeft", &C::SpeakerBackLeft);
    declare.Add<cPropertyFloat>("SPKRMIX_BackRight", &C::SpeakerBackRight);
    declare.Add<cPropertyFloat>("SPKRMIX_SideLeft", &C::SpeakerSideLeft);
    declare.Add<cPropertyFloat>("SPKRMIX_SideRight", &C::SpeakerSideRight);
    declare.Add<cPropertyFloat>("DopplerLevel", &C::DopplerLevel);
}

cSampleDefinition::cSampleDefinition()
{
    // Every new definition starts with this same name, so two fresh definitions share it until one
    // is renamed.
    SetName(cString("music"));
}

cSoundSystemChannelGroup* cSampleDefinition::GetChannelGroup() const
{
    // Get yields null once the target is gone, and IsA then rejects an object of any other class.
    // A mistyped reference therefore reads as no group rather than a bad cast.
    cObject* group = ChannelGroup.Get();
    return group != nullptr && group->IsA(cSoundSystemChannelGroup::Class()) ? static_cast<cSoundSystemChannelGroup*>(group)
                                                                             : nullptr;
}

cSoundSystemSoundGroup* cSampleDefinition::GetSoundGroup() const
{
    cObject* group = SoundGroup.Get();
    // Same resolution as GetChannelGroup, checked against the sound-group class instead.
    return group != nullptr && group->IsA(cSoundSystemSoundGroup::Class()) ? static_cast<cSoundSystemSoundGroup*>(group)
                                                                           : nullptr;
}

// The typed parameter limits this path to channel groups, unlike a value read through the
// property.
void cSampleDefinition::SetChannelGroup(cSoundSystemChannelGroup* group)
{
    ChannelGroup = group;
}

void cSampleDefinition::SetSoundGroup(cSoundSystemSoundGroup* group)
{
    SoundGroup = group;
}

void cSampleVariationDefinition::DeclareProperties(cClassRecord& record)
{
    using C = cSampleVariationDefinition;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("VariationFrequency", &C::VariationFrequency);
    declare.Add<cPropertyFloat>("VariationVolume", &C::VariationVolume);
    declare.Add<cPropertyFloat>("VariationPan", &C::VariationPan);
}

void cCompressionQualityGroup::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // One unsigned entry per platform, with Range 1 to 100 declared for the entries. The help
    // lists the platform order by index.
    declare.Add<cPropertyU32Array>("CompressionQuality", &cCompressionQualityGroup::CompressionQuality)
        .Range(1, 100)
        .Help("undefined,pc,x360,ps3");
}

cCompressionQualityGroup::cCompressionQualityGroup()
{
    // Pushes kPlatformCount entries of 60, so indices 0 (undefined) through 3 (ps3) each hold a
    // value before any file is read.
    for (int32_t i = 0; i < kPlatformCount; ++i)
        CompressionQuality.PushBack(kDefaultQuality);
}
