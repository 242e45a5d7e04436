#include "game/app/ui_sounds.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UISoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    std::vector<int32_t> PlayCounts()
    {
        std::vector<int32_t> counts;
        for (int32_t i = 0; i < cUISounds::kSoundCount; ++i)
            counts.push_back(sounds.Sound(i).PlayCount());
        return counts;
    }

    cUISounds sounds;
};

TEST_F(UISoundsTest, PlayStartsTheSoundOfItsIndexAndNothingForTheSpareOrUnknownIndexes)
{
    for (int32_t index : {0, 9, 11, 10, 13, -1})
        sounds.Play(index);
    EXPECT_EQ(PlayCounts(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(&sounds.Sound(cUISounds::kBeepGoTimeTrial), &sounds.BeepGoTimeTrial);
}

TEST_F(UISoundsTest, CursorIsSilentWhileATestSoundPlays)
{
    sounds.Play(cUISounds::kCursor);
    EXPECT_EQ(sounds.Cursor.PlayCount(), 1);
    sounds.Play(cUISounds::kMusicTest);
    sounds.Play(cUISounds::kCursor);
    EXPECT_EQ(sounds.Cursor.PlayCount(), 1);
    sounds.Play(cUISounds::kAccept);
    EXPECT_EQ(sounds.Accept.PlayCount(), 1);
}

TEST_F(UISoundsTest, PropertiesAreDeclaredInTheirOrder)
{
    std::vector<std::string> names;
    for (const cProperty* property : cUISounds::Class()->Properties().Stored())
        names.emplace_back(property->Name().Text(), static_cast<size_t>(property->Name().Length()));
    EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Decline", "Back", "Cursor", "Beep", "BeepGo",
                                               "BeepGoTimeTrial", "Elimination", "EliminationStart",
                                               "PlayerRepaired", "SfxTest", "MusicTest"}));
}

}  // namespace
