#include "game/app/player_statistics_refresh.h"

#include "engine/online/profile_system.h"
#include "game/app/game_content_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/user_save_data.h"

#include <algorithm>

namespace {

constexpr int32_t kStarsPerClass = 11;

// The stars of class `row` and track `track`; 0 when the save data holds fewer.
uint32_t Stars(const ZNTUserSaveData& save, int32_t row, int32_t track)
{
    const int32_t index = row * kStarsPerClass + track;
    return index < save.timeTrialStar.Count() ? save.timeTrialStar[index] : 0;
}

void FillEntry(PlayerStatisticsEntry& entry, const ZNTUserSaveData& save, int32_t trackCount)
{
    entry.countersB = {save.nDuraChampionshipChallengeReward, save.evoGtChampionshipChallengeReward,
                       save.proTechChampionshipChallengeReward, save.apexChampionshipChallengeReward};
    entry.countersA = {save.nDuraTimeTrialChallengeReward, save.evoGtTimeTrialChallengeReward,
                       save.proTechTimeTrialChallengeReward, save.apexTimeTrialChallengeReward};
    entry.hostedGames = save.hostedGames;
    // A row holds 11 tracks; tracks past them keep 0.
    const int32_t tracks = std::min(trackCount, kStarsPerClass);
    for (int32_t row = 0; row < PlayerStatisticsEntry::kRows; ++row) {
        for (int32_t track = 0; track < tracks; ++track)
            entry.perTrack[row][track] = Stars(save, row, track);
    }
}

}  // namespace

void RefreshPlayerStatistics()
{
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance();
    const cProfileSystem* profiles = cProfileSystem::Instance();
    if (statistics == nullptr)
        return;
    statistics->Entries.clear();
    const GameContentSystem* content = GameContentSystem::Instance();
    const int32_t trackCount = content != nullptr ? static_cast<int32_t>(content->Tracks.size()) : 0;
    constexpr uint32_t kWanted = cPlayerProfile::kLoaded | cPlayerProfile::kActive;
    for (int32_t i = 0; profiles != nullptr && i < profiles->ProfileCount(); ++i) {
        const cPlayerProfile* profile = profiles->Profile(i);
        if (profile == nullptr || (profile->stateFlags & kWanted) != kWanted)
            continue;
        const auto id = static_cast<uint32_t>(profile->userIndex);
        const ZNTUserSaveData& save = GetProfileSaveData(profile->userIndex);
        if (statistics->FindEntry(id) == nullptr)
            statistics->AddEntry(id);
        statistics->ResetEntry(id, trackCount);
        FillEntry(*statistics->FindEntry(id), save, trackCount);
    }
}
