/*
 * Ties each player profile to one ZNTUserSaveData component, with a shared default object standing
 * in when a profile or its component is absent, and sends save requests to profiles that are
 * loaded and active. The unsent leaderboard writes are one flat word array made of whole groups.
 * GroupStarts parses and re-encodes those groups to find their boundaries, and FindWrites,
 * OldestGroupsPast and the keep, drop and note functions cut the array only there.
 * unsentLeaderboardWritesTold is a word offset from the front of that array, so each cut before or
 * across it moves it by the words removed. OnLoad sets a flag that UnsentLeaderboardWrites
 * consumes once.
 */
#include "game/frontend/user_save_data.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/serialization/loader_class.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/online/leaderboard_write_words.h"
#include "engine/online/profile_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

BRISOLT_REGISTER_CLASS(ZNTUserSaveData);

namespace {

// Seconds passed to RequestSave, so changes within one second are written once.
constexpr float kSaveDelay = 1.0f;

// Made on the first call (a function-local static, so it is initialized once) and given an extra
// reference that is never released, so it lives for the whole run. It is never added to a profile,
// so changes to it are never saved.
ZNTUserSaveData& DefaultSaveData()
{
    static ZNTUserSaveData* const save = [] {
        auto* made = static_cast<ZNTUserSaveData*>(cClassRecord::CreateInstance(ZNTUserSaveData::Class(), 0));
        made->AddRef();
        return made;
    }();
    return *save;
}

ZNTUserSaveData& SaveDataOf(const cPlayerProfile* profile)
{
    // Falls back to the default both for a null profile and for a profile without the component.
    ZNTUserSaveData* save = profile != nullptr ? profile->Find<ZNTUserSaveData>() : nullptr;
    return save != nullptr ? *save : DefaultSaveData();
}

// Every profile whose save data is loaded and that is active.
template <class Action>
void ForEachSaveableProfile(Action action)
{
    cProfileSystem* profiles = cProfileSystem::Instance();
    if (profiles == nullptr)
        return;
    // Both flags must be set; a profile that is only loaded, or only active, is skipped.
    constexpr uint32_t kSaveable = cPlayerProfile::kLoaded | cPlayerProfile::kActive;
    for (int32_t i = 0; i < profiles->ProfileCount(); ++i) {
        cPlayerProfile* profile = profiles->Profile(i);
        if (profile != nullptr && (profile->stateFlags & kSaveable) == kSaveable)
            action(*profile);
    }
}

// A view over the array's storage, not a copy; it is valid only until the array is resized.
std::span<const uint32_t> WordsOf(const cArray<uint32_t>& array)
{
    return {array.Data(), std::size_t(array.Count())};
}

void SetWords(cArray<uint32_t>& array, std::span<const uint32_t> words)
{
    // Resizing first leaves exactly words.size() elements for the copy to fill.
    array.SetCount(int32_t(words.size()));
    std::ranges::copy(words, array.begin());
}

// One name serves both the property declaration and OnLoad's search of the stored properties, so
// the two stay in step.
constexpr const char* kUnsentWritesName = "unsentLeaderboardWrites";

// Where each group of the kept words starts, and their end; empty when they do not read.
std::vector<std::size_t> GroupStarts(std::span<const uint32_t> kept)
{
    // If any part of the words does not read, no boundaries are returned at all.
    const std::optional<LeaderboardWriteRequest> groups = ReadLeaderboardWriteWords(kept);
    std::vector<std::size_t> starts;
    if (!groups)
        return starts;
    // Each group is encoded again on its own and appended, and the running length after it is that
    // group's end; three 52-word groups give {0, 52, 104, 156}.
    std::vector<uint32_t> words;
    starts.push_back(0);
    for (const LeaderboardUserEntry& group : *groups) {
        AppendLeaderboardWriteWords({group}, words);
        starts.push_back(words.size());
    }
    return starts;
}

// Where a request's words lie within the kept words: [start, end).
struct WordRange {
    // Offsets in words: start is included, end is not.
    std::size_t start = 0;
    std::size_t end = 0;
};

// The first place, at a group's start, where the request's words follow one another in the kept
// words; nullopt when they are not there or the request is empty.
std::optional<WordRange> FindWrites(std::span<const uint32_t> kept, const LeaderboardWriteRequest& writes)
{
    // The request is compared in its encoded form, so writes match only when every word is equal.
    std::vector<uint32_t> words;
    AppendLeaderboardWriteWords(writes, words);
    if (words.empty())
        return std::nullopt;
    // Only group boundaries are tried, so a match never starts inside a group. With three 52-word
    // races kept and the request equal to the second, start 0 fails and start 52 gives {52, 104}.
    for (const std::size_t start : GroupStarts(kept)) {
        if (kept.size() - start >= words.size() && std::ranges::equal(kept.subspan(start, words.size()), words))
            return WordRange{start, start + words.size()};
    }
    return std::nullopt;
}

// How many words the oldest groups take that must go for at most `limit` words to stay; 0 when
// the words fit or do not read (the next read drops those).
std::size_t OldestGroupsPast(std::span<const uint32_t> words, std::size_t limit)
{
    // Returns 0 early for words within the limit, without parsing them.
    if (words.size() <= limit)
        return 0;
    const std::vector<std::size_t> starts = GroupStarts(words);
    // lower_bound picks the first boundary at or past the excess, so only whole groups go. For
    // example, 316 races of 52 words make 16432 words, 48 over 16384; the first boundary at or
    // past 48 is 52, so one race goes.
    const auto first = std::ranges::lower_bound(starts, words.size() - limit);
    // An empty starts vector (words that do not read) gives first == end, and so 0.
    return first != starts.end() ? *first : 0;
}

}  // namespace

ZNTUserSaveData::ZNTUserSaveData()
{
    // The five embedded objects are marked member-owned, matching the kPropAttrMemberObject flag
    // they are declared with.
    for (cObject* member : std::initializer_list<cObject*>{&gameStatistics, &timeTrialStatistics, &PlayerUnlockState,
                                                           &PlayerCampaignResults, &FreePlaySetup})
        member->MarkMemberOwned();
    // The tables are sized here, so a save that lacks their keys still loads with 44 zero stars
    // and every time-trial time at kNoTime.
    FillTable(timeTrialStar, kTimeTrialStars, 0);
    FillTable(timeTrialStatistics.unsavedBest, TimeTrialStatistics::kEntries, TimeTrialStatistics::kNoTime);
    FillTable(timeTrialStatistics.personalBest_, TimeTrialStatistics::kEntries, TimeTrialStatistics::kNoTime);
}

void ZNTUserSaveData::DeclareProperties(cClassRecord& record)
{
    using C = ZNTUserSaveData;
    // Each name is the key a value is stored under; renaming one leaves that member at its default
    // when loading saves written under the old name.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("nDuraChampionshipChallengeReward", &C::nDuraChampionshipChallengeReward);
    declare.Add<cPropertyU32>("evoGtChampionshipChallengeReward", &C::evoGtChampionshipChallengeReward);
    declare.Add<cPropertyU32>("proTechChampionshipChallengeReward", &C::proTechChampionshipChallengeReward);
    declare.Add<cPropertyU32>("apexChampionshipChallengeReward", &C::apexChampionshipChallengeReward);
    declare.Add<cPropertyU32>("nDuraTimeTrialChallengeReward", &C::nDuraTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("evoGtTimeTrialChallengeReward", &C::evoGtTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("proTechTimeTrialChallengeReward", &C::proTechTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("apexTimeTrialChallengeReward", &C::apexTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("hostedGames", &C::hostedGames);
    declare.Add<cPropertyU32Array>("timeTrialStar", &C::timeTrialStar);
    declare.Add<cPropertyMObj>("gameStatistics", &C::gameStatistics).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("timeTrialStatistics", &C::timeTrialStatistics).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("PlayerUnlockState", &C::PlayerUnlockState).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("PlayerCampaignResults", &C::PlayerCampaignResults).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("FreePlaySetup", &C::FreePlaySetup).Flag(kPropAttrMemberObject);
    // unsentLeaderboardWritesSkipped and ownerName are not declared, so they are never saved.
    declare.Add<cPropertyU32Array>(kUnsentWritesName, &C::unsentLeaderboardWrites);
    declare.Add<cPropertyU32>("unsentLeaderboardWritesTold", &C::unsentLeaderboardWritesTold);
}

void ZNTUserSaveData::OnLoad(bool begin, cObjectLoader* loader)
{
    // The base class runs first, for both the begin and the end call.
    cPlayerProfileComponent::OnLoad(begin, loader);
    // Only a begin call whose loader has an entry is inspected; the end call leaves the flag as it
    // was.
    const cLoaderClass* entry = begin && loader != nullptr ? loader->LoadingEntry() : nullptr;
    if (entry == nullptr)
        return;
    // A stored property with this name that is not live is the array kept as another kind, so the
    // flag is set. It is assigned on each inspected begin, so loading a save that stores the array
    // properly clears it again.
    unsentLeaderboardWritesSkipped = std::ranges::any_of(entry->properties, [](const cStoredProperty& stored) {
        return !stored.live && stored.name.EqualsCStr(kUnsentWritesName);
    });
}

ZNTUserSaveData& GetProfileSaveData(int32_t profileId)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    // A missing profile system, like a missing profile, yields the default.
    return SaveDataOf(profiles != nullptr ? profiles->FindProfile(profileId) : nullptr);
}

ZNTUserSaveData& GetCurrentProfileSaveData()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return SaveDataOf(profiles != nullptr ? profiles->CurrentProfile() : nullptr);
}

ZNTUserSaveData* FindCurrentProfileSaveData()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    // There is no default fallback here, so the leaderboard functions below never touch the shared
    // default.
    return profile != nullptr ? profile->Find<ZNTUserSaveData>() : nullptr;
}

void RequestCurrentProfileSave()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    // Nothing happens without a profile system or a current profile.
    if (cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr)
        profile->RequestSave(kSaveDelay);
}

void RequestProfileSaves()
{
    ForEachSaveableProfile([](cPlayerProfile& profile) { profile.RequestSave(kSaveDelay); });
}

void SaveProfilesNow()
{
    ForEachSaveableProfile([](cPlayerProfile& profile) { profile.SaveNow(); });
}

void KeepUnsentLeaderboardWrites(const LeaderboardWriteRequest& writes)
{
    // A request without writes changes nothing.
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    if (save == nullptr || writes.empty())
        return;
    // The words are edited in a copy and stored back only at the end.
    std::vector<uint32_t> words(save->unsentLeaderboardWrites.begin(), save->unsentLeaderboardWrites.end());
    AppendLeaderboardWriteWords(writes, words);
    // cut is nonzero only when the words read as groups, and then it falls on a group boundary, so
    // the oldest slice reads too and its entries can be counted for the report.
    if (const std::size_t cut = OldestGroupsPast(words, kMaxUnsentLeaderboardWords); cut > 0) {
        const std::span<const uint32_t> oldest(words.data(), cut);
        ReportRun("leaderboard writes of earlier races dropped, the save keeping at most %zu words: %zu",
                  kMaxUnsentLeaderboardWords, CountLeaderboardEntries(*ReadLeaderboardWriteWords(oldest)));
        words.erase(words.begin(), words.begin() + std::ptrdiff_t(cut));
        // The told mark loses the removed words but stops at 0: told 104 with a cut of 52 becomes
        // 52, and told 30 becomes 0.
        save->unsentLeaderboardWritesTold -= std::min(save->unsentLeaderboardWritesTold, uint32_t(cut));
    }
    // No save is requested here, unlike in the drop and note functions.
    SetWords(save->unsentLeaderboardWrites, words);
}

void DropUnsentLeaderboardWrites(const LeaderboardWriteRequest& writes)
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    if (save == nullptr)
        return;
    const std::span<const uint32_t> kept = WordsOf(save->unsentLeaderboardWrites);
    // Writes that are not there, including an empty request, leave the save and its save request
    // untouched.
    const std::optional<WordRange> found = FindWrites(kept, writes);
    if (!found)
        return;
    // The words before and after the found range are joined, so the remaining groups keep their
    // order.
    std::vector<uint32_t> left(kept.begin(), kept.begin() + std::ptrdiff_t(found->start));
    left.insert(left.end(), kept.begin() + std::ptrdiff_t(found->end), kept.end());
    SetWords(save->unsentLeaderboardWrites, left);
    uint32_t& told = save->unsentLeaderboardWritesTold;
    // Only the part of the removed range that lay below the mark comes off it. With told at 104,
    // removing [52, 104) clamps to 104 and subtracts 52, and removing [0, 52) also subtracts 52. A
    // range that starts at or after the mark subtracts 0.
    told -= uint32_t(std::clamp<std::size_t>(told, found->start, found->end) - found->start);
    RequestCurrentProfileSave();
}

bool NoteFailedLeaderboardWritesTold(const LeaderboardWriteRequest& writes)
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    // A missing save and writes the save does not hold both give nullopt.
    const std::optional<WordRange> found =
        save != nullptr ? FindWrites(WordsOf(save->unsentLeaderboardWrites), writes) : std::nullopt;
    // The player is told when nothing is recorded for these writes.
    if (!found)
        return true;
    // The mark already covers these writes, so their failure was told before.
    if (found->end <= save->unsentLeaderboardWritesTold)
        return false;
    // The mark moves to the end of these writes, which also covers every group in front of them;
    // with three 52-word races and the second failing, told becomes 104.
    save->unsentLeaderboardWritesTold = uint32_t(found->end);
    RequestCurrentProfileSave();
    return true;
}

std::optional<LeaderboardWriteRequest> UnsentLeaderboardWrites()
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    // Without a save this is an empty request, not nullopt, so having no profile never counts as
    // unreadable.
    if (save == nullptr)
        return LeaderboardWriteRequest{};
    std::optional<LeaderboardWriteRequest> writes = ReadLeaderboardWriteWords(WordsOf(save->unsentLeaderboardWrites));
    // std::exchange reads and clears the flag in one step, so the skipped case answers nullopt
    // only once.
    if (std::exchange(save->unsentLeaderboardWritesSkipped, false))
        writes.reset();
    if (!writes) {
        // Unreadable words are dropped together with their told mark, and the emptied array is
        // saved so the next load finds it stored with its proper kind.
        save->unsentLeaderboardWrites.Clear();
        save->unsentLeaderboardWritesTold = 0;
        RequestCurrentProfileSave();
    }
    return writes;
}
