/*
 * Keeps the pending achievement messages in one function-local list and drains it. ProcessMessages
 * pops every message and, while the manager is enabled, hands it to Check. Check looks up the
 * condition by key and runs it once for each eligible profile, finding each profile's player
 * through the player settings slots. The message's playerId is read once as a filter and then
 * overwritten for each profile, so a condition sees the player being checked, not the one posted.
 */
#include "game/app/achievement_manager.h"

#include "engine/online/profile_system.h"
#include "game/frontend/player_settings_system.h"

#include <algorithm>

namespace {

// The slot whose controller is the user index, else the first; null without slots.
const PlayerSlot* FindPlayerSlot(uint32_t userIndex)
{
    const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    if (players == nullptr || players->Slots.empty())
        return nullptr;
    const auto found = std::ranges::find_if(players->Slots, [userIndex](const PlayerSlot& slot) {
        return slot.controller >= 0 && static_cast<uint32_t>(slot.controller) == userIndex;
    });
    return found != players->Slots.end() ? &*found : &players->Slots.front();
}

}  // namespace

PendingList<AchievementMessage>& GetAchievementMessageQueue()
{
    // Built on the first call and kept until the program ends, so messages posted before the
    // manager exists wait here.
    static PendingList<AchievementMessage> pending;
    return pending;
}

AchievementManager::~AchievementManager()
{
    GetAchievementMessageQueue().clear();
}

std::shared_ptr<AchievementCondition> AchievementManager::FindCondition(uint32_t key) const
{
    const auto found = std::ranges::find_if(Conditions, [key](const auto& condition) { return condition && condition->key == key; });
    return found != Conditions.end() ? *found : nullptr;
}

void AchievementManager::ProcessMessages()
{
    // Messages are popped whether or not the manager is enabled, so a disabled manager discards
    // them rather than deferring them.
    MessageQueue<AchievementMessage> queue(GetAchievementMessageQueue());
    while (!queue.Empty()) {
        const std::shared_ptr<AchievementMessage> message = queue.Pop();
        if (Enabled != 0)
            Check(message);
    }
}

void AchievementManager::Check(const std::shared_ptr<AchievementMessage>& message) const
{
    const std::shared_ptr<AchievementCondition> condition = FindCondition(message->conditionKey);
    const cProfileSystem* profiles = cProfileSystem::Instance();
    if (!condition || profiles == nullptr)
        return;
    // Saved before the loop because the loop overwrites message->playerId with each profile's
    // player. Comparing against the field instead would filter later profiles by the previous
    // profile's player.
    const uint32_t playerId = message->playerId;
    for (int32_t index = 0; index < profiles->ProfileCount(); ++index) {
        cPlayerProfile* profile = profiles->Profile(index);
        if (profile == nullptr || (profile->stateFlags & kAchievementFlags) != kAchievementFlags ||
            profile->HasAchievement(condition->achievementBit))
            continue;
        const PlayerSlot* slot = FindPlayerSlot(profile->userIndex);
        if (slot == nullptr || (playerId != 0 && playerId != slot->playerKey))
            continue;
        message->playerId = slot->playerKey;
        if (condition->Check(message))
            profile->AwardAchievement(condition->achievementBit);
    }
}
