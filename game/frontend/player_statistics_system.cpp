/*
 * Copies challenge rewards, time-trial stars and hosted-game counts between each active, loaded
 * profile's ZNTUserSaveData and a PlayerStatisticsEntry keyed by the profile's userIndex. Load
 * clears the entries, then for each such profile appends an entry if needed, shapes it to four
 * classes of the content's track count, and reads the save data into it. HandOver reshapes each
 * entry and writes it back, but only where the save data's owner name matches the profile's name.
 * The two member-pointer tables map class index to save fields, while stars sit flat in
 * timeTrialStar with a stride of kSavedTracksPerClass.
 */
#include "game/frontend/player_statistics_system.h"

#include "engine/online/profile_system.h"
#include "game/app/game_content_system.h"
#include "game/frontend/user_save_data.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kSavedTracksPerClass = 11;
// Both flags must be set; a profile with only one of them fails IsLoadedAndActive.
constexpr uint32_t kLoadedActive = cPlayerProfile::kLoaded | cPlayerProfile::kActive;

using RewardField = uint32_t ZNTUserSaveData::*;
// Position in each table is the class index 0 to 3, and ReadSaveData and WriteSaveData index both
// tables with the same class counter, so the two tables must keep the same order.
constexpr std::array<RewardField, 4> kChampionshipRewards = {
    &ZNTUserSaveData::nDuraChampionshipChallengeReward, &ZNTUserSaveData::evoGtChampionshipChallengeReward,
    &ZNTUserSaveData::proTechChampionshipChallengeReward, &ZNTUserSaveData::apexChampionshipChallengeReward};
constexpr std::array<RewardField, 4> kTimeTrialRewards = {
    &ZNTUserSaveData::nDuraTimeTrialChallengeReward, &ZNTUserSaveData::evoGtTimeTrialChallengeReward,
    &ZNTUserSaveData::proTechTimeTrialChallengeReward, &ZNTUserSaveData::apexTimeTrialChallengeReward};

int32_t TrackCount()
{
    const GameContentSystem* content = GameContentSystem::Instance();
    return content != nullptr ? int32_t(content->Tracks.size()) : 0;
}

bool IsLoadedAndActive(const cPlayerProfile* profile)
{
    return profile != nullptr && (profile->stateFlags & kLoadedActive) == kLoadedActive;
}

// The save data's values into the shaped entry.
void ReadSaveData(PlayerStatisticsEntry& entry, const ZNTUserSaveData& save)
{
    for (int32_t c = 0; c < PlayerStatisticsEntry::kClasses; ++c) {
        // Indexing by class relies on the entry having been shaped to kClasses first; Load and
        // HandOver both call ShapeEntry just before.
        entry.championshipChallengeRewards[c] = save.*kChampionshipRewards[c];
        entry.timeTrialChallengeRewards[c] = save.*kTimeTrialRewards[c];
        std::vector<uint32_t>& stars = entry.timeTrialStars[c];
        // Only the first min(track count, 11) stars of a class are read. With 3 tracks, class 1
        // reads flat slots 11, 12 and 13, and a slot at or past the save array's Count reads as 0.
        for (int32_t t = 0; t < std::min(int32_t(stars.size()), kSavedTracksPerClass); ++t) {
            const int32_t k = kSavedTracksPerClass * c + t;
            stars[t] = k < save.timeTrialStar.Count() ? save.timeTrialStar[k] : 0;
        }
    }
    entry.hostedGames = save.hostedGames;
}

// The shaped entry's values into the save data; saved stars past the content's tracks stay.
void WriteSaveData(const PlayerStatisticsEntry& entry, ZNTUserSaveData& save)
{
    for (int32_t c = 0; c < PlayerStatisticsEntry::kClasses; ++c) {
        save.*kChampionshipRewards[c] = entry.championshipChallengeRewards[c];
        save.*kTimeTrialRewards[c] = entry.timeTrialChallengeRewards[c];
        const std::vector<uint32_t>& stars = entry.timeTrialStars[c];
        for (int32_t t = 0; t < std::min(int32_t(stars.size()), kSavedTracksPerClass); ++t) {
            const int32_t k = kSavedTracksPerClass * c + t;
            // Slots past the save array are skipped, and slots for tracks the content lacks are
            // never visited, so those stars keep their saved values.
            if (k < save.timeTrialStar.Count())
                save.timeTrialStar[k] = stars[t];
        }
    }
    save.hostedGames = entry.hostedGames;
}

}  // namespace

uint32_t ValueOrLast(const std::vector<uint32_t>& list, int32_t index)
{
    if (list.empty())
        return 0;
    // A negative index converts to a large unsigned value and so also reads the last element; e.g.
    // {5, 6} at -1 gives 6.
    return uint32_t(index) < list.size() ? list[std::size_t(index)] : list.back();
}

PlayerStatisticsEntry* PlayerStatisticsSystem::FindEntry(int32_t userIndex)
{
    // A linear search on the userIndex projection; if two entries share a key, the first one wins.
    const auto found = std::ranges::find(Entries, userIndex, &PlayerStatisticsEntry::userIndex);
    return found != Entries.end() ? &*found : nullptr;
}

void PlayerStatisticsSystem::SetEntry(const PlayerStatisticsEntry& entry, int32_t userIndex)
{
    // The copy also overwrites userIndex with the source's value, so the key is set again right
    // after.
    if (PlayerStatisticsEntry* existing = FindEntry(userIndex)) {
        *existing = entry;
        existing->userIndex = userIndex;
        return;
    }
    PlayerStatisticsEntry& added = AppendEntry();
    added = entry;
    added.userIndex = userIndex;
}

PlayerStatisticsEntry& PlayerStatisticsSystem::AppendEntry()
{
    // emplace_back may reallocate, so a pointer returned by FindEntry before this call may no
    // longer be valid after it.
    return Entries.emplace_back();
}

void PlayerStatisticsSystem::ShapeEntry(int32_t userIndex, int32_t trackCount)
{
    PlayerStatisticsEntry* entry = FindEntry(userIndex);
    if (entry == nullptr)
        return;
    entry->timeTrialChallengeRewards.resize(PlayerStatisticsEntry::kClasses, 0);
    entry->championshipChallengeRewards.resize(PlayerStatisticsEntry::kClasses, 0);
    entry->timeTrialStars.resize(PlayerStatisticsEntry::kClasses);
    for (std::vector<uint32_t>& stars : entry->timeTrialStars)
        stars.resize(std::size_t(std::max(trackCount, 0)), 0);
    // Changed is set whenever an entry exists, even if no size changed; nothing in this file
    // clears it.
    Changed = true;
}

void PlayerStatisticsSystem::Load()
{
    // Clearing first drops the entries of profiles that are no longer loaded and active, so a
    // second Load replaces the entries rather than adding to them.
    Clear();
    const cProfileSystem* profiles = cProfileSystem::Instance();
    for (int32_t i = 0; profiles != nullptr && i < profiles->ProfileCount(); ++i) {
        cPlayerProfile* profile = profiles->Profile(i);
        if (!IsLoadedAndActive(profile))
            continue;
        ZNTUserSaveData& save = GetProfileSaveData(profile->userIndex);
        // This ties the save data to the profile's current name; HandOver later writes back only
        // while that name still matches.
        save.ownerName = profile->name;
        if (FindEntry(profile->userIndex) == nullptr)
            AppendEntry().userIndex = profile->userIndex;
        ShapeEntry(profile->userIndex, TrackCount());
        // The entry is looked up again because the first lookup returned null for a new profile,
        // and appending may have moved the existing entries.
        ReadSaveData(*FindEntry(profile->userIndex), save);
    }
}

void PlayerStatisticsSystem::HandOver()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    for (int32_t i = 0; profiles != nullptr && i < profiles->ProfileCount(); ++i) {
        const cPlayerProfile* profile = profiles->Profile(i);
        if (!IsLoadedAndActive(profile))
            continue;
        ZNTUserSaveData* save = profile->Find<ZNTUserSaveData>();
        // A profile is skipped if Find returns no save data, if its owner name differs from the
        // profile's name, or if it has no entry.
        if (save == nullptr || !(save->ownerName == profile->name) || FindEntry(profile->userIndex) == nullptr)
            continue;
        // Reshaping before writing keeps WriteSaveData's class indexing in range, even if SetEntry
        // replaced the entry with shorter lists.
        ShapeEntry(profile->userIndex, TrackCount());
        WriteSaveData(*FindEntry(profile->userIndex), *save);
    }
}
