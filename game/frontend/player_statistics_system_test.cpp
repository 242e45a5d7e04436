/*
 * Tests PlayerStatisticsSystem against a real cProfileSystem_Win32, with a content system of three
 * tracks and a statistics system created for each test. AddProfile fills every saved star with its
 * slot index modulo 4, so a star that is read back shows which flat slot it came from. The cases
 * cover Load's filter on active, loaded profiles and the replacement done by a second Load. They
 * also cover HandOver's owner-name check, HandOver leaving stars past the content's tracks alone,
 * and the entry helpers together with ValueOrLast.
 */
#include "game/frontend/player_statistics_system.h"

#include "engine/online/profile_system.h"
#include "game/app/game_content_system.h"
#include "game/frontend/user_save_data.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kReady = cPlayerProfile::kLoaded | cPlayerProfile::kActive;

class PlayerStatisticsTest : public ::testing::Test {
protected:
    PlayerStatisticsTest()
    {
        profiles.MarkMemberOwned();
        // Three tracks, fewer than the 11 saved per class, so both the read limit and the
        // untouched slots past the tracks can be seen.
        GameContentSystem::Create(1)->Tracks = {"Bahrain", "Monaco", "Japan"};
        PlayerStatisticsSystem::Create(2);
    }
    ~PlayerStatisticsTest() override
    {
        // Both systems are deleted here because the constructor created them, and each test
        // creates them again.
        delete GameContentSystem::Instance();
        delete PlayerStatisticsSystem::Instance();
    }

    cPlayerProfile& AddProfile(int32_t userIndex, const char16_t* name, uint32_t flags = kReady)
    {
        auto* profile = new cPlayerProfile();
        profiles.AddProfile(profile);
        profile->userIndex = userIndex;
        profile->name = cStringW(name);
        profile->stateFlags = flags;
        ZNTUserSaveData* save = profile->GetOrCreate<ZNTUserSaveData>();
        for (int32_t i = 0; i < save->timeTrialStar.Count(); ++i)
            save->timeTrialStar[i] = uint32_t(i % 4);
        return *profile;
    }
    PlayerStatisticsSystem& System() { return *PlayerStatisticsSystem::Instance(); }
    ZNTUserSaveData& Save(int32_t index) { return *profiles.Profile(index)->Find<ZNTUserSaveData>(); }

    cProfileSystem_Win32 profiles;
};

TEST_F(PlayerStatisticsTest, LoadingReadsTheContentsTracksAndASecondLoadReplacesTheEntries)
{
    AddProfile(0, u"Ada");
    AddProfile(1, u"Bob", cPlayerProfile::kLoaded);     // not active
    Save(0).apexChampionshipChallengeReward = 3;
    Save(0).hostedGames = 6;
    System().Load();
    ASSERT_EQ(System().Entries.size(), 1u);
    const PlayerStatisticsEntry& entry = *System().FindEntry(0);
    EXPECT_EQ(entry.championshipChallengeRewards, (std::vector<uint32_t>{0, 0, 0, 3}));
    EXPECT_EQ(entry.hostedGames, 6u);
    ASSERT_EQ(entry.timeTrialStars[1].size(), 3u);
    // Class 1 starts at flat slot 11, so its three tracks read slots 11 to 13, which hold 3, 0 and
    // 1.
    EXPECT_EQ(entry.timeTrialStars[1], (std::vector<uint32_t>{11 % 4, 12 % 4, 13 % 4})) << "11 saved per class";
    EXPECT_TRUE(Save(0).ownerName == cStringW(u"Ada"));

    // Swapping which profile is ready shows that the second Load drops entry 0 instead of keeping
    // it beside entry 1.
    profiles.Profile(0)->stateFlags = 0;
    profiles.Profile(1)->stateFlags = kReady;
    System().Load();
    ASSERT_EQ(System().Entries.size(), 1u);
    EXPECT_NE(System().FindEntry(1), nullptr);
    EXPECT_EQ(System().FindEntry(0), nullptr) << "the profile no longer loaded lost its entry";
}

TEST_F(PlayerStatisticsTest, HandOverWritesTheContentsTracksForTheOwnerOnly)
{
    AddProfile(0, u"Ada");
    AddProfile(1, u"Bob");
    System().Load();
    for (PlayerStatisticsEntry& entry : System().Entries) {
        entry.timeTrialChallengeRewards[2] = 2;
        // With three tracks, only slots 0 to 2 of class 0 are written back; slot 3 keeps its
        // preset value 3 % 4.
        entry.timeTrialStars[0].assign(3, 1);
    }
    // Bob's save no longer carries his name, so HandOver skips him and slot 2 keeps its preset 2 %
    // 4.
    Save(1).ownerName = cStringW(u"Bobby");     // another owner
    System().HandOver();
    EXPECT_EQ(Save(0).proTechTimeTrialChallengeReward, 2u);
    EXPECT_EQ(Save(0).timeTrialStar[2], 1u);
    EXPECT_EQ(Save(0).timeTrialStar[3], 3u) << "saved values past the content's tracks stay";
    EXPECT_EQ(Save(1).proTechTimeTrialChallengeReward, 0u) << "not handed over";
    EXPECT_EQ(Save(1).timeTrialStar[2], 2u);
}

TEST_F(PlayerStatisticsTest, EntriesAreFoundSetAndShaped)
{
    PlayerStatisticsEntry entry;
    entry.hostedGames = 4;
    entry.timeTrialStars = {{1, 2}};
    System().SetEntry(entry, 7);
    // Setting the same user index twice overwrites the entry instead of appending a second one.
    System().SetEntry(entry, 7);
    ASSERT_EQ(System().Entries.size(), 1u);
    System().ShapeEntry(7, 3);
    const PlayerStatisticsEntry& shaped = *System().FindEntry(7);
    EXPECT_EQ(shaped.timeTrialStars.size(), 4u);
    // The two given stars are kept and grown to three, and resizing to four classes adds three
    // lists of three zeros.
    EXPECT_EQ(shaped.timeTrialStars[0], (std::vector<uint32_t>{1, 2, 0})) << "values kept, new places 0";
    EXPECT_EQ(shaped.timeTrialChallengeRewards.size(), 4u);
    System().Changed = false;
    // User index 8 has no entry, so ShapeEntry returns before it sets Changed.
    System().ShapeEntry(8, 3);
    EXPECT_FALSE(System().Changed) << "no entry: nothing";
    EXPECT_EQ(ValueOrLast({5, 6}, 9), 6u);
    // -1 becomes the largest uint32_t inside ValueOrLast, which is past the end, so the last value
    // is read.
    EXPECT_EQ(ValueOrLast({5, 6}, -1), 6u);
    EXPECT_EQ(ValueOrLast({}, 0), 0u);
}

}  // namespace
