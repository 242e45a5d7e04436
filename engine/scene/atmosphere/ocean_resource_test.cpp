/*
 * Tests for the ocean resource and for the ocean preset choices. The fixture's global object
 * manager lives for each test, and the resource manager stays null until a test makes one, so the
 * choices can be checked with no manager, with an empty one and after a presets file is added. A
 * presets file is built in memory: a preset container is saved as binary and read back into a
 * material preset resource.
 */
#include "engine/scene/atmosphere/ocean_resource.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/render/materials/material_preset_resource.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/presets/material_preset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The smallest object file that reads as one cOceanSettings object: a class description with no
// properties, then the object with no values.
constexpr const char* kOceanFile = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties></properties>
    <classes><cOceanSettings v="100"></cOceanSettings></classes>
  </desc>
  <cOceanSettings></cOceanSettings>
</file>
)";

class Ocean : public testing::Test {
protected:
    // The class hierarchy is finalised once for the suite, before any class or property lookup in
    // these tests.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The choices of OceanPresetName.
    static std::vector<std::u16string> Choices()
    {
        // Filled with a null owner, so the choices come from the loaded files alone and not from
        // any atmosphere.
        cEnumOceanPresets presets;
        presets.Fill(nullptr);
        std::vector<std::u16string> names;
        for (int32_t i = 0; i < presets.Names().Count(); ++i) {
            const cStringW& name = presets.Names()[i];
            EXPECT_EQ(presets.ValueTexts()[i], name) << "values and names are the same texts";
            names.emplace_back(name.Text(), size_t(name.Length()));
        }
        return names;
    }

    // Loads "common/render/materials/system/ocean.psts" holding presets of these names.
    void LoadPresetsFile(std::initializer_list<const char*> names)
    {
        cMaterialPresetContainer container;
        for (const char* name : names) {
            auto* preset = new cMaterialPreset();
            preset->SetName(name);
            container.AddPreset(preset);
        }
        cMemoryStream out;
        ASSERT_TRUE(out.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects));
        cObjectSaver saver;
        ASSERT_TRUE(saver.SaveBinary(&container, out));
        out.Close();
        auto* file = new cMaterialPresetResource();
        // The name has other letter case than the path the choices are read from; the test still
        // expects the choices to follow this file.
        file->SetName(cString("Common/Render/Materials/System/Ocean.psts"));
        // Reads back exactly the bytes just saved, with the same flags as the save.
        cFixMemoryStream in(out.GetBytes().GetData(), out.GetBytes().GetLength());
        ASSERT_TRUE(in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects));
        ASSERT_TRUE(file->Load(in));
        // Dereferences the manager, so a test must make it before loading a presets file.
        resources->AddResource(file);
    }

    cGlobalObjectManager globals;
    cResourceManager* resources = nullptr;
};

}  // namespace

TEST_F(Ocean, LoadGivesFreshSettings)
{
    cOceanResource resource;
    resource.MarkMemberOwned();
    cFixMemoryStream stream(kOceanFile, std::strlen(kOceanFile));
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    ASSERT_TRUE(resource.Load(stream));
    cOceanSettings* first = resource.Settings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resource.GetContent(), first);
    resource.Unload();
    EXPECT_EQ(resource.GetContent(), nullptr);

    cFixMemoryStream broken("<file><desc>", 12);
    ASSERT_TRUE(broken.Open(StreamRead | StreamNoHeader));
    // Load makes the fresh settings before reading, so the failed read still leaves a settings
    // object held.
    EXPECT_FALSE(resource.Load(broken));
    EXPECT_NE(resource.Settings(), nullptr) << "fresh settings are kept";
}

TEST_F(Ocean, PresetChoicesAreTheOceanPresetsFileOnceLoaded)
{
    EXPECT_EQ(Choices(), std::vector<std::u16string>{u"DefaultPreset"}) << "no resource manager";
    resources = new cResourceManager();
    EXPECT_EQ(Choices(), std::vector<std::u16string>{u"DefaultPreset"}) << "the file is not loaded";
    LoadPresetsFile({"Calm", "Storm"});
    // Once the file is added, its presets replace the default in file order, with nothing
    // appended.
    EXPECT_EQ(Choices(), (std::vector<std::u16string>{u"Calm", u"Storm"})) << "DefaultPreset is no longer offered";
    delete resources;
}

TEST_F(Ocean, TheAtmosphereOffersTheOceanPresetsForItsPresetName)
{
    const cProperty* name = cAtmosphereSettings::Class()->Properties().FindProperty("OceanPresetName");
    ASSERT_NE(name, nullptr);
    const auto* choices = static_cast<const cAttributeEnumItemByName*>(name->Attributes().Find(kPropAttrEnumItem));
    ASSERT_NE(choices, nullptr);
    ASSERT_NE(choices->Resolved(), nullptr);
    EXPECT_EQ(choices->Resolved()->GetClass(), cEnumOceanPresets::Class());
}
