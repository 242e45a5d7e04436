#include "game/frontend/player_statistics_system.h"

#include <algorithm>

void PlayerStatisticsSystem::AddEntry(uint32_t profileId)
{
    Entries.emplace_back().profileId = profileId;
}

PlayerStatisticsEntry* PlayerStatisticsSystem::FindEntry(uint32_t profileId)
{
    const auto found = std::ranges::find(Entries, profileId, &PlayerStatisticsEntry::profileId);
    return found != Entries.end() ? &*found : nullptr;
}

void PlayerStatisticsSystem::ResetEntry(uint32_t profileId, int32_t trackCount)
{
    PlayerStatisticsEntry* entry = FindEntry(profileId);
    if (entry == nullptr)
        return;
    entry->countersA.fill(0);
    entry->countersB.fill(0);
    for (std::vector<uint32_t>& row : entry->perTrack)
        row.assign(static_cast<std::size_t>(std::max(trackCount, 0)), 0);
    Changed = true;
}
