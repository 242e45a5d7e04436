/*
 * Binds the Lua class whose methods read the current profile's PlayerStatisticsEntry. Each call
 * looks the entry up afresh through the profile system's current profile and its userIndex, so
 * nothing is cached between calls. Every getter falls back to 0 or false when no entry is found.
 * The two challenge-reward getters share one template, instantiated with a pointer to the list
 * member, and all list indexing goes through ValueOrLast.
 */
#include "game/frontend/player_statistics_script.h"

#include "engine/online/profile_system.h"
#include "game/frontend/player_statistics_system.h"

#include <vector>

namespace {

using Values = ScriptValueList;

// The current profile's entry; null without one.
const PlayerStatisticsEntry* CurrentEntry()
{
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance();
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    return statistics != nullptr && profile != nullptr ? statistics->FindEntry(profile->userIndex) : nullptr;
}

void SetInt(Values& r, uint32_t value)
{
    // SetInt on the result list takes a pointer to int32_t, so the value is converted first;
    // stored values of 0 to 3 pass unchanged.
    const int32_t signedValue = int32_t(value);
    r.SetInt(&signedValue);
}

// The reward list's value of the class argument.
template <std::vector<uint32_t> PlayerStatisticsEntry::*List>
void Reward(Values& a, Values& r)
{
    const PlayerStatisticsEntry* entry = CurrentEntry();
    // IntAt(0) is the class argument; a negative class converts to a huge unsigned index inside
    // ValueOrLast and so reads the last class's reward.
    SetInt(r, entry != nullptr ? ValueOrLast(entry->*List, a.IntAt(0)) : 0);
}

}  // namespace

bool PlayerStatisticsScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    // Each later AddMethod runs only while the earlier ones succeeded. EndRegistration still runs
    // after a failure, and the result tells whether all four methods bound.
    bool bound = AddMethod("getTimeTrialChallangeReward", Reward<&PlayerStatisticsEntry::timeTrialChallengeRewards>,
                           Values::Of("i"), Values::Of("i"));
    bound = bound && AddMethod("getChampionshipChallangeReward",
                               Reward<&PlayerStatisticsEntry::championshipChallengeRewards>, Values::Of("i"), Values::Of("i"));
    bound = bound && AddMethod("getTimeTrialStar", [](Values& a, Values& r) {
        const PlayerStatisticsEntry* entry = CurrentEntry();
        // The empty check must come first, because back() below is undefined on an empty vector.
        if (entry == nullptr || entry->timeTrialStars.empty()) {
            SetInt(r, 0);
            return;
        }
        const int32_t carClass = a.IntAt(0);
        // The class uses the same rule as ValueOrLast does for values: a class past the end, or a
        // negative one, picks the last class's list. For example, class 9 with four classes reads
        // class 3's stars.
        const auto& stars = uint32_t(carClass) < entry->timeTrialStars.size() ? entry->timeTrialStars[std::size_t(carClass)]
                                                                               : entry->timeTrialStars.back();
        SetInt(r, ValueOrLast(stars, a.IntAt(1)));
    }, Values::Of("ii"), Values::Of("i"));
    bound = bound && AddMethod("getShowReward", [](Values&, Values& r) {
        const PlayerStatisticsEntry* entry = CurrentEntry();
        const bool shown = entry != nullptr && entry->showReward;
        r.SetBool(&shown);
    }, {}, Values::Of("b"));
    EndRegistration();
    return bound;
}
