/*
 * Declares the effect manager's stored properties: two transition times, weak references to its
 * current ducking and low-pass presets, and an embedded hit sound. The constructor marks that hit
 * sound as member-owned, to match how it is declared.
 */
#include "engine/sound/sound_system_effect_manager.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"

BRISOLT_REGISTER_CLASS(cSoundSystemEffectManager);

void cSoundSystemEffectManager::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystemEffectManager;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("AudioDuckingTime", &C::AudioDuckingTime);
    declare.Add<cPropertyFloat>("LowPassFilterTime", &C::LowPassFilterTime);
    // Weak references: the manager names presets held elsewhere without keeping them alive. The
    // attribute restricts each reference to its preset class.
    declare.Add<cPropertyWPtr>("CurrentAudioDuckingPreset", &C::CurrentAudioDuckingPreset)
        .Attribute<cAttributeClass>("cAudioDuckingPreset", kPropAttrReferencedClass);
    declare.Add<cPropertyWPtr>("CurrentLowPassFilterPreset", &C::CurrentLowPassFilterPreset)
        .Attribute<cAttributeClass>("cLowPassFilterPreset", kPropAttrReferencedClass);
    // HitSound is an embedded object rather than a pointer, so it is declared as a member object.
    declare.Add<cPropertyMObj>("HitSound", &C::HitSound).Flag(kPropAttrMemberObject);
}

cSoundSystemEffectManager::cSoundSystemEffectManager()
{
    // Matches the kPropAttrMemberObject flag declared for HitSound.
    HitSound.MarkMemberOwned();
}
