/*
 * Covers the declared property list and its defaults, the instance rule of Get, the class speed
 * factor, and the bot name draw. The draw is tested for pools larger than, equal to and smaller
 * than the seven places, and for repeatability under a seed.
 */
#include "game/app/car_global_parameters.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Converts a property's wide text to UTF-8 so it compares as a std::string.
std::string Text(const cStringW& text)
{
    cString utf8;
    text.ToUTF8(utf8);
    return utf8.Text();
}

std::vector<std::string> Picked(const cZNTCarGlobalParameters& parameters)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < parameters.PickedBotNames.Count(); ++i)
        names.emplace_back(parameters.PickedBotNames[i].Text());
    return names;
}

TEST(CarGlobalParameters, ANewServerHasTheDefaultsOfItsTwentyFivePropertiesInOrder)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    // Made through the registry by class name, so the constructor that sets the instance runs.
    cObject* made = cClassRecord::CreateInstance(cClassRegistry::Global().FindClass("cZNTCarGlobalParameters"), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&cZNTCarGlobalParameters::Get(), made) << "the newest server is the instance";
    // Expected texts in declaration order; two-component values print as "x, y". 0.6f and 4.6f are
    // not exact in binary, so they print as the nearest float to eight significant digits.
    const struct {
        const char* name;
        const char* text;
    } expected[] = {
        {"NitroCapacity", "100"},
        {"NitroStartUseThreshold", "25"},
        {"NitroReloadPitstopMultiplier", "16"},
        {"NitroReloadDelay", "2"},
        {"AICatchUpSpeedMul", "0.75, 1.25"},
        {"AICatchUpSteerMul", "0.75, 1.25"},
        {"AICatchUpRefreshDelay", "4, 8"},
        {"AICatchUpNodeDiffRange", "-16, 16"},
        {"AIStartModFront", "0"},
        {"AIStartModMiddle", "-0.125"},
        {"AIStartModBehind", "-0.25"},
        {"AIPreferPitstopHPRatio", "0.5"},
        {"AIPreferPitstopWeightMultiplier", "8"},
        {"AISpeedMulClass1", "1"},
        {"AISpeedMulClass2", "1"},
        {"AISpeedMulClass3", "1.25"},
        {"AISpeedMulClass4", "1.5"},
        {"WallContactDamping", "16"},
        {"WallContactDampingRestoreSpeed", "0.60000002"},
        {"AngularDampingMultiplier", "16"},
        {"GlobalSteeringMultiplier", "4.5999999"},
        {"WheelCleaningTime", "1"},
        {"WallContactSteeringMultiplier", "4"},
        {"WallContactSteeringMultiplierTime", "1"},
        {"BotNames", ""},
    };
    const cPropertyList& declared = made->GetClass()->Properties().Declared();
    ASSERT_EQ(declared.Count(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < declared.Count(); ++i) {
        EXPECT_STREQ(declared[i]->Name().Text(), expected[i].name);
        // BotNames is an array property, so only its name is compared here; its emptiness is
        // checked through the member below.
        if (!declared[i]->IsArray()) {
            EXPECT_EQ(Text(declared[i]->ToString(made, 0)), expected[i].text) << expected[i].name;
        }
    }
    const auto* parameters = static_cast<cZNTCarGlobalParameters*>(made);
    EXPECT_EQ(parameters->BotNames.Count(), 0);
    EXPECT_EQ(parameters->CurrentAISpeedMul, 1.0f);
    EXPECT_EQ(parameters->PickedBotNames.Count(), 0);
    made->Destroy();
    // After the only server is destroyed, Get falls back to the built-in defaults, whose nitro
    // capacity is 100.
    EXPECT_EQ(cZNTCarGlobalParameters::Get().NitroCapacity, 100.0f) << "built-in defaults without a server";
}

TEST(CarGlobalParameters, TheCarClassSelectsTheComputerSpeedFactor)
{
    cZNTCarGlobalParameters parameters;
    // Changing class 1's factor makes case 0 prove that the field is read rather than a default
    // returned.
    parameters.AISpeedMulClass1 = 0.9f;
    const struct {
        int32_t carClass;
        float factor;
    } cases[] = {{-1, 1.0f}, {0, 0.9f}, {1, 1.0f}, {2, 1.25f}, {3, 1.5f}, {4, 1.0f}};
    for (const auto& c : cases) {
        // Preset to a value no case expects, so every case proves that the call wrote the field.
        parameters.CurrentAISpeedMul = 7.0f;
        parameters.SetCurrentAISpeedMul(c.carClass);
        EXPECT_EQ(parameters.CurrentAISpeedMul, c.factor) << "class " << c.carClass;
    }
}

TEST(CarGlobalParameters, BotNamesAreDrawnDistinctWhileThePoolLastsThenTheFallbackName)
{
    const char* pool[] = {"Ada", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ida", "Jo"};
    const struct {
        int32_t poolSize;
        int32_t distinct;
    } cases[] = {{10, 7}, {7, 7}, {3, 3}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        cZNTCarGlobalParameters parameters;
        for (int32_t i = 0; i < c.poolSize; ++i)
            parameters.BotNames.PushBack(cString(pool[i]));
        // A stale entry that must be gone afterwards, proving that the draw clears the list before
        // filling it.
        parameters.PickedBotNames.PushBack(cString("left over"));
        cRandom random;
        random.Seed(1234);
        parameters.PickBotNames(random);
        const std::vector<std::string> picked = Picked(parameters);
        ASSERT_EQ(picked.size(), 7u) << c.poolSize << " names";
        // Only the first distinct places must come from the pool and differ from each other; the
        // remaining places must hold the fallback name.
        const std::set<std::string> fromPool(picked.begin(), picked.begin() + c.distinct);
        EXPECT_EQ(int32_t(fromPool.size()), c.distinct) << c.poolSize << " names: distinct";
        for (const std::string& name : fromPool)
            EXPECT_NE(std::find(pool, pool + c.poolSize, name), pool + c.poolSize) << name;
        for (size_t k = size_t(c.distinct); k < picked.size(); ++k)
            EXPECT_EQ(picked[k], cZNTCarGlobalParameters::kFallbackBotName) << c.poolSize << " names, place " << k;
    }
}

TEST(CarGlobalParameters, TheSameSeedDrawsTheSameNamesAndAnotherSeedMayNot)
{
    cZNTCarGlobalParameters parameters;
    for (const char* name : {"Ada", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ida", "Jo", "Kit", "Lu"})
        parameters.BotNames.PushBack(cString(name));
    std::vector<std::vector<std::string>> draws;
    // The same seed twice must give equal lists, and seed 6 is expected to give a different list
    // for this twelve-name pool.
    for (uint32_t seed : {5u, 5u, 6u}) {
        cRandom random;
        random.Seed(seed);
        parameters.PickBotNames(random);
        draws.push_back(Picked(parameters));
    }
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_NE(draws[0], draws[2]);
}

}  // namespace
