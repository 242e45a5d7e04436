/*
 * Registers cLocalSettings and declares each key as a named property, in the order the tests
 * check. It also keeps the single-instance pointer. The constructor makes the newest object the
 * instance, and the destructor clears the pointer only if it still names that object. The
 * sound-mute key is declared with a getter and a setter, so a loaded value passes through
 * SetSoundMuted. SetSoundMuted forwards the flag only when both the sound server and its mute
 * function are set.
 */
#include "engine/core/object/local_settings.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(cLocalSettings);

void cLocalSettings::DeclareProperties(cClassRecord& record)
{
    using C = cLocalSettings;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("LuaStackTrace", &C::LuaStackTrace);
    declare.Add<cPropertyBool>("StartInEditorMode", &C::StartInEditorMode);
    declare.Add<cPropertyBool>("AssertStop", &C::AssertStop);
    declare.Add<cPropertyBool>("AssertLog", &C::AssertLog);
    declare.Add<cPropertyBool>("MonitorFileChange", &C::MonitorFileChange)
        .Help("After setting it, application needs to be restarted.");
    // Declared with accessors instead of a member pointer, so reading and writing the key go
    // through IsSoundMuted and SetSoundMuted.
    declare.Add<cPropertyBool>("SoundSystem_Muted", &C::IsSoundMuted, &C::SetSoundMuted);
    declare.Add<cPropertyBool>("VoiceOver_Streaming", &C::VoiceOver_Streaming);
    declare.Add<cPropertyBool>("DisableHDR", &C::DisableHDR);
    declare.Add<cPropertyBool>("DebugWireDraw", &C::DebugWireDraw);
    declare.Add<cPropertyBool>("FullScreen", &C::FullScreen);
    declare.Add<cPropertyBool>("BuildShaderCache", &C::BuildShaderCache);
    declare.Add<cPropertyBool>("PerformaceMeterEnabled", &C::PerformaceMeterEnabled);
    declare.Add<cPropertyBool>("LogSystemEnabled", &C::LogSystemEnabled);
    declare.Add<cPropertyBool>("EnableEffectsInEditorMode", &C::EnableEffectsInEditorMode);
    declare.Add<cPropertyBool>("PS3MipHack", &C::PS3MipHack);
    declare.Add<cPropertyBool>("PauseGameOnFocusLoss", &C::PauseGameOnFocusLoss);
    // Values written through the property are clamped to this range; the tests show 1000 becoming
    // 100.
    declare.Add<cPropertyFloat>("EffectsDebugArrowScale", &C::EffectsDebugArrowScale)
        .Help("Scale of debug arrowheads")
        .Range(0.01, 100.0);
    // The enumerations live in the localization and resource libraries, above this one.
    declare.Add<cPropertyEnum>("ForcedLanguage", &C::ForcedLanguage)
        .Help("'Platform default' eseten a rendszertol keri le a nyelvi beallitast, mast csak debug celokra hasznalj")
        .Attribute<cAttributeEnumItemByName>("ecLanguages");
    declare.Add<cPropertyEnum>("LocalizationForcedPlatform", &C::LocalizationForcedPlatform)
        .Help("'Platform default' eseten az adott platform szerinti lokalizaciot hasznalja, egyebkent az itt "
              "beallitottat")
        .Attribute<cAttributeEnumItemByName>("ecPlatform");
    declare.Add<cPropertyBool>("LocalizationErrorChecking", &C::LocalizationErrorChecking);
    declare.Add<cPropertyBool>("LocalizationEmptyKeyDisplaying", &C::LocalizationEmptyKeyDisplaying);
}

cLocalSettings::cLocalSettings()
{
    // A second object built later replaces the first as the instance.
    s_instance = this;
}

cLocalSettings::~cLocalSettings()
{
    // The check keeps a newer object's registration when an older one is destroyed.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cLocalSettings::SetSoundMuted(bool muted)
{
    m_soundMuted = muted;
    // Both must be set; with either one null, only the flag is stored.
    if (g_soundSystem != nullptr && g_soundSystemSetMuted != nullptr) {
        g_soundSystemSetMuted(g_soundSystem, muted);
    }
}
