/*
 * Checks the unlock table's mapping between names and indices, and checks cUnlockManager inside
 * the campaign test world. The manager reaches that world's save data through its current profile.
 * The tests read results through the manager's queries, its race-unlock list, and the save's state
 * words directly.
 */
#include "game/frontend/unlock_manager.h"

#include "game/frontend/campaign_test_support.h"
#include "game/frontend/unlock_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UnlockManagerTest : public ::testing::Test {
protected:
    // Class records must be finalised once before the world's objects are made.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    std::vector<std::string> RaceUnlockNames() const
    {
        std::vector<std::string> names;
        // Turning indices into names keeps the expected lists readable and in grant order.
        for (int32_t index : world.unlocks.CurrentRaceUnlocks())
            names.emplace_back(unlock::Name(index));
        return names;
    }

    campaign_test::World world;
};

TEST(UnlockTable, NamesAndIndicesFollowTheTable)
{
    const struct {
        int32_t index;
        const char* name;
    } cases[] = {{0, "TimeTrial"},          {1, "Elimination"},     {7, "Class2"},
                 {25, "Skin1"},             {32, "Longbeach"},      {41, "Dummy1"},
                 {42, "BahrainReverse"},    {53, "BahrainShort"},   {66, "BelgiumShortcuts"},
                 {75, "TutorialGeneralSeen"}, {78, "CarreerFinished"}};
    for (const auto& c : cases) {
        EXPECT_EQ(unlock::Name(c.index), c.name) << c.index;
        EXPECT_EQ(unlock::IndexOf(c.name), c.index) << c.name;
    }
    EXPECT_EQ(unlock::IndexOf("Bahrain"), -1) << "level 0 has no track entry";
    EXPECT_EQ(unlock::IndexOf("belgium"), -1) << "names match case-sensitively";
    EXPECT_EQ(unlock::Name(79), "");
    EXPECT_EQ(unlock::Name(-1), "");
}

TEST_F(UnlockManagerTest, RaceContentUnlocksTrackAndLayoutsInOrder)
{
    const struct {
        int32_t level;
        int32_t mode;
        bool reverse;
        bool shortLayout;
        bool shortcuts;
        std::vector<std::string> unlocked;
    } cases[] = {
        {2, 0, true, false, true, {"Belgium", "BelgiumReverse", "BelgiumShortcuts"}},
        {0, 0, false, false, false, {}},
        {0, 1, false, false, false, {"Elimination"}},
        {0, 2, false, false, false, {}},
        {5, 1, false, true, false, {"Elimination", "Japan", "JapanShort"}},
    };
    for (const auto& c : cases) {
        // Both the save's states and the race list are reset, so each case sees only its own
        // grants; the emptied table grows back when State next reaches it.
        world.Save().PlayerUnlockState.Unlocks.Clear();
        world.unlocks.ClearCurrentRaceUnlocks();
        // Grants come out in UnlockRaceContent's order: level 5 in mode 1 lists Elimination, then
        // Japan, then JapanShort.
        world.unlocks.UnlockRaceContent(c.level, c.mode, c.reverse, c.shortLayout, c.shortcuts);
        EXPECT_EQ(RaceUnlockNames(), c.unlocked) << "level " << c.level << " mode " << c.mode;
        // None of these grants touches item 0, so TimeTrial stays locked in every case.
        EXPECT_FALSE(world.unlocks.IsUnlocked(unlock::IndexOf("TimeTrial")));
    }
}

TEST_F(UnlockManagerTest, ANewUnlockIsSeenOnceClearedAndNeverListedTwice)
{
    const int32_t skin = unlock::IndexOf("Skin3");
    world.unlocks.Unlock(skin);
    EXPECT_TRUE(world.unlocks.IsUnlocked(skin));
    EXPECT_TRUE(world.unlocks.IsNewUnlock(skin));
    // The grant alone arms the profile's deferred save.
    EXPECT_TRUE(world.profiles.Profile(0)->IsSavePending());
    world.unlocks.ClearNewUnlock(skin);
    EXPECT_TRUE(world.unlocks.IsUnlocked(skin));
    EXPECT_FALSE(world.unlocks.IsNewUnlock(skin));
    EXPECT_EQ(world.Save().PlayerUnlockState.Unlocks[skin], cUnlockManager::kSeen);
    // The item is seen, not locked, so this grant changes nothing: the list keeps its single entry
    // and the state stays seen.
    world.unlocks.Unlock(skin);
    EXPECT_EQ(world.unlocks.CurrentRaceUnlocks().size(), 1u) << "granting twice lists it once";
    EXPECT_FALSE(world.unlocks.IsNewUnlock(skin));
}

TEST_F(UnlockManagerTest, TutorialMarksAndTheCareerMarkAreNeverRaceUnlocks)
{
    // Every index from the first unlisted one to the end is granted; each becomes new, but none is
    // listed.
    for (int32_t index = unlock::kFirstUnlisted; index < unlock::kCount; ++index) {
        world.unlocks.Unlock(index);
        EXPECT_TRUE(world.unlocks.IsNewUnlock(index)) << index;
    }
    EXPECT_TRUE(world.unlocks.CurrentRaceUnlocks().empty());
}

TEST_F(UnlockManagerTest, OutsideTheTableOrWithoutAProfileNothingAnswersOrChanges)
{
    // Negative, just past the end and far past the end all reach State's range check.
    for (int32_t index : {-1, 79, 1000}) {
        world.unlocks.Unlock(index);
        EXPECT_FALSE(world.unlocks.IsUnlocked(index)) << index;
    }
    EXPECT_TRUE(world.unlocks.CurrentRaceUnlocks().empty());
    // With no current profile State finds no save data, so the grant is dropped.
    world.profiles.SetCurrentProfile(-1);
    world.unlocks.Unlock(1);
    EXPECT_FALSE(world.unlocks.IsUnlocked(1));
    EXPECT_TRUE(world.unlocks.CurrentRaceUnlocks().empty());
    // world.Save() still reaches the data the grant would have changed, which stays locked.
    EXPECT_EQ(world.Save().PlayerUnlockState.Unlocks[1], cUnlockManager::kLocked);
}

TEST_F(UnlockManagerTest, AShortSavedStateGrowsToEveryItemKeepingItsValues)
{
    cArray<uint32_t>& states = world.Save().PlayerUnlockState.Unlocks;
    states.Clear();
    // A saved table of one word: granting the last item must grow it to kItems and keep word 0's
    // seen state.
    states.PushBack(cUnlockManager::kSeen);
    world.unlocks.Unlock(78);
    EXPECT_EQ(states.Count(), cPlayerUnlockState::kItems);
    EXPECT_EQ(states[0], cUnlockManager::kSeen);
    EXPECT_EQ(states[78], cUnlockManager::kNew);
}

}  // namespace
