/*
 * Tests for cCampaignManager and the campaign data it reads. Each test builds stages in a
 * campaign_test::World, then starts events through stageIndex/eventIndex and StartEvent, and feeds
 * race results through Finish. It then checks the playlist that was built, the results stored in
 * the profile's save data, the unlocks granted and the report written to stderr. A championship
 * event stores nothing until FinishPendingChampionship runs. SetStandingsPlace must therefore set
 * the final standings before that call, because the stored place comes from the standings and not
 * from the last race.
 */
#include "game/frontend/campaign_manager.h"

#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/property.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/unlock_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using campaign_test::AddStage;
using campaign_test::Condition;
using campaign_test::ItemSpec;

// Values of ZNTCampaignUnlock::Type. The text "Podium" parses to 1 in the data test below, which
// matches kPodium.
constexpr int32_t kWin = 0;
constexpr int32_t kPodium = 1;

// SetUpTestSuite finalizes the class hierarchy once, before any Make<> creates a reflected
// instance. The plain TESTs below do not use this fixture and finalize it themselves.
class CampaignManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Looks the item up by its name in the unlock table and asks this world's unlock manager
    // whether it is granted.
    bool Unlocked(const char* name) { return world.unlocks.IsUnlocked(unlock::IndexOf(name)); }

    campaign_test::World world;
    // This binds to the ZNTCampaign held inside the world's campaign manager, so stages added
    // through it are exactly what StartEvent reads. It is declared after world, so it binds only
    // once world is built.
    ZNTCampaign& campaign = world.campaign.campaign;
};

// A linear search of the stored properties by name. It returns nullptr when the name is absent,
// and the caller asserts against that.
const cProperty* PropertyOf(const cObject& object, const char* name)
{
    for (const cProperty* property : object.GetClass()->Properties().Stored()) {
        if (property->Name().Text() == std::string_view(name))
            return property;
    }
    return nullptr;
}

// The campaign data classes come from the class registry, so this plain test finalizes the
// hierarchy before using Make.
TEST(CampaignData, DefaultsAndTextValuesClampedIntoTheirRanges)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* condition = campaign_test::Make<ZNTCampaignUnlock>();
    EXPECT_EQ(condition->Unlock, -1);
    EXPECT_EQ(condition->CountNeeded, 1);
    auto* item = campaign_test::Make<ZNTCampaignEventItem>();
    EXPECT_EQ(item->Level, 0);
    EXPECT_EQ(item->Mode, 0);
    EXPECT_EQ(item->Laps, 3);
    EXPECT_FALSE(item->Reverse || item->Short || item->Shortcuts);
    EXPECT_TRUE(item->Barrels);
    EXPECT_EQ(item->Difficulty, 0.5f);
    EXPECT_EQ(item->DifficultyExtra, 1.0f);

    const struct {
        cObject* object;
        const char* property;
        const char16_t* text;
        int32_t* field;
        int32_t expected;
    } cases[] = {
        {condition, "CountNeeded", u"5000", &condition->CountNeeded, 1000},
        {condition, "CountNeeded", u"-3", &condition->CountNeeded, 0},
        {item, "Laps", u"0", &item->Laps, 1},
        {item, "Laps", u"250", &item->Laps, 100},
        {item, "Level", u"Belgium", &item->Level, 2},
        {item, "Mode", u"Time Trial", &item->Mode, 2},
        {condition, "Unlock", u"Skin4", &condition->Unlock, 28},
        {condition, "Type", u"Podium", &condition->Type, 1},
    };
    for (const auto& c : cases) {
        const cProperty* property = PropertyOf(*c.object, c.property);
        ASSERT_NE(property, nullptr) << c.property;
        property->FromString(c.object, 0, cStringW(c.text));
        EXPECT_EQ(*c.field, c.expected) << c.property;
    }
    // Both objects were created through the registry and are owned by nothing else, so the test
    // destroys them.
    condition->Destroy();
    item->Destroy();
}

TEST(CampaignData, LevelsAndModesOutsideTheirEnumerationsRaceAsZero)
{
    ZNTCampaignEventItem item;
    // 11 is one past the last level, Dummy1 at 10. Negative values and very large values also race
    // as 0.
    for (int32_t value : {-1, 11, 1 << 30}) {
        item.Level = value;
        item.Mode = value;
        EXPECT_EQ(item.LevelIndex(), 0) << value;
        EXPECT_EQ(item.ModeIndex(), 0) << value;
    }
    EXPECT_STREQ(ZNTCampaign::StageClassName(0), "Class1");
    EXPECT_STREQ(ZNTCampaign::StageClassName(3), "Class4");
    // StageClassName clamps its index, so any index from 3 up names "Class4".
    EXPECT_STREQ(ZNTCampaign::StageClassName(6), "Class4") << "a fifth stage takes the last class";
}

TEST_F(CampaignManagerTest, StartingAnEventBuildsItsPlaylist)
{
    // One event of three races: Belgium reversed with shortcuts, then Monaco in mode 2, then level
    // 20 in mode 9. Both of the last two values lie outside their enumerations.
    AddStage(campaign, 1, {{2, 0, true, false, true}, {4, 2}, {20, 9}});
    // The flag is cleared first so that the check below proves StartEvent sets it.
    world.Playlist().isCampaignEvent = false;
    world.Start(0, 0);
    const PlaylistSystem& playlist = world.Playlist();
    EXPECT_TRUE(playlist.isCampaignEvent);
    EXPECT_EQ(playlist.Data.valueA, 0u);
    EXPECT_EQ(playlist.Data.valueB, 8u);
    ASSERT_EQ(playlist.Data.races.size(), 3u);
    const RaceSettings& first = playlist.Data.races[0].settings;
    EXPECT_EQ(playlist.Data.races[0].trackName, "Belgium");
    EXPECT_EQ(first.trackIndex, 2u);
    EXPECT_EQ(first.lapCount, 3u);
    EXPECT_EQ(first.valueA, 50000000.0f);
    EXPECT_EQ(first.valueB, 30.0f);
    EXPECT_EQ(first.name, "Class1");
    EXPECT_EQ(first.reverse, 1);
    EXPECT_EQ(first.shortcuts, 1);
    EXPECT_EQ(first.barrels, 1);
    EXPECT_EQ(first.difficulty, 0.5f);
    EXPECT_EQ(first.finalByte, 0);
    EXPECT_EQ(playlist.Data.races[1].settings.raceMode, kRaceModeTimeTrial);
    EXPECT_EQ(playlist.Data.races[2].trackName, "Bahrain") << "a level outside the enumeration races as 0";
    EXPECT_EQ(playlist.Data.races[2].settings.raceMode, kRaceModeStandard);
    // allRacesWon is expected to be true at the start, before any race has been run.
    EXPECT_TRUE(world.campaign.allRacesWon);
}

TEST_F(CampaignManagerTest, AnEventOfOneTimeTrialRunsOneCarAndAnEmptyEventADefaultRace)
{
    // The first stage is a single time trial (mode 2). The second stage is an event with no items
    // at all.
    AddStage(campaign, 1, {{3, 2}});
    AddStage(campaign, 1, {});
    world.Start(0, 0);
    EXPECT_EQ(world.Playlist().Data.valueB, 1u);
    // The empty event still gets one default race: Bahrain with the stage's class, "Class2" with
    // carClass 1 for the second stage, shortcuts on and valueB 8.
    world.Start(1, 0);
    ASSERT_EQ(world.Playlist().Data.races.size(), 1u);
    const RaceSettings& race = world.Playlist().Data.races[0].settings;
    EXPECT_EQ(world.Playlist().Data.races[0].trackName, "Bahrain");
    EXPECT_EQ(race.name, "Class2");
    EXPECT_EQ(race.carClass, 1u);
    EXPECT_EQ(race.shortcuts, 1);
    EXPECT_EQ(world.Playlist().Data.valueB, 8u);
}

TEST_F(CampaignManagerTest, AOneRaceEventIsRecordedOnceWithItsPlaceAndTime)
{
    // A single-race event is stored as soon as that race finishes. Its track, Belgium reversed
    // with shortcuts, grants the three Belgium unlocks.
    AddStage(campaign, 1, {{2, 0, true, false, true}});
    world.Start(0, 0);
    world.Finish(2, 61.5f);
    const cPlayerEventResults& results = world.Results(0, 0);
    EXPECT_EQ(results.BestResult, 2);
    EXPECT_EQ(results.BestTime, 61.5f);
    EXPECT_EQ(results.FinishCount, 1);
    EXPECT_EQ(results.PodiumCount, 1);
    EXPECT_EQ(results.WinCount, 0);
    EXPECT_TRUE(Unlocked("Belgium") && Unlocked("BelgiumReverse") && Unlocked("BelgiumShortcuts"));
    // This calls OnRaceFinished directly, skipping the racePending = true that World::Finish sets.
    // No race is pending, so the report is dropped.
    world.campaign.OnRaceFinished(1, 10.0f);
    EXPECT_EQ(results.FinishCount, 1) << "a second report of the same race is ignored";
}

TEST_F(CampaignManagerTest, AChampionshipIsRecordedAfterItsLastRaceWithStandingsPlaceAndSummedTime)
{
    // A three-race championship. Results are stored only after the last race, and only through
    // FinishPendingChampionship.
    AddStage(campaign, 1, {{1}, {2}, {3, 2}});
    world.Start(0, 0);
    world.Finish(1, 60.0f);
    world.Finish(4, 70.0f);
    EXPECT_EQ(world.Results(0, 0).FinishCount, 0) << "nothing recorded before race 3";
    // The standings are set before race 3 finishes. The expected result after the final call shows
    // that they are read there, not at the race.
    world.SetStandingsPlace(3);
    world.Finish(2, 80.0f);
    EXPECT_EQ(world.Results(0, 0).FinishCount, 0) << "race 3's points are not in the standings yet";
    world.SetStandingsPlace(2);
    // The stored place is the standings place, 2. The time is the sum 60 + 70 + 80 = 210. The
    // place 4 in race 2 clears allRacesWon.
    world.campaign.FinishPendingChampionship();
    const cPlayerEventResults& results = world.Results(0, 0);
    EXPECT_EQ(results.BestResult, 2) << "the standings with race 3's points";
    EXPECT_EQ(results.BestTime, 210.0f);
    EXPECT_EQ(results.FinishCount, 1);
    EXPECT_FALSE(world.campaign.allRacesWon);
    world.campaign.FinishPendingChampionship();
    EXPECT_EQ(results.FinishCount, 1) << "recorded once";
}

TEST_F(CampaignManagerTest, TheRunReportNamesEachRaceTheRecordedMedalAndEveryUnlockCheck)
{
    // With LogSystemEnabled set, the manager writes its run report to stderr, which the test
    // captures.
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    // One event of two races: Bahrain, then Belgium reversed.
    ZNTCampaignStage& stage = AddStage(campaign, 1, {{0}, {2, 0, true}});
    stage.Events[0]->ID = cString("C1E1");
    stage.Events[0]->EventUnlocks.PushBack(Condition(unlock::IndexOf("Class1Car2"), kPodium, 1));
    stage.StageUnlocks.PushBack(Condition(unlock::IndexOf("Class2Final"), kWin, 2));
    world.Start(0, 0);
    // Capture starts after Start, so the report holds only the race lines, the stored result and
    // the unlock checks.
    testing::internal::CaptureStderr();
    world.Finish(3, 20.5f);
    world.SetStandingsPlace(2);
    world.Finish(1, 19.25f);
    world.campaign.FinishPendingChampionship();
    const std::string report = testing::internal::GetCapturedStderr();
    // Times print as mm:ss.cc, and the event's time is the sum 20.50 + 19.25 = 39.75. Standings
    // place 2 is reported as a silver medal. The checks report counts against the condition's
    // need: the podium condition is met at 1 of 1, while the stage's win condition stays at 0 of
    // 2.
    EXPECT_EQ(report, "campaign C1E1 race 1 of 2: place 3 in 00:20.50\n"
                      "campaign C1E1 race 2 of 2: place 1 in 00:19.25\n"
                      "campaign C1E1 race 2 unlocked Belgium\n"
                      "campaign C1E1 race 2 unlocked BelgiumReverse\n"
                      "campaign C1E1 recorded: place 2 in 00:39.75, silver medal; best result 2, wins 0, podiums 1, "
                      "finishes 1\n"
                      "campaign unlock check C1E1: Class1Car2 at 1 of 1 podiums: unlocked\n"
                      "campaign unlock check stage 1: Class2Final at 0 of 2 wins: not yet\n");

    // A second run finishes at standings place 3, which gives the event its second podium. The
    // condition, already met, is then reported as already unlocked.
    world.Start(0, 0);
    world.Finish(4, 20.0f);
    world.SetStandingsPlace(3);
    testing::internal::CaptureStderr();
    world.Finish(2, 20.0f);
    world.campaign.FinishPendingChampionship();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "campaign unlock check C1E1: Class1Car2 at 2 of 1 podiums: already unlocked\n"),
              std::string::npos);
}

TEST_F(CampaignManagerTest, AWonEventRacesAtTheExtraDifficultyAndStoresThePlaceLessThree)
{
    // DifficultyExtra is set after AddStage, so only this event's single race uses 0.9.
    AddStage(campaign, 1, {{1}});
    campaign.Stages[0]->Events[0]->EventItems[0]->DifficultyExtra = 0.9f;
    world.Start(0, 0);
    world.Finish(1, 50.0f);
    EXPECT_EQ(world.Results(0, 0).BestResult, 1);
    // Once the event has been won, StartEvent races it at DifficultyExtra and sets finalByte to 1.
    world.Start(0, 0);
    EXPECT_EQ(world.Playlist().Data.races[0].settings.difficulty, 0.9f);
    EXPECT_EQ(world.Playlist().Data.races[0].settings.finalByte, 1);
    world.Finish(1, 55.0f);
    // A win at the extra difficulty is stored as the place less three: 1 - 3 = -2. Both wins
    // count. BestTime keeps the lower time, 50 rather than 55.
    EXPECT_EQ(world.Results(0, 0).BestResult, -2);
    EXPECT_EQ(world.Results(0, 0).WinCount, 2);
    EXPECT_EQ(world.Results(0, 0).BestTime, 50.0f);
}

TEST_F(CampaignManagerTest, ATimeTrialSilverIsAPodiumButNoWin)
{
    // Mode 2 is a time trial. Second place counts as a podium, but no win is recorded and
    // "TimeTrial" is not granted.
    AddStage(campaign, 1, {{0, 2}});
    world.Start(0, 0);
    world.Finish(2, 40.0f);
    EXPECT_EQ(world.Results(0, 0).PodiumCount, 1);
    EXPECT_EQ(world.Results(0, 0).WinCount, 0);
    EXPECT_FALSE(Unlocked("TimeTrial"));
}

TEST_F(CampaignManagerTest, EventStageAndCampaignConditionsGrantAtTheirCounts)
{
    // Four one-race events. The event condition needs 3 podiums in event 0, the stage condition
    // needs wins in 4 events, and the campaign condition needs 2 wins.
    ZNTCampaignStage& stage = AddStage(campaign, 4, {{1}});
    stage.Events[0]->EventUnlocks.PushBack(Condition(unlock::IndexOf("Class2"), kPodium, 3));
    stage.StageUnlocks.PushBack(Condition(unlock::IndexOf("Class3"), kWin, 4));
    campaign.CampaignUnlocks.PushBack(Condition(unlock::IndexOf("Class4"), kWin, 2));
    // Event 0 is raced three times: first place once, then third place twice. That makes three
    // podiums but only one win.
    for (int32_t podium = 1; podium <= 3; ++podium) {
        EXPECT_FALSE(Unlocked("Class2")) << podium;
        world.Start(0, 0);
        world.Finish(podium == 1 ? 1 : 3, 1.0f);
    }
    EXPECT_TRUE(Unlocked("Class2")) << "the third podium of the event";
    EXPECT_FALSE(Unlocked("Class4")) << "one event won";
    // Winning events 1 to 3 one by one brings the win count to 2 after event 1, which grants
    // Class4. Class3 needs all four events won.
    for (int32_t event = 1; event < 4; ++event) {
        EXPECT_FALSE(Unlocked("Class3")) << "wins in " << event << " events";
        world.Start(0, event);
        world.Finish(1, 1.0f);
        EXPECT_TRUE(Unlocked("Class4"));
    }
    EXPECT_TRUE(Unlocked("Class3")) << "four different events won";
}

TEST_F(CampaignManagerTest, EighteenPodiumEventsFromTheStartGiveTheStreakSkin)
{
    // Three stages of seven events each. The loop stops after 18 events, at stage 2, event 3 (7 +
    // 7 + 4).
    AddStage(campaign, 7, {{1}});
    AddStage(campaign, 7, {{1}});
    AddStage(campaign, 7, {{1}});
    int32_t events = 0;
    for (int32_t stage = 0; stage < 3 && events < 18; ++stage) {
        for (int32_t event = 0; event < 7 && events < 18; ++event) {
            EXPECT_FALSE(Unlocked("Skin4")) << events << " podium events";
            world.Start(stage, event);
            world.Finish(3, 1.0f);
            ++events;
        }
    }
    EXPECT_TRUE(Unlocked("Skin4"));
}

TEST_F(CampaignManagerTest, AGapInThePodiumsStopsTheStreak)
{
    AddStage(campaign, 7, {{1}});
    AddStage(campaign, 7, {{1}});
    AddStage(campaign, 7, {{1}});
    world.Start(0, 0);
    // The first event finishes fifth. The 18 wins that follow, with i running from 1 to 18 (i = 7
    // is stage 1 event 0, i = 18 is stage 2 event 4), do not form a streak from the start.
    world.Finish(5, 1.0f);
    for (int32_t i = 1; i < 19; ++i) {
        world.Start(i / 7, i % 7);
        world.Finish(1, 1.0f);
    }
    EXPECT_FALSE(Unlocked("Skin4"));
}

TEST_F(CampaignManagerTest, FixedRewards)
{
    AddStage(campaign, 4, {{1}});
    AddStage(campaign, 1, {{1}});
    AddStage(campaign, 1, {{1}});
    AddStage(campaign, 3, {{1}, {1}});
    // Skin1 is tied to stage 0's event 3 and the barrel count. barrelsHit is set between Start and
    // Finish, so the finished race reads that count.
    world.Start(0, 3);
    world.campaign.barrelsHit = 4;
    world.Finish(1, 1.0f);
    EXPECT_FALSE(Unlocked("Skin1")) << "4 barrels";
    world.Start(0, 3);
    world.campaign.barrelsHit = 5;
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    // Two qualifying runs are captured, so the report can show Skin1 reported exactly once.
    testing::internal::CaptureStderr();
    world.Finish(3, 1.0f);
    world.Start(0, 3);
    world.campaign.barrelsHit = 5;
    world.Finish(3, 1.0f);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Unlocked("Skin1")) << "5 barrels and a podium";
    EXPECT_EQ(report.find("campaign reward: Skin1 unlocked\n"), report.rfind("campaign reward: Skin1 unlocked\n"))
        << "reported when granted, not again\n"
        << report;
    EXPECT_NE(report.find("campaign reward: Skin1 unlocked\n"), std::string::npos) << report;

    // Stage 3 is the last stage, and its event is a two-race championship that ends at standings
    // place 2.
    world.Start(3, 0);
    world.Finish(1, 1.0f);
    world.SetStandingsPlace(2);
    world.Finish(2, 1.0f);
    world.campaign.FinishPendingChampionship();
    EXPECT_TRUE(Unlocked("CarreerFinished")) << "a championship of the last stage on the podium";
    EXPECT_FALSE(Unlocked("Skin7")) << "won at the normal difficulty";
}

TEST_F(CampaignManagerTest, NextStageEventIsTheFirstWithoutAPodiumBeforeTheLast)
{
    // Stage 0 has four one-race events, and stage 1 has one.
    AddStage(campaign, 4, {{1}});
    AddStage(campaign, 1, {{1}});
    const struct {
        int32_t stage;
        std::vector<int32_t> places;   // a place per event raced, 0: not raced
        int32_t expected;
    } cases[] = {
        {0, {}, 0},
        {0, {1, 3}, 2},
        {0, {1, 4, 1}, 1},
        {0, {1, 2, 3, 0}, 3},
        {0, {1, 2, 3, 8}, 3},
        {1, {}, 0},
    };
    for (const auto& c : cases) {
        // Stored results are cleared so that each case starts from a save with nothing raced.
        world.Save().PlayerCampaignResults.StageResults.Clear();
        for (std::size_t event = 0; event < c.places.size(); ++event) {
            if (c.places[event] == 0)
                continue;
            world.Start(c.stage, int32_t(event));
            world.Finish(c.places[event], 1.0f);
        }
        world.campaign.stageIndex = c.stage;
        EXPECT_EQ(world.campaign.GetNextStageEvent(), c.expected) << "stage " << c.stage << ", " << c.places.size() << " raced";
    }
    // With no current profile there are no stored results. The next event falls back to 0, and
    // GetEventResult is expected to report 1.
    world.profiles.SetCurrentProfile(-1);
    EXPECT_EQ(world.campaign.GetNextStageEvent(), 0);
    EXPECT_EQ(world.campaign.GetEventResult(0, 0), 1);
}

TEST_F(CampaignManagerTest, IndicesPastTheEndAddressTheLastEntry)
{
    // Stage 0 has two Longbeach events. Stage 1 has three events on level 4, Monaco.
    AddStage(campaign, 2, {{1}});
    AddStage(campaign, 3, {{4}});
    EXPECT_EQ(world.campaign.StageAt(9), campaign.Stages[1]);
    EXPECT_EQ(world.campaign.StageAt(-1), campaign.Stages[1]);
    EXPECT_EQ(world.campaign.EventAt(0, 7), campaign.Stages[0]->Events[1]);
    // Both indices are past the end, so they address stage 1's last event, event 2. That event's
    // stored result is also read back through event index 99.
    world.Start(5, 5);
    EXPECT_EQ(world.Playlist().Data.races[0].trackName, "Monaco");
    world.Finish(2, 1.0f);
    EXPECT_EQ(world.Results(1, 2).BestResult, 2);
    EXPECT_EQ(world.campaign.GetEventResult(1, 99), 2);

    campaign.Stages.Clear();
    EXPECT_EQ(world.campaign.StageAt(0), nullptr);
    // The races are cleared first, so the empty check shows that StartEvent added nothing.
    world.Playlist().Data.races.clear();
    world.Start(0, 0);
    EXPECT_TRUE(world.Playlist().Data.races.empty()) << "no event: nothing starts";
}

TEST_F(CampaignManagerTest, ASmallerSavedCampaignKeepsItsEntriesAndGrows)
{
    // A result is stored while the campaign has one stage. Two stages are added afterwards to
    // simulate a save made for a smaller campaign.
    AddStage(campaign, 1, {{1}});
    world.Start(0, 0);
    world.Finish(2, 1.0f);
    AddStage(campaign, 3, {{1}});
    AddStage(campaign, 2, {{1}});
    // EnsureResultSlots grows the saved results to 3 stages with their event counts and keeps the
    // stored result of 2. The new slots start at 2147483647, the largest int32_t.
    world.campaign.EnsureResultSlots(world.Save().PlayerCampaignResults);
    ASSERT_EQ(world.Save().PlayerCampaignResults.StageResults.Count(), 3);
    EXPECT_EQ(world.Results(0, 0).BestResult, 2);
    EXPECT_EQ(world.Save().PlayerCampaignResults.StageResults[1]->EventResults.Count(), 3);
    EXPECT_EQ(world.Results(2, 1).BestResult, 2147483647);
}

}  // namespace
