/*
 * Checks that the bookkeeping posts achievement events by table position. A manager is created
 * with twelve conditions keyed 100 plus their position, so each posted key minus 100 is the
 * position that produced it. The pending queue is read and cleared after each call, so each
 * expectation sees only that call's events.
 */
#include "engine/platform/string_hash.h"
#include "game/app/achievement_manager.h"
#include "game/states/race_flow/race_bookkeeping.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class NeverEarned : public AchievementCondition {
public:
    explicit NeverEarned(uint32_t key) : AchievementCondition(key, 0) {}
    bool Check(const std::shared_ptr<AchievementMessage>&) const override { return false; }
};

// The keys of the pending achievement events, taken off the list.
std::vector<uint32_t> TakePendingKeys()
{
    std::vector<uint32_t> keys;
    for (const auto& message : GetAchievementMessageQueue()) {
        keys.push_back(message->conditionKey);
        EXPECT_EQ(message->playerId, 0u) << "any player";
    }
    GetAchievementMessageQueue().clear();
    return keys;
}

TEST(RaceBookkeeping, TheRaceAndItsResultsPostTheirAchievementsByTablePosition)
{
    // The bookkeeping reaches the manager only through Instance(), so the test needs that slot
    // free for the manager it creates.
    ASSERT_EQ(AchievementManager::Instance(), nullptr) << "a manager left by another test";
    const std::unique_ptr<AchievementManager> achievements(AchievementManager::Create(StringHash(AchievementManager::kName)));
    GetAchievementMessageQueue().clear();
    for (uint32_t position = 0; position < 12; ++position)
        achievements->Conditions.push_back(std::make_shared<NeverEarned>(100 + position));

    CloseRaceStatistics();
    EXPECT_EQ(TakePendingKeys(), (std::vector<uint32_t>{100, 102, 103, 108, 109, 110}));
    PostResultsAchievementEvents();
    EXPECT_EQ(TakePendingKeys(), (std::vector<uint32_t>{104, 105, 106, 107, 111}));

    // Six conditions leave positions 0 to 5: of 4, 5, 6, 7 and 11 only 4 and 5 remain, giving keys
    // 104 and 105.
    achievements->Conditions.resize(6);
    PostResultsAchievementEvents();
    EXPECT_EQ(TakePendingKeys(), (std::vector<uint32_t>{104, 105})) << "a shorter table posts what it has";
}

}  // namespace
