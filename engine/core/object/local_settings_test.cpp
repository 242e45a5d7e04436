/*
 * Checks cLocalSettings through its named properties: every key's default and declaration order,
 * and how long the singleton lives. It also checks that writing SoundSystem_Muted goes through
 * SetSoundMuted and reaches the sound server only when one is set, and that EffectsDebugArrowScale
 * is clamped. Tests that look up properties call FinalizeHierarchy first.
 */
#include "engine/core/object/local_settings.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LocalSettings, KeysStartAtTheirBuiltInDefaults)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"LuaStackTrace", "5"},          {"StartInEditorMode", "1"},
        {"AssertStop", "1"},             {"AssertLog", "0"},
        {"MonitorFileChange", "1"},      {"SoundSystem_Muted", "0"},
        {"VoiceOver_Streaming", "1"},    {"DisableHDR", "0"},
        {"DebugWireDraw", "0"},          {"FullScreen", "0"},
        {"BuildShaderCache", "0"},       {"PerformaceMeterEnabled", "0"},
        {"LogSystemEnabled", "1"},       {"EnableEffectsInEditorMode", "0"},
        {"PS3MipHack", "0"},             {"PauseGameOnFocusLoss", "1"},
        {"EffectsDebugArrowScale", "1"}, {"ForcedLanguage", "0"},
        {"LocalizationForcedPlatform", "0"}, {"LocalizationErrorChecking", "0"},
        {"LocalizationEmptyKeyDisplaying", "1"},
    };
    cLocalSettings settings;
    const cClassPropertyTable& table = cLocalSettings::Class()->Properties();
    // The count must equal the case table, so a key added to or removed from DeclareProperties
    // fails here before the per-key checks.
    ASSERT_EQ(table.All().Count(), static_cast<int32_t>(std::size(cases))) << "every key, nothing else";
    for (int32_t i = 0; i < table.All().Count(); ++i) {
        const cProperty* property = table.All()[i];
        EXPECT_STREQ(property->Name().Text(), cases[i].key) << "declaration order";
        cString text;
        // The expected strings rely on bools printing as 1 or 0 and on the float 1.0 printing as
        // "1".
        property->ToString(&settings, 0).ToUTF8(text);
        EXPECT_STREQ(text.Text(), cases[i].expected) << cases[i].key;
    }
}

TEST(LocalSettings, SingletonLivesWithTheObject)
{
    // Relies on no cLocalSettings being alive when the test starts.
    EXPECT_EQ(cLocalSettings::Instance(), nullptr);
    {
        cLocalSettings settings;
        EXPECT_EQ(cLocalSettings::Instance(), &settings);
    }
    EXPECT_EQ(cLocalSettings::Instance(), nullptr);
}

// Records what the sound server's mute operation was asked.
int g_mutes = 0;
bool g_lastMute = false;
// Installed as g_soundSystemSetMuted; it counts calls and keeps the last argument.
void RecordMute(cSoundSystem*, bool muted)
{
    ++g_mutes;
    g_lastMute = muted;
}

TEST(LocalSettings, SoundMuteIsStoredAndPassedOnOnlyWhenASoundServerExists)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cLocalSettings settings;
    const cProperty* muted = cLocalSettings::Class()->Properties().FindProperty("SoundSystem_Muted");
    ASSERT_NE(muted, nullptr);
    g_soundSystemSetMuted = RecordMute;
    g_mutes = 0;

    // Writing the property ends in SetSoundMuted because the key is declared with accessors.
    muted->FromString(&settings, 0, cStringW(u"1"));
    EXPECT_TRUE(settings.IsSoundMuted()) << "a loaded value goes through SetSoundMuted";
    EXPECT_EQ(g_mutes, 0) << "no sound server yet: only the flag is stored";

    int fakeSystem = 0;
    // Any non-null pointer passes the check in SetSoundMuted; RecordMute never dereferences it.
    g_soundSystem = reinterpret_cast<cSoundSystem*>(&fakeSystem);
    settings.SetSoundMuted(false);
    // Both globals are reset right after use so later tests see no sound server.
    g_soundSystem = nullptr;
    g_soundSystemSetMuted = nullptr;
    EXPECT_FALSE(settings.IsSoundMuted());
    EXPECT_EQ(g_mutes, 1);
    EXPECT_FALSE(g_lastMute);
}

TEST(LocalSettings, ArrowScaleIsClampedToItsRange)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    struct Case {
        const char16_t* text;
        float expected;
    };
    // 0.001 is raised to the lower bound 0.01, 2.5 is kept, and 1000 is cut to the upper bound
    // 100.
    const Case cases[] = {{u"0.001", 0.01f}, {u"2.5", 2.5f}, {u"1000", 100.0f}};
    cLocalSettings settings;
    const cProperty* scale = cLocalSettings::Class()->Properties().FindProperty("EffectsDebugArrowScale");
    ASSERT_NE(scale, nullptr);
    for (const Case& c : cases) {
        scale->FromString(&settings, 0, cStringW(c.text));
        EXPECT_FLOAT_EQ(settings.EffectsDebugArrowScale, c.expected);
    }
}

}  // namespace
