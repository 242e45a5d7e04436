#include "engine/online/player_profile.h"

#include "engine/online/profile_system.h"

bool PlayerProfile::HasAchievement(uint32_t bit) const
{
    const uint32_t word = bit / 32;
    return word < achievementBits.size() && (achievementBits[word] & (1u << (bit % 32))) != 0;
}

void PlayerProfile::UnlockAchievement(uint32_t bit)
{
    if (HasAchievement(bit))
        return;
    const uint32_t word = bit / 32;
    if (word >= achievementBits.size())
        achievementBits.resize(word + 1, 0);
    achievementBits[word] |= 1u << (bit % 32);
    if (cProfileSystem* profiles = cProfileSystem::Instance())
        profiles->PostEvent({kAchievementEvent, kAchievementEventKind, static_cast<int32_t>(bit)});
}
