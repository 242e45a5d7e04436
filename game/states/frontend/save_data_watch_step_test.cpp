/*
 * Runs SaveDataWatchStep over a table of save-data manager states and checks two things for each:
 * the manager's done flag, and whether the one profile got a pending save. Each case builds a
 * fresh profile system and manager singleton, runs the step once, then deletes the manager, so the
 * last check runs with no manager at all.
 */
#include "game/frontend/save_data_manager.h"
#include "game/states/frontend/transition_steps.h"

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"

#include <gtest/gtest.h>

namespace {

// The step over a save-data manager in a given state, with one loaded and active profile whose
// deferred save shows whether the step asked for the profiles' saves.
TEST(SaveDataWatchStepTest, WaitsInStatesThreeAndFourUntilTheirReadyFlagAskingForSavesMeanwhile)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    // wantDone and wantSave give what the step must leave behind. For example, state 4 with only
    // ready3 set stays not done and asks for saves, because only the current state's flag counts.
    const struct {
        int32_t state;
        uint8_t ready3, ready4, savingEnabled, done;
        bool wantDone, wantSave;
        const char* why;
    } cases[] = {
        {3, 0, 0, 1, 0, false, true, "state 3 not ready: saves asked for"},
        {4, 0, 0, 1, 0, false, true, "state 4 not ready: saves asked for"},
        {3, 0, 0, 0, 0, false, false, "saving not enabled: no save"},
        {3, 1, 0, 1, 0, true, false, "state 3 ready: done"},
        {4, 1, 0, 1, 0, false, true, "the other state's flag does not count"},
        {4, 0, 1, 1, 0, true, false, "state 4 ready: done"},
        {2, 0, 0, 1, 0, false, false, "another state: nothing"},
        {3, 0, 0, 1, 1, true, false, "done already: nothing"},
    };
    for (const auto& c : cases) {
        cProfileSystem_Win32 profiles;
        profiles.MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        profile->stateFlags = cPlayerProfile::kLoaded | cPlayerProfile::kActive;
        ASSERT_TRUE(profiles.AddProfile(profile));
        SaveDataManager& saves = *SaveDataManager::Create(StringHash(SaveDataManager::kName));
        saves.state = c.state;
        saves.state3Ready = c.ready3;
        saves.state4Ready = c.ready4;
        saves.savingEnabled = c.savingEnabled;
        saves.done = c.done;
        SaveDataWatchStep step;
        // Execute returns kTaskGoOn in every case, so the step never stops the list; only its
        // effects on the flags and the profile differ.
        EXPECT_EQ(step.Execute(), kTaskGoOn) << c.why;
        EXPECT_EQ(saves.done != 0, c.wantDone) << c.why;
        EXPECT_EQ(profile->IsSavePending(), c.wantSave) << c.why;
        delete SaveDataManager::Instance();
    }
    SaveDataWatchStep without;
    EXPECT_EQ(without.Execute(), kTaskGoOn) << "no save-data manager";
}

}  // namespace
