/*
 * Checks that the compile-time name ids equal the ids StringHash gives at run time for the same
 * names, as data files and scripts get them. Some rows also pin the id to a fixed checksum.
 * Further tests cover the empty name, letter case and grouped id arrays.
 */
#include "game/ui/base/game_input_names.h"
#include "game/ui/base/game_names.h"
#include "game/ui/base/race_page_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The id a data file or a script gets for the name: hashed at run time from a buffer of its own.
uint32_t IdOfData(const char* name)
{
    const std::string text(name);
    return StringHash(text);
}

TEST(GameNamesTest, TheEmptyNameIsTheNullId)
{
    // Both paths must give 0, since a checksum that starts at 0 and has no final inversion keeps
    // its start value when there are no bytes.
    EXPECT_EQ(StringHash(""), 0u);
    EXPECT_EQ(IdOfData(""), 0u);
}

TEST(GameNamesTest, ConstantsEqualTheIdsOfTheNamesInData)
{
    const struct {
        uint32_t constant;
        const char* name;
        uint32_t crc;   // reflected CRC-32, start 0, no final inversion; 0 where not pinned
    } cases[] = {
        {kGameStateId, "GameState", 0xB09A77C5u},
        {input_name::kPauseControl, "PAUSE_CONTROL", 0xAE772ACEu},
        {kPhysxForcefiledLinearKernelComponentTypeId, "PHYSX_FORCEFILED_LINEAR_KERNEL_COMPONENT_TYPE", 0x25BDE5C5u},
        {kUiSelectableAppearenceGroupId, "UiSelectableAppearenceGroup", 0x2B9CAEBBu},
        {kLogoStateId, "LogoState", 0},
        {kSyncAllPlayersReadyId, "SYNC_ALL_PLAYERS_READY", 0},
        {input_name::kButtonRb, "BUTTON_RB", 0},
        {kP3wrongWayBackgroundId, "P3wrongWayBackground", 0},
        {kTorvaneFontId, "TORVANE_FONT", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.constant, IdOfData(c.name)) << c.name;
        // A crc of 0 marks an unpinned row, which is checked only against the run-time hash.
        if (c.crc != 0) {
            // Pinning catches a change to StringHash itself, which would move the constant and the
            // run-time id together and still pass the check above.
            EXPECT_EQ(c.constant, c.crc) << c.name;
        }
    }
}

TEST(GameNamesTest, NamesThatDifferOnlyInLetterCaseHaveDifferentIds)
{
    EXPECT_NE(kGameStateId, IdOfData("gamestate"));
    EXPECT_NE(kGameStateId, IdOfData("GAMESTATE"));
    EXPECT_NE(kEmptyKindId, kEmptyId) << "\"Empty\" and \"EMPTY\"";
}

TEST(GameNamesTest, GroupedIdsKeepTheirOrder)
{
    EXPECT_EQ(kStatusMessageLineIds[0], IdOfData("statusMessageLine"));
    // The first entry's name carries no number while the third's carries 3.
    EXPECT_EQ(kStatusMessageLineIds[2], IdOfData("statusMessageLine3"));
    for (size_t i = 0; i < kAchievementTitleIds.size(); ++i) {
        for (size_t j = i + 1; j < kAchievementTitleIds.size(); ++j)
            EXPECT_NE(kAchievementTitleIds[i], kAchievementTitleIds[j]) << i << " " << j;
    }
}

}  // namespace
