/*
 * Tests of TimeTrialRace driven by hand, with no progress system running. TimeTrialRun starts a
 * time trial with medal limits of 40, 45 and 50 seconds. DriveLap updates a car's progress entry
 * the way the progress system would and then reports the lap to the rules. The tests then read the
 * HUD status lines, the icons pulsed through the Icons target, the result rows, the profile
 * statistics and standings, and the run report captured from stderr. Each case builds its own
 * fixture, and the destructor clears what the fixture shared so that the next case starts empty.
 */
#include "game/states/race_rules/time_trial_race.h"

#include "engine/core/object/local_settings.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/states/race_messages.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_rules/live_session_test_support.h"
#include "game/states/race_rules/race_rules_test_support.h"
#include "game/states/race_rules/time_trial_medals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Medal limits in seconds. A lap counts toward a medal when it is at or under the limit, so a 42 s
// lap is silver and bronze but not gold.
constexpr float kGold = 40.0f, kSilver = 45.0f, kBronze = 50.0f;

// The HUD's medal icons as the rules see them.
struct Icons : MedalIconTarget {
    bool RivalsShown() const override { return rivals; }
    // Each pulse records the pulsed icon name, and the two icons it stops are joined with a comma.
    // A case can then compare the whole sequence of pulses.
    void PulseItem(const char* pulsed, const char* stopped, const char* alsoStopped) override
    {
        pulses.push_back(pulsed);
        stops.push_back(std::string(stopped) + "," + alsoStopped);
    }
    // RivalsShown answers with this flag. The rivals case sets it, so a silver lap pulses
    // leaderFriendIcon instead of silverIcon.
    bool rivals = false;
    std::vector<std::string> pulses;
    std::vector<std::string> stops;
};

// A time trial of scripted laps, its medal icons and the profile of car 0.
struct TimeTrialRun : rules_test::RulesRace {
    TimeTrialRun() { SetMedalIconTarget(&icons); }
    ~TimeTrialRun()
    {
        // The icons member is destroyed after this body runs, so the rules must lose the target
        // here first.
        SetMedalIconTarget(nullptr);
        GetHudStatusDisplayMessageQueue().clear();
        // Profile creates these two singletons. Deleting them keeps one case's profile from
        // reaching the next case.
        delete PlayerSettingsSystem::Instance();
        delete PlayerStatisticsSystem::Instance();
    }

    void StartTimeTrial(int humans, int computers, uint32_t gameType = 0, int32_t laps = 5)
    {
        Start(kRaceModeTimeTrial, humans, computers, laps, 300.0f, gameType);
        // The limits are set after Start, so every case measures medals against 40, 45 and 50 s.
        data.timeTrialLimits[0] = kGold;
        data.timeTrialLimits[1] = kSilver;
        data.timeTrialLimits[2] = kBronze;
        // Clearing the queue drops whatever Start posted, so StatusLines holds only the
        // announcements of the driven laps.
        GetHudStatusDisplayMessageQueue().clear();
    }
    // The car completes lap `lapsDone` with the lap time; the medal flags and the best laps move
    // as the progress system moves them.
    void DriveLap(int car, int32_t lapsDone, float lap)
    {
        ProgressEntry& entry = *Entry(car);
        // Each comparison adds 0 or 1. A 44 s lap adds one to the silver and bronze counts and
        // nothing to gold.
        entry.lapsWithinGoldTime += lap <= kGold;
        entry.lapsWithinSilverTime += lap <= kSilver;
        entry.lapsWithinBronzeTime += lap <= kBronze;
        // Only a strictly faster lap replaces the best lap and moves the old best to
        // previousBestLapTime. A lap that ties the best leaves both unchanged, which is why a tie
        // is no new session best.
        if (entry.bestLapTime > lap) {
            entry.previousBestLapTime = entry.bestLapTime;
            entry.bestLapTime = lap;
        }
        entry.lastLapTime = lap;
        entry.lapsCompleted = lapsDone;
        entry.raceTime += lap;
        // The rules hear of the lap only after the entry is updated, the same order the progress
        // system uses.
        rules.OnLapCompleted({Key(car), lapsDone});
    }
    // The profile of car 0 (controller 0) with a grid of `tracks` tracks per event.
    PlayerStatisticsEntry& Profile(int32_t tracks)
    {
        // Gives car 0's key controller 0 and a statistics entry for user 0. This lets a lap by car
        // 0 reach that profile's time-trial stars and rewards.
        PlayerSettingsSystem* settings = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        PlayerSlot slot;
        slot.playerKey = uint32_t(Key(0));
        slot.controller = 0;
        settings->Slots = {slot};
        PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Create(StringHash(PlayerStatisticsSystem::kName));
        statistics->AppendEntry().userIndex = 0;
        // Shapes entry 0 so that timeTrialStars[0] has one medal level per track, for a grid of
        // `tracks` tracks.
        statistics->ShapeEntry(0, tracks);
        return *statistics->FindEntry(0);
    }

    Icons icons;
    // Built on `data`, which the RulesRace base owns. Bases are constructed before members, so
    // `data` exists when this runs.
    TimeTrialRace rules{data};
};

// Trace of the fifth case: the stored best is 30 s. The 52 s first lap is slower than 30 s and
// over 50 s, so it announces nothing. The 39.5 s lap beats 40 s and brings gold, but it is no
// record against 30 s.
TEST(TimeTrialRace, NewSessionBestsAnnounceTheRecordAndTheMedal)
{
    struct LapCase {
        std::vector<float> laps;
        float storedBest;
        bool rivals;
        std::vector<std::string> lines;   // of the last lap
        const char* pulse;                // "" none
        const char* why;
    } cases[] = {
        {{42.0f}, 0.0f, false, {"S_TIME_TRIAL_PERSONAL|# : 00:42.00", "S_POST_RACE_SILVER|# : 00:42.00"}, "silverIcon",
         "a first lap: new record and silver"},
        {{42.0f, 42.0f}, 0.0f, false, {}, "", "a lap that ties the best announces nothing"},
        {{42.0f}, 42.0f, false, {"S_POST_RACE_SILVER|# : 00:42.00"}, "silverIcon",
         "a lap that ties the stored best, to the millisecond, is no record"},
        {{44.0f, 42.0f, 42.0f}, 0.0f, false, {}, "", "nor one that ties an improved best"},
        {{52.0f, 39.5f}, 30.0f, false, {"S_POST_RACE_GOLD|# : 00:39.50"}, "goldIcon", "gold, but no record"},
        {{52.0f, 44.0f}, 30.0f, true, {"S_POST_RACE_SILVER|# : 00:44.00"}, "leaderFriendIcon",
         "with rivals shown silver pulses the friend's icon"},
        {{60.0f, 55.0f}, 0.0f, false, {"S_TIME_TRIAL_PERSONAL|# : 00:55.00"}, "", "a record without a medal"},
        {{42.0f, 48.0f}, 0.0f, false, {}, "", "a slower lap"},
    };
    for (const LapCase& c : cases) {
        SCOPED_TRACE(c.why);
        TimeTrialRun run;
        run.StartTimeTrial(1, 0);
        run.SetBestTime(0, c.storedBest);
        run.icons.rivals = c.rivals;
        for (std::size_t lap = 0; lap < c.laps.size(); ++lap) {
            // Reading the lines and clearing the pulses before each lap means the final checks see
            // only the last lap's announcements.
            run.StatusLines();
            run.icons.pulses.clear();
            run.DriveLap(0, int32_t(lap) + 1, c.laps[lap]);
        }
        EXPECT_EQ(run.StatusLines(), c.lines);
        // An empty pulse name in a case means no pulse is expected at all.
        EXPECT_EQ(run.icons.pulses, std::string(c.pulse).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.pulse});
    }
}

TEST(TimeTrialRace, TheFinalLapIsAnnouncedAndTheLastLapFinishesTheRun)
{
    TimeTrialRun run;
    run.StartTimeTrial(1, 0, 0, 2);
    run.DriveLap(0, 1, 60.0f);
    // With 2 laps, finishing lap 1 posts the final-lap line ahead of the record. A 60 s lap is
    // shown as 01:00.00.
    EXPECT_EQ(run.StatusLines(), (std::vector<std::string>{"S_FINALLAP_HUD", "S_TIME_TRIAL_PERSONAL|# : 01:00.00"}));
    run.DriveLap(0, 2, 58.0f);
    // Finishing the last lap takes the car out of the running cars. Its human no longer counts as
    // driving, and the car is handed to the computer.
    EXPECT_EQ(run.data.activeHumans, 0);
    EXPECT_EQ(run.cars[0]->aiControlled, 1);
    ASSERT_EQ(run.data.resultRows.size(), 1u);
    EXPECT_EQ(run.data.resultRows[0].status, RaceResultRow::kFinished);
    EXPECT_FLOAT_EQ(run.data.resultRows[0].bestLap, 58.0f);
    // A single-player row has place 0. The run report shows that as "-", as the next test checks.
    EXPECT_EQ(run.data.resultRows[0].place, 0u);
    EXPECT_EQ(run.progress->Entries().size(), 0u);

    // The clock sees that no human drives any more and ends the race on its next tick.
    run.rules.Tick(0.1f);
    EXPECT_EQ(run.data.raceFinished, 1) << "no human drives any more";
}

// A single run has no place: its report line shows none.
TEST(TimeTrialRace, TheRunReportShowsASingleRunWithoutAPlace)
{
    // With the log system enabled, the run report reaches stderr, where CaptureStderr collects it.
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    TimeTrialRun run;
    run.StartTimeTrial(1, 0, 0, 1);
    testing::internal::CaptureStderr();
    run.DriveLap(0, 1, 42.0f);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("race result: - "), std::string::npos) << report;
    EXPECT_NE(report.find(" 00:42.00 finished\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("race result: 0 "), std::string::npos) << report;
}

TEST(TimeTrialRace, ASingleRunIsRecordedOnceHoweverOftenTheResultsAreRebuilt)
{
    TimeTrialRun run;
    run.StartTimeTrial(1, 0, 0, 1);
    run.DriveLap(0, 1, 42.0f);
    // Two more rebuilds show that the recording happens once for each player, not once for each
    // rebuild.
    run.rules.BuildResults();
    run.rules.BuildResults();
    const PlayerStatsRecord& record = run.Record(0);
    EXPECT_EQ(record.statistics.totalRaces_, 1u);
    EXPECT_EQ(record.statistics.racesPerMode_[int32_t(kRaceModeTimeTrial)], 1u);
    EXPECT_NEAR(record.GetBestTime(), 42.0f, 0.001f);
    EXPECT_EQ(run.data.resultRows.size(), 1u);
}

TEST(TimeTrialRace, AGoldLapOnATrackWithGoldStoredAnnouncesButStoresNothing)
{
    TimeTrialRun run;
    run.StartTimeTrial(1, 0, 0, 1);
    PlayerStatisticsEntry& profile = run.Profile(3);
    // Gold is stored on every track of event 0, and the event's reward is already gold, so a gold
    // lap has nothing to raise.
    profile.timeTrialStars[0] = {3, 3, 3};
    profile.timeTrialChallengeRewards[0] = 3;
    run.DriveLap(0, 1, 39.0f);
    EXPECT_EQ(run.StatusLines(),
              (std::vector<std::string>{"S_TIME_TRIAL_PERSONAL|# : 00:39.00", "S_POST_RACE_GOLD|# : 00:39.00"}));
    EXPECT_EQ(profile.timeTrialStars[0], (std::vector<uint32_t>{3, 3, 3}));
    EXPECT_EQ(run.data.cupAwarded, 0);
    EXPECT_TRUE(run.Record(0).classTrackStars.empty());
}

// Stars run 1 for bronze, 2 for silver and 3 for gold. In the first case, a 44 s silver lap on
// track 2 turns {3,3,0} into {3,3,2}. The event's level is the lowest star, 2, which rose from 0,
// so a cup is awarded and class reward 2 is recorded.
TEST(TimeTrialRace, AnEventRisesToTheLowestMedalOfItsTracks)
{
    struct LevelCase {
        std::vector<uint32_t> row;
        uint32_t track;
        float lap;
        std::vector<uint32_t> rowAfter;
        uint32_t level;
        const char* why;
    } cases[] = {
        {{3, 3, 0}, 2, 44.0f, {3, 3, 2}, 2, "gold, gold and silver: silver"},
        {{3, 0, 3}, 1, 39.0f, {3, 3, 3}, 3, "the last gold: gold"},
        {{0, 0, 0}, 0, 49.0f, {1, 0, 0}, 0, "tracks without a medal keep the level"},
        {{2, 2, 2}, 0, 49.0f, {2, 2, 2}, 2, "bronze never lowers silver"},
        {{1, 1, 1}, 7, 39.0f, {1, 1, 1}, 1, "a track outside the grid changes nothing"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.why);
        TimeTrialRun run;
        run.StartTimeTrial(1, 0, 0, 1);
        PlaylistSystem::Instance()->GetCurrentRace()->settings.trackIndex = c.track;
        PlayerStatisticsEntry& profile = run.Profile(3);
        profile.timeTrialStars[0] = c.row;
        // The stored reward starts at the row's lowest star, matching a profile whose level
        // already follows its tracks.
        profile.timeTrialChallengeRewards[0] = *std::min_element(c.row.begin(), c.row.end());
        run.DriveLap(0, 1, c.lap);
        EXPECT_EQ(profile.timeTrialStars[0], c.rowAfter);
        EXPECT_EQ(profile.timeTrialChallengeRewards[0], c.level);
        // A cup and a class reward are expected only when the level after the lap is above the
        // lowest star before it.
        const bool rose = c.level > *std::min_element(c.row.begin(), c.row.end());
        EXPECT_EQ(run.data.cupAwarded, rose ? 1 : 0);
        EXPECT_EQ(run.Record(0).classRewards.empty() ? 0u : run.Record(0).classRewards[0], rose ? c.level : 0u);
    }
}

TEST(TimeTrialRace, TheOnlineTableIsBuiltOnceSoPointsAreAppliedOnce)
{
    TimeTrialRun run;
    // Online with 2 humans and car 2 as a computer, over 1 lap. The table becomes final only once
    // all three cars are in it.
    run.StartTimeTrial(2, 1, kGameTypeOnline, 1);
    run.DriveLap(2, 1, 41.0f);
    run.DriveLap(0, 1, 43.0f);
    EXPECT_EQ(run.data.resultRows.size(), 2u);
    EXPECT_EQ(run.data.resultsFinal, 0);
    run.DriveLap(1, 1, 40.0f);
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    EXPECT_EQ(run.data.resultsFinal, 1);
    // Ranked by best lap: car 1 at 40 s, car 2 at 41 s, car 0 at 43 s. The last car's gap is 43 −
    // 40 = 3 s.
    const uint32_t order[] = {uint32_t(run.Key(1)), uint32_t(run.Key(2)), uint32_t(run.Key(0))};
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(run.data.resultRows[row].playerKey, order[row]) << row;
        EXPECT_EQ(run.data.resultRows[row].place, row + 1) << row;
    }
    EXPECT_FLOAT_EQ(run.data.resultRows[2].gap, 3.0f);
    EXPECT_EQ(run.Standing(1).championshipPoints, 3);
    EXPECT_EQ(run.Standing(0).championshipPoints, 1);

    // A rebuild and a late RaceOver with a faster time come after the table is final. They change
    // neither the points nor the order.
    run.rules.BuildResults();
    RaceOver late;
    late.records = {{10, 30.0f, 1, 1, 0.5f}};
    run.rules.OnRaceOver(late);
    EXPECT_EQ(run.Standing(1).championshipPoints, 3);
    EXPECT_EQ(run.Standing(0).championshipPoints, 1);
    EXPECT_EQ(run.data.resultRows[0].playerKey, uint32_t(run.Key(1)));
}

TEST(TimeTrialRace, RaceOverPlacesTheCarsStillRunning)
{
    TimeTrialRun run;
    run.StartTimeTrial(2, 0, kGameTypeOnline, 3);
    RaceOver over;
    // Key 11 appears twice, once with a zero time and once with a NaN time. A car leaves the
    // running cars only once, so two rows result.
    over.records = {{10, 41.5f, 2, 4, 0.5f}, {11, 0.0f, 0, 2, 0.5f}, {11, NAN, 0, 2, 0.5f}};
    run.rules.OnRaceOver(over);
    ASSERT_EQ(run.data.resultRows.size(), 2u);
    EXPECT_EQ(run.data.resultRows[0].status, RaceResultRow::kFinished);
    EXPECT_FLOAT_EQ(run.data.resultRows[0].bestLap, 41.5f);
    EXPECT_EQ(run.data.resultRows[1].status, RaceResultRow::kDidNotFinish);
    EXPECT_EQ(run.data.activeHumans, 0);
}

// Players who leave a running session are listed as having left, or finished with a lap done, and
// the table closes once every car is in it. The players that a lost session takes with it (this
// machine was dropped) have not left: its race is over without a table, and nothing is posted.
TEST(TimeTrialRace, OnlyPlayersWhoLeaveARunningSessionAreListedAsLeft)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    // The first pass keeps a live session. The second pass runs without one, as a machine whose
    // session was lost.
    for (const bool lost : {false, true}) {
        TimeTrialRun run;
        std::optional<rules_test::LiveSession> session;
        if (!lost)
            session.emplace();
        run.StartTimeTrial(3, 0, kGameTypeOnline, 2);
        // Car 1 completes a lap before everyone leaves, so it is listed as finished ahead of the
        // two cars that left.
        run.DriveLap(1, 1, 40.0f);
        testing::internal::CaptureStderr();
        for (CarBody* car : run.cars)
            run.rules.OnPlayerLeft(*car->player);
        const std::string report = testing::internal::GetCapturedStderr();
        // With the session lost, the departures end the race with no table, no report line and no
        // statistics.
        if (lost) {
            EXPECT_TRUE(run.data.resultRows.empty());
            EXPECT_EQ(report.find("race result:"), std::string::npos) << report;
            EXPECT_EQ(report.find("race statistics committed"), std::string::npos) << report;
            continue;
        }
        ASSERT_EQ(run.data.resultRows.size(), 3u);
        EXPECT_EQ(run.data.resultRows[0].playerKey, uint32_t(run.Key(1)));
        EXPECT_EQ(run.data.resultRows[0].status, RaceResultRow::kFinished) << "a lap done";
        EXPECT_EQ(run.data.resultRows[1].status, RaceResultRow::kLeftSession);
        EXPECT_EQ(run.data.resultRows[2].status, RaceResultRow::kLeftSession);
        EXPECT_NE(report.find("race statistics committed"), std::string::npos) << report;
    }
}

TEST(TimeTrialRace, TheClockEndsTheRunOnce)
{
    TimeTrialRun run;
    run.StartTimeTrial(1, 0);
    // Half a second is left. The first tick of 0.25 s leaves time on the clock, and the second
    // tick runs it out.
    run.data.timeLeft = 0.5f;
    run.rules.Tick(0.25f);
    EXPECT_EQ(run.data.raceFinished, 0);
    // The second tick also finds no human driving, so two reasons to end meet in one tick. The
    // race still ends only once.
    run.data.activeHumans = 0;
    run.rules.Tick(0.25f);
    EXPECT_EQ(run.data.raceFinished, 1) << "out of time and of humans in one tick";
    EXPECT_TRUE(run.data.resultRows.empty()) << "the end builds no results";
}

}  // namespace
