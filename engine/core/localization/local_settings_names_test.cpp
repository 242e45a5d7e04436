// The local settings' language and platform keys name their values through enumerations that
// live here and in the resources, above the settings: resolved when the registry is finalised.

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/languages.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/serialization/object_loader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Converts to UTF-8 so the results compare with plain std::string expectations.
std::string Narrow(const cStringW& text)
{
    cString narrow;
    text.ToUTF8(narrow);
    return std::string(narrow.CStr());
}

// A settings file in the text object form, the two keys given as `language` and `platform`.
std::string SettingsFile(const std::string& language, const std::string& platform)
{
    // The desc part declares cLocalSettings and its two keys so the loader can match them. The two
    // values go unescaped into the v attributes, so a case's text must not contain a double quote.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties><Enum v="10"/></properties>
    <classes><cLocalSettings v="100"><ForcedLanguage v="10"/><LocalizationForcedPlatform v="10"/></cLocalSettings></classes>
  </desc>
  <cLocalSettings><ForcedLanguage v=")" +
           language + R"("/><LocalizationForcedPlatform v=")" + platform + R"("/></cLocalSettings>
</file>
)";
}

class LocalSettingsNames : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Dereferences FindProperty's result unchecked, so `key` must be a property of cLocalSettings.
    const cProperty& Record(const char* key) { return *cLocalSettings::Class()->Properties().FindProperty(key); }
};

TEST_F(LocalSettingsNames, KeysCarryTheirEnumerations)
{
    struct Case {
        const char* key;
        const cClassRecord* enumeration;
    };
    // ForcedLanguage names its values through ecLanguages. LocalizationForcedPlatform names its
    // values through ecPlatform from the resources, and finalising the registry in SetUpTestSuite
    // resolves both.
    const Case cases[] = {{"ForcedLanguage", ecLanguages::Class()},
                          {"LocalizationForcedPlatform", ecPlatform::Class()}};
    for (const Case& c : cases) {
        const auto* names = Record(c.key).Attributes().FindAs<cAttributeEnumItemByName>(kPropAttrEnumItem);
        ASSERT_NE(names, nullptr) << c.key;
        ASSERT_NE(names->Resolved(), nullptr) << c.key;
        EXPECT_EQ(names->Resolved()->GetClass(), c.enumeration) << c.key;
    }
}

TEST_F(LocalSettingsNames, SettingsFileGivesTheKeysByItemNameAndTheyDisplayByItemName)
{
    struct Case {
        const char* language;
        const char* platform;
        int32_t languageValue;
        int32_t platformValue;
        const char* languageShown;
        const char* platformShown;
        const char* why;
    };
    // An item name is stored as its index. A numeric text is stored as that number, even one with
    // no item, such as 9 or -1. An unknown name is stored as 0. Display gives the item name where
    // one exists, and the number otherwise.
    const Case cases[] = {
        {"French", "PC", 2, 1, "French", "PC", "item names"},
        {"Platform default!", "Undefined!", 0, 0, "Platform default!", "Undefined!", "the first items"},
        {"4", "3", 4, 3, "Italian", "PS3", "numbers stay numbers"},
        {"Klingon", "Wii", 0, 0, "Platform default!", "Undefined!", "unknown names read as 0"},
        {"9", "-1", 9, -1, "9", "-1", "values without a name show as numbers"},
    };
    for (const Case& c : cases) {
        cLocalSettings settings;
        const std::string file = SettingsFile(c.language, c.platform);
        cFixMemoryStream stream(file.data(), file.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        cObjectLoader loader;
        ASSERT_EQ(loader.LoadFromStream(0, stream, &settings), &settings) << c.why;
        EXPECT_FALSE(loader.HasError()) << c.why;
        EXPECT_EQ(settings.ForcedLanguage, c.languageValue) << c.why;
        EXPECT_EQ(settings.LocalizationForcedPlatform, c.platformValue) << c.why;
        EXPECT_EQ(Narrow(Record("ForcedLanguage").ToDisplayString(&settings, -1)), c.languageShown) << c.why;
        EXPECT_EQ(Narrow(Record("LocalizationForcedPlatform").ToDisplayString(&settings, -1)), c.platformShown)
            << c.why;
        // Only the display form uses names. ToString gives the stored number, so 2 for "French".
        EXPECT_EQ(Narrow(Record("ForcedLanguage").ToString(&settings, -1)), std::to_string(c.languageValue))
            << c.why << ": the text form stays the number";
    }
}

}  // namespace
