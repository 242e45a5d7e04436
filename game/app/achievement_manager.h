#pragma once
// AchievementManager: the game system of the achievements. The game posts achievement messages
// ("ACHIEVEMENT_MESSAGE_TYPE") to their pending list; a task of the frontend and race task lists
// runs ProcessMessages, which checks each message against the manager's condition of the same key
// for every profile that may still earn it, and unlocks the achievement where the check says so.
// Main thread only.

#include "engine/online/player_profile.h"
#include "game/app/game_system_base.h"
#include "game/states/game_message.h"

#include <cstdint>
#include <memory>
#include <vector>

// What a condition checks: its key, the player it concerns (0 = any player; the manager writes
// in the player of each profile it checks) and, in derived messages, the data the condition reads.
struct AchievementMessage : GameMessage {
    AchievementMessage(uint32_t conditionKey, uint32_t playerId) : conditionKey(conditionKey), playerId(playerId) {}

    uint32_t conditionKey;
    uint32_t playerId;
};

// The pending achievement messages of the run, made empty on first use.
PendingList<AchievementMessage>& GetAchievementMessageQueue();

class AchievementCondition {
public:
    AchievementCondition(uint32_t key, uint32_t achievementBit) : key(key), achievementBit(achievementBit) {}
    virtual ~AchievementCondition() = default;

    // True when the message earns the achievement.
    virtual bool Check(const std::shared_ptr<AchievementMessage>& message) const = 0;

    const uint32_t key;
    const uint32_t achievementBit;
};

class AchievementManager : public SingleGameSystem<AchievementManager> {
public:
    static constexpr const char* kName = "AchievementManager";
    static constexpr uint32_t kAchievementFlags = cPlayerProfile::kLoaded | cPlayerProfile::kActive;

    // Empties the pending achievement messages.
    ~AchievementManager() override;

    // The first condition with the key; empty when none has it.
    std::shared_ptr<AchievementCondition> FindCondition(uint32_t key) const;

    // Takes every pending message (in MessageQueue's order) and, while the manager is enabled,
    // checks it for each profile of the profile system that has both kAchievementFlags (save
    // data loaded, active) and not yet the condition's achievement, and awards it where earned: the profile's player is the
    // player slot whose controller is the profile's user index (the first slot when none is);
    // a message naming a player is checked only for that player. A message without a condition,
    // and every message while the manager is disabled, is dropped.
    void ProcessMessages();

    std::vector<std::shared_ptr<AchievementCondition>> Conditions;
    uint8_t Enabled = 1;

private:
    void Check(const std::shared_ptr<AchievementMessage>& message) const;
};
