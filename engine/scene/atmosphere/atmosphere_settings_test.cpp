/*
 * Tests the atmosphere settings: their declared defaults, partial loads through the resource,
 * clamping on text reads, the reference setter rules, change notices and a binary save and load.
 * The fixture holds a global-object manager, a message server and one resource, declared in that
 * order, so the resource is destroyed first. Notices are counted in a static counter that SetUp
 * resets, so each test starts from zero.
 */
#include "engine/scene/atmosphere/atmosphere_settings.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/scene/atmosphere/atmosphere_resource.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class AtmosphereSettings : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        resource.MarkMemberOwned();
        s_notices = 0;
    }

    bool Load(const std::string& text)
    {
        cFixMemoryStream stream(text.data(), text.size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        return resource.Load(stream);
    }
    // An XML atmosphere file of one float property set to the text.
    static std::string FileSetting(const char* property, const char* value)
    {
        // The description declares the one property under cAtmosphereSettings, and the object then
        // sets it. The same property name goes into both places.
        return std::string(R"(<?xml version="1.0" encoding="utf-8"?><file><desc><properties><Float v="1"/></properties>)") +
               "<classes><cAtmosphereSettings v=\"100\"><" + property + " v=\"1\"/></cAtmosphereSettings></classes></desc>" +
               "<cAtmosphereSettings v=\"1\"><" + property + " v=\"" + value + "\"/></cAtmosphereSettings></file>";
    }
    // A static function so it can be passed to Subscribe. It only bumps the counter.
    static void Count(cObject*, const cMessage&) { ++s_notices; }
    static inline int s_notices = 0;

    cGlobalObjectManager globals;
    cMessageServer messages;
    cAtmosphereResource resource;
};

// Every property's text on a fresh settings object.
std::vector<std::pair<std::string, std::string>> Texts(const cAtmosphereSettings& settings)
{
    // Each property is converted with ToString at index 0 and then to UTF-8. The list keeps
    // declaration order, so two lists line up index by index.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const cProperty* property : settings.GetClass()->Properties().All()) {
        cString narrow;
        property->ToString(&settings, 0).ToUTF8(narrow);
        texts.emplace_back(std::string(property->Name().Text(), size_t(property->Name().Length())),
                           std::string(narrow.Text(), size_t(narrow.Length())));
    }
    return texts;
}

}  // namespace

TEST_F(AtmosphereSettings, AFreshObjectHasTheTableDefaults)
{
    cAtmosphereSettings settings;
    // 32 is the number of Add calls in DeclareProperties, so adding or removing a property changes
    // this count.
    EXPECT_EQ(settings.GetClass()->Properties().All().Count(), 32);
    EXPECT_EQ(settings.SunColor.x, 1.0f);
    EXPECT_EQ(settings.SunColor.y, 0.0f);
    EXPECT_EQ(settings.GetAmbientLightOcclusion(), 1.0f);
    EXPECT_EQ(settings.GetDiffuseLightOcclusion(), 0.2f);
    EXPECT_EQ(settings.GetWaterShadowPower(), 0.5f);
    EXPECT_EQ(settings.GetFogBounds().y, 700.0f);
    EXPECT_EQ(settings.GetSunPosition().z, 500.0f);
    EXPECT_EQ(settings.GetHdrWhite(), 1.3f);
    EXPECT_EQ(settings.GetBloomIntensity(), 3.0f);
    EXPECT_EQ(settings.GetFoliBackLight(), 0.1f);
    EXPECT_EQ(settings.GetHdrMin(), 0.2f);
    EXPECT_FALSE(settings.OceanEnabled);
    EXPECT_EQ(settings.OceanPresetName, cString("DefaultPreset"));
    EXPECT_EQ(settings.OceanDeepColor.w, 1.0f);
    EXPECT_EQ(settings.OceanDeepColor.x, 0.0f);
}

TEST_F(AtmosphereSettings, AFileSettingOneValueKeepsEveryOtherDefault)
{
    const cAtmosphereSettings fresh;
    ASSERT_TRUE(Load(FileSetting("HDR_White", "2.5")));
    ASSERT_NE(resource.Settings(), nullptr);
    EXPECT_EQ(resource.Settings()->GetHdrWhite(), 2.5f);
    auto loaded = Texts(*resource.Settings());
    auto defaults = Texts(fresh);
    ASSERT_EQ(loaded.size(), defaults.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        // Resource is skipped because the loaded object points at the resource while the fresh one
        // has no owner. HDR_White is the value the file set.
        if (loaded[i].first != "HDR_White" && loaded[i].first != "Resource") {
            EXPECT_EQ(loaded[i].second, defaults[i].second) << loaded[i].first;
        }
    }
}

TEST_F(AtmosphereSettings, ClampedValuesAreClampedWhenReadFromText)
{
    // Each Load replaces the resource's settings, so every check reads a new object holding only
    // the one value from its file.
    ASSERT_TRUE(Load(FileSetting("AmbientLight_Occlusion", "1.5")));
    EXPECT_EQ(resource.Settings()->GetAmbientLightOcclusion(), 1.0f);
    ASSERT_TRUE(Load(FileSetting("DiffuseLight_Occlusion", "-2")));
    EXPECT_EQ(resource.Settings()->GetDiffuseLightOcclusion(), 0.0f);
    ASSERT_TRUE(Load(FileSetting("WaterShadowPower", "0.25")));
    EXPECT_EQ(resource.Settings()->GetWaterShadowPower(), 0.25f);
    ASSERT_TRUE(Load(FileSetting("HDR_White", "40")));
    EXPECT_EQ(resource.Settings()->GetHdrWhite(), 40.0f) << "an editor range does not clamp";
}

TEST_F(AtmosphereSettings, ReflectionTexturesCanBeChangedButNotCleared)
{
    cAtmosphereSettings settings;
    cGlobalObject first, second;
    first.SetGlobalID(71);
    second.SetGlobalID(72);

    // Traces the no-clear rule: id 71 is stored, null keeps it, and the second object brings id
    // 72.
    settings.SetReflectionMap(&first);
    EXPECT_EQ(settings.ReflectionMapId(), 71u);
    settings.SetReflectionMap(nullptr);
    EXPECT_EQ(settings.GetReflectionMap(), &first) << "kept";
    settings.SetReflectionMap(&second);
    EXPECT_EQ(settings.GetReflectionMap(), &second);
    EXPECT_EQ(settings.ReflectionMapId(), 72u);
    settings.SetPlaneReflectionMap(&first);
    settings.SetPlaneReflectionMap(nullptr);
    EXPECT_EQ(settings.GetPlaneReflectionMap(), &first);
    settings.SetColorizeTexture(&first);
    settings.SetColorizeTexture(nullptr);
    EXPECT_EQ(settings.GetColorizeTexture(), &first);

    // The ocean normal and the model take null: the object is cleared and the id drops back to 0.
    settings.SetOceanNormal1(&first);
    EXPECT_EQ(settings.OceanNormal1Id(), 71u);
    settings.SetOceanNormal1(nullptr);
    EXPECT_EQ(settings.GetOceanNormal1(), nullptr) << "the ocean normals can be cleared";
    EXPECT_EQ(settings.OceanNormal1Id(), 0u);
    settings.SetModel(&second);
    settings.SetModel(nullptr);
    EXPECT_EQ(settings.GetModel(), nullptr);
}

TEST_F(AtmosphereSettings, SettersSendTheChangeNotice)
{
    cAtmosphereSettings settings;
    cObject listener;
    // The key and sender match what SendChangeNotice uses, so only notices from this settings
    // object are counted.
    messages.Subscribe(&listener, &Count, {cAtmosphereSettings::Class()->Index(), 0}, &settings);
    settings.SetHdrWhite(2);
    settings.SetFogBounds({1, 2});
    // Three setter calls give three notices. Passing null to SetOceanNormal2 still sends one.
    settings.SetOceanNormal2(nullptr);
    EXPECT_EQ(s_notices, 3);
    SetByText(settings, "FoliDiffuse", u"0.5");
    EXPECT_EQ(s_notices, 4) << "the property writes through its setter";
    SetByText(settings, "SunColor", u"0, 1, 0, 1");
    SetByText(settings, "OceanEnabled", u"1");
    EXPECT_EQ(s_notices, 4) << "values written directly send nothing";
    EXPECT_EQ(settings.SunColor.y, 1.0f);
}

TEST_F(AtmosphereSettings, SavedSettingsLoadBackThroughTheResource)
{
    cAtmosphereSettings saved;
    saved.SetHdrWhite(3.5f);
    saved.SetSunPosition({1, 2, 3});
    saved.OceanPresetName = cString("Storm");
    saved.OceanEnabled = true;
    // The bytes are read back with the binary-objects flag set on the stream.
    const std::vector<uint8_t> bytes = SavedBytes(&saved, 0);
    cFixMemoryStream stream(bytes.data(), bytes.size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader | StreamBinaryObjects));
    ASSERT_TRUE(resource.Load(stream));
    const cAtmosphereSettings* loaded = resource.Settings();
    EXPECT_EQ(loaded->GetHdrWhite(), 3.5f);
    EXPECT_EQ(loaded->GetSunPosition().y, 2.0f);
    EXPECT_EQ(loaded->OceanPresetName, cString("Storm"));
    EXPECT_TRUE(loaded->OceanEnabled);
    // BloomThreshold was never changed, so it comes back at its default of 2.
    EXPECT_EQ(loaded->GetBloomThreshold(), 2.0f);
    // Resource() is not taken from the saved bytes; it is the loading resource, set by
    // CreateDefault.
    EXPECT_EQ(loaded->Resource(), &resource);
}
