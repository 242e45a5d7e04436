/*
 * Tests the manager end to end against a cProfileSystem_Win32 and the player settings slots. A
 * test posts messages to the shared pending list, runs ProcessMessages, and reads the results from
 * a recording condition and from the award events the profile system reports to a listener. The
 * fixture swaps in its own player slots and restores the saved ones in TearDown. TearDown also
 * empties the shared list, because the list outlives each test.
 */
#include "game/app/achievement_manager.h"

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kKey = 7;
constexpr uint32_t kBit = 37;   // in the second word

// Writes down the player of every message it checks; earned by player 200 only.
class RecordingCondition : public AchievementCondition {
public:
    RecordingCondition() : AchievementCondition(kKey, kBit) {}
    bool Check(const std::shared_ptr<AchievementMessage>& message) const override
    {
        // Check is const, so the list is mutable; it records the playerId the manager wrote in,
        // not the one posted.
        checked.push_back(message->playerId);
        return message->playerId == 200;
    }
    mutable std::vector<uint32_t> checked;
};

PlayerSlot AchievementTestSlot(uint32_t playerKey, int32_t controller)
{
    PlayerSlot slot;
    slot.playerKey = playerKey;
    slot.controller = controller;
    return slot;
}

// Profiles: user 0 and user 1 may earn achievements, user 2 lacks a flag, user 3 has the bit
// already. Slots: player 100 on controller 0, player 200 on controller 1.
class AchievementManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profiles.AddCallback(&listener);
        players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        ASSERT_NE(players, nullptr);
        savedSlots = players->Slots;
        // Controllers 0 and 1 match the user indexes of the first two profiles, so profile 0 plays
        // as player 100 and profile 1 as player 200.
        players->Slots = {AchievementTestSlot(100, 0), AchievementTestSlot(200, 1)};
        AddProfile(0, AchievementManager::kAchievementFlags);
        AddProfile(1, AchievementManager::kAchievementFlags);
        AddProfile(2, 0x400);
        AddProfile(3, AchievementManager::kAchievementFlags)->MarkAchievement(kBit);
        // Both conditions share kKey, but FindCondition only ever returns the first, so the
        // fixture's own condition should stay unchecked.
        manager.Conditions = {std::make_shared<RecordingCondition>(), condition};
    }
    void TearDown() override
    {
        players->Slots = savedSlots;
        GetAchievementMessageQueue().clear();
    }

    cPlayerProfile* AddProfile(int32_t userIndex, uint32_t flags)
    {
        auto* profile = new cPlayerProfile();
        profile->userIndex = userIndex;
        profile->stateFlags = flags;
        EXPECT_TRUE(profiles.AddProfile(profile));
        return profile;
    }
    static void Post(uint32_t key, uint32_t playerId)
    {
        PostMessage(GetAchievementMessageQueue(), std::make_shared<AchievementMessage>(key, playerId));
    }
    uint32_t EventsPosted() const { return static_cast<uint32_t>(awards.size()); }

    // The achievement events the profile system sends: {profile, achievement}.
    class AwardListener : public cProfileSystemCallback {
    public:
        explicit AwardListener(std::vector<std::pair<int32_t, int32_t>>& awards) : m_awards(awards) { MarkMemberOwned(); }
        void OnProfileEvent(int32_t code, int32_t profile, const OnlineEventArgument* argument) override
        {
            if (code == cProfileSystem::kEventAchievementAwarded && argument != nullptr)
                m_awards.emplace_back(profile, argument->integer);
        }

    private:
        std::vector<std::pair<int32_t, int32_t>>& m_awards;
    };

    cProfileSystem_Win32 profiles;
    std::vector<std::pair<int32_t, int32_t>> awards;
    // Declared after awards, so the vector it refers to is already built when the listener is
    // constructed.
    AwardListener listener{awards};
    PlayerSettingsSystem* players = nullptr;
    std::vector<PlayerSlot> savedSlots;
    std::shared_ptr<RecordingCondition> condition = std::make_shared<RecordingCondition>();
    // Declared last, so it is destroyed first, and its destructor empties the pending list before
    // the other members go.
    AchievementManager manager;
};

TEST_F(AchievementManagerTest, AMessageForAnyPlayerIsCheckedOnceForEveryProfileThatMayEarnIt)
{
    const auto& first = std::static_pointer_cast<RecordingCondition>(manager.Conditions[0]);
    // Counted here so the award count is compared against whatever was recorded before this test
    // posted anything.
    const uint32_t events = EventsPosted();
    Post(kKey, 0);
    manager.ProcessMessages();
    // Profile 0 (player 100) is checked and fails, and profile 1 (player 200) passes. Profile 2 is
    // skipped for a missing flag and profile 3 for already owning the bit.
    EXPECT_EQ(first->checked, (std::vector<uint32_t>{100, 200})) << "the first condition of the key";
    EXPECT_TRUE(condition->checked.empty());
    EXPECT_TRUE(GetAchievementMessageQueue().empty());
    EXPECT_FALSE(profiles.Profile(0)->HasAchievement(kBit));
    EXPECT_TRUE(profiles.Profile(1)->HasAchievement(kBit));
    ASSERT_EQ(EventsPosted(), events + 1);
    EXPECT_EQ(awards.back(), std::make_pair(1, static_cast<int32_t>(kBit)));

    first->checked.clear();
    Post(kKey, 0);
    manager.ProcessMessages();
    // Profile 1 now owns bit 37, so only profile 0 is checked.
    EXPECT_EQ(first->checked, (std::vector<uint32_t>{100})) << "a profile with the achievement is not checked again";
}

TEST_F(AchievementManagerTest, AMessageNamingAPlayerIsCheckedOnlyForThatPlayersProfile)
{
    const auto& first = std::static_pointer_cast<RecordingCondition>(manager.Conditions[0]);
    Post(kKey, 100);
    manager.ProcessMessages();
    // Profile 1 maps to player 200, which does not match the named player 100, so it is skipped.
    EXPECT_EQ(first->checked, (std::vector<uint32_t>{100}));

    // A profile whose controller has no slot plays as the first slot's player.
    first->checked.clear();
    // No slot has controller 9, so FindPlayerSlot falls back to the first slot, player 100, and
    // the named message still matches.
    profiles.Profile(0)->userIndex = 9;
    Post(kKey, 100);
    manager.ProcessMessages();
    EXPECT_EQ(first->checked, (std::vector<uint32_t>{100}));
}

TEST_F(AchievementManagerTest, MessagesAreDroppedWhileDisabledOrWithoutACondition)
{
    const auto& first = std::static_pointer_cast<RecordingCondition>(manager.Conditions[0]);
    // Key 8 has no condition, so Check returns before touching any profile.
    Post(kKey + 1, 0);
    manager.ProcessMessages();
    manager.Enabled = 0;
    Post(kKey, 0);
    Post(kKey, 200);
    // Both messages are popped but never checked, which leaves the list empty.
    manager.ProcessMessages();
    EXPECT_TRUE(first->checked.empty());
    EXPECT_TRUE(GetAchievementMessageQueue().empty());
    EXPECT_FALSE(profiles.Profile(1)->HasAchievement(kBit));

    // With no slots, FindPlayerSlot returns null and every profile is skipped.
    players->Slots.clear();
    manager.Enabled = 1;
    Post(kKey, 0);
    manager.ProcessMessages();
    EXPECT_TRUE(first->checked.empty()) << "no player slots, no player to check";
}

}  // namespace
