/*
 * Declares the reflected properties of the two player-profile settings components, each under its
 * field's name.
 */
#include "game/app/user_settings.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(cUserSettings);
BRISOLT_REGISTER_CLASS(cVideoUserSettings);

void cUserSettings::DeclareProperties(cClassRecord& record)
{
    using C = cUserSettings;
    cPropertyDeclaration declare(record.Properties());
    // Volumes are floats, gamma and the controller configuration are ints, and the two toggles are
    // bools; each declared property type matches its field's type.
    declare.Add<cPropertyFloat>("VolumeMaster", &C::VolumeMaster);
    declare.Add<cPropertyFloat>("VolumeMusic", &C::VolumeMusic);
    declare.Add<cPropertyFloat>("VolumeSFX", &C::VolumeSFX);
    declare.Add<cPropertyFloat>("VolumeVoiceOver", &C::VolumeVoiceOver);
    declare.Add<cPropertyInt>("Gamma", &C::Gamma);
    declare.Add<cPropertyBool>("InvertedPitch", &C::InvertedPitch);
    declare.Add<cPropertyBool>("VibrationEnabled", &C::VibrationEnabled);
    declare.Add<cPropertyInt>("ControllerConfig", &C::ControllerConfig);
}

void cVideoUserSettings::DeclareProperties(cClassRecord& record)
{
    using C = cVideoUserSettings;
    cPropertyDeclaration declare(record.Properties());
    // The four quality levels are unsigned and use the U32 property; resolution, brightness and
    // ratio are signed ints, so the -1 resolution value fits.
    declare.Add<cPropertyU32>("ShadowQuality", &C::ShadowQuality);
    declare.Add<cPropertyU32>("LodQuality", &C::LodQuality);
    declare.Add<cPropertyU32>("TextureQuality", &C::TextureQuality);
    declare.Add<cPropertyU32>("ParticleQuality", &C::ParticleQuality);
    declare.Add<cPropertyInt>("ResolutionWidth", &C::ResolutionWidth);
    declare.Add<cPropertyInt>("ResolutionHeight", &C::ResolutionHeight);
    declare.Add<cPropertyInt>("ScreenBrightness", &C::ScreenBrightness);
    declare.Add<cPropertyInt>("ScreenRatio", &C::ScreenRatio);
}
