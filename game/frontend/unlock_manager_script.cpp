/*
 * Binds the Lua table to the unlock manager. Each method looks the manager up on every call, so it
 * answers false, 0 or "" while none exists. Item names become indices through unlock::IndexOf.
 * Binding registers the object, then adds the methods in order. The first failed AddMethod skips
 * the rest, and the result reports whether every method was added.
 */
#include "game/frontend/unlock_manager_script.h"

#include "engine/online/profile_system.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/unlock_manager.h"
#include "game/frontend/unlock_table.h"

#include <string>

namespace {

using Values = ScriptValueList;

// The answer of a query about the named item; false without the manager.
template <bool (cUnlockManager::*Query)(int32_t) const>
void AskByName(Values& a, Values& r)
{
    // The template argument picks which query the bound method asks of the manager found for this
    // call.
    const cUnlockManager* unlocks = cUnlockManager::Instance();
    // An unknown name gives index -1, which State rejects, so the answer is false.
    const bool answer = unlocks != nullptr && (unlocks->*Query)(unlock::IndexOf(a.StringAt(0)));
    r.SetBool(&answer);
}

void ShowAchievements()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    // Without a profile, or without its online flag, the offline error popup is shown instead.
    if (profile != nullptr && (profile->stateFlags & cPlayerProfile::kOnline) != 0)
        profile->ShowAchievements();
    else
        ErrorPopupManager::GetInstance().ShowError(UnlockManagerScript::kOfflineError);
}

}  // namespace

bool UnlockManagerScript::Bind(lua_State* L)
{
    // A failed registration returns before any method is added and before registration is ended.
    if (!Register(L, *this, kName))
        return false;
    // Each && skips the later AddMethod calls once one fails; EndRegistration still runs.
    bool bound = AddMethod("isUnlocked", AskByName<&cUnlockManager::IsUnlocked>, Values::Of("s"), Values::Of("b"));
    bound = bound && AddMethod("isNewUnlock", AskByName<&cUnlockManager::IsNewUnlock>, Values::Of("s"), Values::Of("b"));
    bound = bound && AddMethod(
                         "clearNewUnlock",
                         [](Values& a, Values&) {
                             if (cUnlockManager* unlocks = cUnlockManager::Instance())
                                 unlocks->ClearNewUnlock(unlock::IndexOf(a.StringAt(0)));
                         },
                         Values::Of("s"), {});
    bound = bound && AddMethod(
                         "getCurrentRaceUnlockCount",
                         [](Values&, Values& r) {
                             // A pending campaign result is collected first so its unlocks are
                             // counted, and the later getCurrentRaceUnlock calls see that same
                             // list.
                             if (cCampaignManager* campaign = cCampaignManager::Instance())
                                 campaign->CollectRaceResult();
                             const cUnlockManager* unlocks = cUnlockManager::Instance();
                             const int32_t count = unlocks != nullptr ? int32_t(unlocks->CurrentRaceUnlocks().size()) : 0;
                             r.SetInt(&count);
                         },
                         {}, Values::Of("i"));
    bound = bound && AddMethod(
                         "getCurrentRaceUnlock",
                         [](Values& a, Values& r) {
                             const cUnlockManager* unlocks = cUnlockManager::Instance();
                             if (unlocks == nullptr || unlocks->CurrentRaceUnlocks().empty()) {
                                 r.SetString(std::string());
                                 return;
                             }
                             const std::vector<int32_t>& list = unlocks->CurrentRaceUnlocks();
                             // A negative index becomes a large unsigned one and so also reads the
                             // last entry. With three unlocks, both 5 and -1 give entry 2.
                             const uint32_t asked = uint32_t(a.IntAt(0));
                             const uint32_t i = asked < list.size() ? asked : uint32_t(list.size() - 1);
                             r.SetString(std::string(unlock::Name(list[i])));
                         },
                         Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("ShowAchievements", [](Values&, Values&) { ShowAchievements(); }, {}, {});
    EndRegistration();
    return bound;
}
