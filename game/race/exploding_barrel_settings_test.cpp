/*
 * Checks the reflected declaration of ExplodingBarrelSettings, its defaults, the parsing of values
 * from text, and the switch between the instance in use and the built-in one. The first two tests
 * finalize the class registry's hierarchy before querying class records; the third works on plain
 * objects.
 */
#include "game/race/exploding_barrel_settings.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Turns a vector into an array so EXPECT_EQ can compare and print all three components.
std::array<float, 3> Components(const float3& v)
{
    return {v.x, v.y, v.z};
}

TEST(ExplodingBarrelSettingsTest, TheClassDeclaresTheTenTuningValuesInOrderWithTheirHelpTexts)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cClassRecord* record = cClassRegistry::Global().FindClass("ExplodingBarrelSettings");
    ASSERT_EQ(record, ExplodingBarrelSettings::Class());
    EXPECT_EQ(record->Parent(), cObject::Class());
    struct Row {
        const char* name;
        bool numeric;       // the six floats carry flag 0x2000; the vectors and the bool do not
        const char* help;
    } rows[] = {
        {"constantForce", false, "Linear Kernal constant force vector."},
        {"noise", false, "Linear Kernel Noise vector (default to 0,0,0)"},
        {"velocityTarget", false, "Linear Kernel velocity Target"},
        {"triggerForceThreshold", true, "The Force it takes to trigger an Barrel explosion"},
        {"fuseTimeSeconds", true, "The Time it takes after being triggered for the Barrel to explode"},
        {"blastRadius", true, "The maximum Radius of the explosion"},
        {"explosionScaler", true, "The Rate at which the explosion forcefiled is expanded towards the blast radius"},
        {"negativeSphereRadiusDelta", true,
         "This Sets the delta of the negative explosion sphere, using 0 means the sphere will not be created."},
        {"showDebugGraphic", false,
         "Set to true to render a debug graphical representaiton of the forcefield in game. Should be false in final "
         "game!"},
        {"damage", true, "Car damage factor."},
    };
    const cPropertyList& declared = record->Properties().Declared();
    // The count is checked first so the loop never indexes rows past its end.
    ASSERT_EQ(declared.Count(), static_cast<int32_t>(std::size(rows)));
    for (int32_t i = 0; i < declared.Count(); ++i) {
        const cProperty* property = declared[i];
        EXPECT_STREQ(property->Name().CStr(), rows[i].name);
        EXPECT_EQ((property->Flags() & kPropertyNumeric) != 0, rows[i].numeric) << rows[i].name;
        // The help text is an attribute of the property. A missing one stops the test before a
        // null is read.
        const auto* help = static_cast<const cAttributeString*>(property->Attributes().Find(kPropAttrHelp));
        ASSERT_NE(help, nullptr) << rows[i].name;
        EXPECT_STREQ(help->Value().CStr(), rows[i].help);
    }
}

TEST(ExplodingBarrelSettingsTest, ANewObjectHasTheDefaultsAndTakesValuesInTheirTextForm)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* settings = static_cast<ExplodingBarrelSettings*>(
        cClassRecord::CreateInstance(ExplodingBarrelSettings::Class(), 0));
    ASSERT_NE(settings, nullptr);
    // This AddRef pairs with the Release at the end of the test.
    settings->AddRef();
    EXPECT_EQ(Components(settings->constantForce), (std::array<float, 3>{450.0f, 850.0f, 450.0f}));
    EXPECT_EQ(Components(settings->noise), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Components(settings->velocityTarget), (std::array<float, 3>{450.0f, 850.0f, 450.0f}));
    EXPECT_EQ(settings->triggerForceThreshold, 0.0f);
    EXPECT_EQ(settings->fuseTimeSeconds, 1.0f);
    EXPECT_EQ(settings->blastRadius, 10.0f);
    EXPECT_EQ(settings->explosionScaler, 100.0f);
    EXPECT_EQ(settings->negativeSphereRadiusDelta, 0.0f);
    EXPECT_FALSE(settings->showDebugGraphic);
    EXPECT_EQ(settings->damage, 100.0f);

    const cClassPropertyTable& properties = ExplodingBarrelSettings::Class()->Properties();
    // The text forms are comma-separated components for a vector, a plain number for a float and
    // "1" for true.
    properties.FindProperty("noise")->FromString(settings, -1, cStringW(u"1, 2, 3"));
    properties.FindProperty("damage")->FromString(settings, -1, cStringW(u"40"));
    properties.FindProperty("showDebugGraphic")->FromString(settings, -1, cStringW(u"1"));
    EXPECT_EQ(Components(settings->noise), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(settings->damage, 40.0f);
    EXPECT_TRUE(settings->showDebugGraphic);
    settings->Release();
}

TEST(ExplodingBarrelSettingsTest, ReadersUseTheInstanceInUseElseTheBuiltInOne)
{
    // Taken while no instance is in use, so this is the built-in address that the later check
    // compares against.
    ExplodingBarrelSettings& builtIn = GetExplodingBarrelSettings();
    ExplodingBarrelSettings game;
    // Marked member-owned as the built-in instance is, since it lives on the stack.
    game.MarkMemberOwned();
    game.blastRadius = 25.0f;
    UseExplodingBarrelSettings(&game);
    EXPECT_EQ(&GetExplodingBarrelSettings(), &game);
    EXPECT_EQ(GetExplodingBarrelSettings().blastRadius, 25.0f);
    // Null brings back the built-in instance, so no pointer to the stack object is left after it
    // goes out of scope.
    UseExplodingBarrelSettings(nullptr);
    EXPECT_EQ(&GetExplodingBarrelSettings(), &builtIn);

    builtIn = game;     // values only
    EXPECT_EQ(builtIn.blastRadius, 25.0f);
    // Only tuning values were copied, so the built-in keeps its own count of -1.
    EXPECT_EQ(builtIn.RefCount(), -1);
    // Restores the defaults, so later readers of the built-in see a blast radius of 10 again.
    builtIn = ExplodingBarrelSettings();
    EXPECT_EQ(builtIn.blastRadius, 10.0f);
}

}  // namespace
