// The player's progress through a save and a load of the profile: the unlocks with their new and
// seen states, the campaign's results and the free-play set-up come back as they were written,
// and results saved with a smaller campaign keep their entries and grow to the current one.

#include "engine/core/io/memory_stream.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/unlock_table.h"

#include <gtest/gtest.h>

namespace {

using campaign_test::AddStage;
using campaign_test::ItemSpec;

// Each test gets its own campaign_test::World, and the save data lives in profile 0 of that world.
class ProfileRoundTrip : public ::testing::Test {
protected:
    // The class hierarchy is finalised once for the suite, and it must succeed before any save
    // data is written or read.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Writes the current profile's save data in its file form, empties the profile and reads it back.
    void SaveAndLoad()
    {
        cPlayerProfile& profile = *world.profiles.Profile(0);
        cMemoryStream written;
        ASSERT_TRUE(written.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects));
        ASSERT_TRUE(profile.WriteSaveData(written, true));
        // The stream is closed before its bytes are taken, and the read below uses those bytes.
        written.Close();
        const cByteArray& bytes = written.GetBytes();
        // Reset removes the save data, as the next assert confirms, so whatever is found after the
        // read came from the bytes.
        profile.Reset(cPlayerProfile::kSignedIn);
        ASSERT_EQ(profile.Find<ZNTUserSaveData>(), nullptr);
        // bytes refers into written, which stays alive until this method returns.
        cFixMemoryStream read(bytes.GetData(), std::size_t(bytes.GetLength()));
        ASSERT_TRUE(read.Open(StreamRead));
        ASSERT_TRUE(profile.ReadSaveData(read, true));
        ASSERT_NE(profile.Find<ZNTUserSaveData>(), nullptr);
    }
    // Returns the raw stored state of a named item, for comparison with the unlock manager's kSeen
    // and kNew values.
    int32_t State(const char* name) { return int32_t(world.Save().PlayerUnlockState.Unlocks[unlock::IndexOf(name)]); }

    campaign_test::World world;
    ZNTCampaign& campaign = world.campaign.campaign;
};

}  // namespace

TEST_F(ProfileRoundTrip, UnlocksCampaignResultsAndTheFreePlaySetUpSurvive)
{
    AddStage(campaign, 2, {ItemSpec{2, 0, true, false, true}});
    world.Start(0, 1);
    world.Finish(1, 61.5f);
    // Belgium moves to seen while BelgiumReverse stays new, so both states must survive the load.
    world.unlocks.ClearNewUnlock(unlock::IndexOf("Belgium"));
    ASSERT_EQ(State("Belgium"), int32_t(cUnlockManager::kSeen));
    ASSERT_EQ(State("BelgiumReverse"), int32_t(cUnlockManager::kNew));

    PlaylistSystem& playlist = world.Playlist();
    playlist.Clear();
    RaceSettings settings;
    settings.carClass = 2;
    settings.raceMode = 1;
    settings.reverse = 1;
    settings.lapCount = 5;
    playlist.AddRace(settings, "Monaco", 4);
    playlist.Data.valueD = 3;   // the AI level
    cFreePlaySetup& freePlay = world.Save().FreePlaySetup;
    ASSERT_TRUE(freePlay.Store(playlist));
    // CarIndex is set directly on the saved set-up after Store and is checked after the load.
    freePlay.CarIndex[2] = 4;

    SaveAndLoad();

    EXPECT_EQ(State("Belgium"), int32_t(cUnlockManager::kSeen));
    EXPECT_EQ(State("BelgiumReverse"), int32_t(cUnlockManager::kNew));
    EXPECT_TRUE(world.unlocks.IsUnlocked(unlock::IndexOf("BelgiumShortcuts")));
    EXPECT_FALSE(world.unlocks.IsUnlocked(unlock::IndexOf("BelgiumShort")));
    EXPECT_EQ(world.campaign.GetEventResult(0, 1), 1);
    EXPECT_EQ(world.Results(0, 1).WinCount, 1);
    EXPECT_FLOAT_EQ(world.Results(0, 1).BestTime, 61.5f);
    // An event that was never raced reports 2147483647.
    EXPECT_EQ(world.campaign.GetEventResult(0, 0), 2147483647) << "never raced";

    // The playlist is emptied and given a default race, so every restored value must come from the
    // loaded set-up.
    playlist.Clear();
    playlist.AddRace(RaceSettings{}, "track01", 0);
    world.Save().FreePlaySetup.Restore(playlist, {"Class1", "Class2", "Class3", "Class4"},
                                       {"Bahrain", "Longbeach", "Belgium", "Stonelake", "Monaco"});
    const RaceSettings& restored = playlist.Data.races[0].settings;
    EXPECT_EQ(restored.carClass, 2u);
    EXPECT_EQ(restored.name, "Class3");
    EXPECT_EQ(restored.raceMode, 1u);
    EXPECT_EQ(restored.reverse, 1);
    EXPECT_EQ(restored.lapCount, 5u);
    EXPECT_EQ(playlist.Data.races[0].trackName, "Monaco");
    EXPECT_EQ(playlist.Data.valueD, 3u);
    EXPECT_EQ(world.Save().FreePlaySetup.CarIndex[2], 4);
}

TEST_F(ProfileRoundTrip, ResultsOfASmallerCampaignKeepTheirEntriesAndGrow)
{
    // The first save holds one stage; the stages added after loading must extend the results
    // without losing stage 0's entry.
    AddStage(campaign, 1);
    world.Start(0, 0);
    world.Finish(3, 80.0f);
    SaveAndLoad();
    ASSERT_EQ(world.Save().PlayerCampaignResults.StageResults.Count(), 1);

    AddStage(campaign, 2);
    AddStage(campaign, 3);
    // Asking about an event of the new third stage gives the never-raced value. The results then
    // hold three stages, the second with 2 event slots and the third with 3.
    EXPECT_EQ(world.campaign.GetEventResult(2, 2), 2147483647) << "a new event's slot";
    const cPlayerCampaignResults& results = world.Save().PlayerCampaignResults;
    ASSERT_EQ(results.StageResults.Count(), 3);
    EXPECT_EQ(results.StageResults[1]->EventResults.Count(), 2);
    EXPECT_EQ(results.StageResults[2]->EventResults.Count(), 3);
    // The third-place finish made before the save keeps its best result and its podium count.
    EXPECT_EQ(world.Results(0, 0).BestResult, 3);
    EXPECT_EQ(world.Results(0, 0).PodiumCount, 1);
}
