/*
 * Tests the championship trophies on a fixture built on the last of three class-1 standard races.
 * The fixture gives each of three humans a settings slot and a statistics entry on its controller,
 * finishes all four cars, builds an achievement table and deletes the systems it created
 * afterwards. The tests check the standing-to-trophy table and the trophies written at the last
 * race. They also check that only a better trophy raises a profile's best, what an earlier race, a
 * campaign event or an unfinished row changes, and which achievements a standard race's end and
 * points pass post.
 */
#include "game/states/race_rules/championship_trophies.h"

#include "engine/platform/string_hash.h"
#include "game/app/achievement_manager.h"
#include "game/app/achievements.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/states/race_rules/race_rules_test_support.h"
#include "game/states/race_rules/standard_race.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The last of three standard races of class 1: humans 0 to 2 (profiles on controllers 0 to 2)
// and a computer car, every car finished, the standings in car order.
struct Championship : rules_test::RulesRace {
    Championship()
    {
        Start(kRaceModeStandard, 3, 1);
        PlaylistSystem& playlist = *PlaylistSystem::Instance();
        playlist.GetCurrentRace()->settings.carClass = 1;
        // The class is set before copying, so all three races share class 1; index 2 makes the
        // current race the last one.
        playlist.Data.races.resize(3, *playlist.GetCurrentRace());
        playlist.Data.currentRaceIndex = 2;
        PlayerSettingsSystem* settings = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        statistics = PlayerStatisticsSystem::Create(StringHash(PlayerStatisticsSystem::kName));
        settings->Slots.clear();
        for (int car = 0; car < 3; ++car) {
            PlayerSlot slot;
            slot.playerKey = uint32_t(Key(car));
            slot.controller = car;
            settings->Slots.push_back(slot);
            // The entry's userIndex equals the car's index, and that index is the controller its
            // slot names, so FindEntry(car) in Level finds that car's profile.
            statistics->AppendEntry().userIndex = car;
            statistics->ShapeEntry(car, 1);
        }
        FinishEveryCar();
        achievements = AchievementManager::Create(StringHash(AchievementManager::kName));
        CreateAchievementTable(*achievements);
        // The queue is cleared after setup, so each test sees only the messages its own calls
        // post.
        GetAchievementMessageQueue().clear();
    }
    ~Championship()
    {
        GetAchievementMessageQueue().clear();
        delete AchievementManager::Instance();
        delete PlayerSettingsSystem::Instance();
        delete PlayerStatisticsSystem::Instance();
    }

    // Every car finished, in car order.
    void FinishEveryCar()
    {
        data.resultRows.clear();
        for (int car = 0; car < 4; ++car)
            data.resultRows.emplace_back(RecordOfCar(car), uint32_t(car + 1), 0, 100.0f, 0.0f, 25.0f,
                                         RaceResultRow::kFinished, 0.0f);
    }
    RaceProgressRecord RecordOfCar(int car) const
    {
        RaceProgressRecord record;
        record.playerKey = uint32_t(Key(car));
        return record;
    }
    uint32_t Level(int car) { return statistics->FindEntry(car)->championshipChallengeRewards[1]; }
    std::vector<uint32_t> PostedKeys() const
    {
        std::vector<uint32_t> keys;
        for (const auto& message : GetAchievementMessageQueue())
            keys.push_back(message->conditionKey);
        return keys;
    }

    PlayerStatisticsSystem* statistics = nullptr;
    AchievementManager* achievements = nullptr;
};

TEST(ChampionshipTrophies, ThePlacesInTheStandingsGiveThreeTwoOneAndNothing)
{
    const uint32_t expected[] = {3, 2, 1, 0, 0};
    for (std::size_t standing = 0; standing < 5; ++standing)
        EXPECT_EQ(TrophyOfStanding(standing), expected[standing]) << standing;
}

TEST(ChampionshipTrophies, TheLastRaceRaisesTheProfilesBestTrophyAndAsksForTheResultsAchievements)
{
    Championship run;
    // Standings: the computer car leads, then humans 2, 0 and 1.
    std::vector<PlaylistPlayer>& players = PlaylistSystem::Instance()->Players;
    // By index: the computer car holds standing 0, human 2 standing 1 (trophy 2), human 0 standing
    // 2 (trophy 1) and human 1 standing 3 (no trophy).
    players = {run.Standing(3), run.Standing(2), run.Standing(0), run.Standing(1)};
    run.statistics->FindEntry(0)->championshipChallengeRewards[1] = 3;     // won before

    AwardChampionshipTrophies(run.data);
    EXPECT_EQ(run.Record(2).classMedals[1], 2u);
    EXPECT_EQ(run.Record(0).classMedals[1], 1u);
    EXPECT_EQ(run.Record(1).classMedals[1], 0u);
    EXPECT_EQ(run.Level(2), 2u);
    EXPECT_EQ(run.Level(0), 3u) << "a lower trophy keeps the best";
    EXPECT_EQ(run.Level(1), 0u);
    EXPECT_TRUE(run.statistics->FindEntry(2)->showReward);
    EXPECT_FALSE(run.statistics->FindEntry(0)->showReward);
    EXPECT_TRUE(run.statistics->Changed);
    EXPECT_EQ(run.data.cupAwarded, 1);
    // The five results achievements, in the order they are expected to be posted.
    const char* const results[] = {kAchievementTitles[4], kAchievementTitles[5], kAchievementTitles[6],
                                   kAchievementTitles[7], kAchievementTitles[11]};
    std::vector<uint32_t> keys;
    for (const char* title : results)
        keys.push_back(StringHash(title));
    EXPECT_EQ(run.PostedKeys(), keys);
}

TEST(ChampionshipTrophies, NoTrophiesBeforeTheLastRaceInACampaignEventOrForPlayersWhoDidNotFinish)
{
    for (int c = 0; c < 3; ++c) {
        Championship run;
        PlaylistSystem& playlist = *PlaylistSystem::Instance();
        // c selects the case: 0 moves to an earlier race, 1 marks a campaign event, 2 leaves car 0
        // still running.
        if (c == 0)
            playlist.Data.currentRaceIndex = 1;
        if (c == 1)
            playlist.isCampaignEvent = true;
        if (c == 2)
            run.data.resultRows[0].status = RaceResultRow::kStillRunning;
        AwardChampionshipTrophies(run.data);
        EXPECT_EQ(run.Level(0), 0u) << c;
        // Cases 0 and 1 return before any row is handled. In case 2, human 1 sits at standing 1 in
        // car order and gets trophy 2, above its best of 0, so the cup is set and the five results
        // achievements are posted.
        EXPECT_EQ(run.data.cupAwarded, c == 2 ? 1 : 0) << c;
        EXPECT_EQ(run.PostedKeys().size(), c == 2 ? 5u : 0u) << c;
    }
}

// A standard race's end asks for the race's achievements once; its points at a championship's
// end give the trophies.
TEST(ChampionshipTrophies, TheStandardRaceAsksForTheRaceAndResultsAchievements)
{
    Championship run;
    StandardRace rules{run.data};
    rules.EndRace();
    // The second EndRace adds nothing, so six keys are posted rather than twelve.
    rules.EndRace();
    EXPECT_EQ(run.PostedKeys().size(), 6u) << "achievements 0, 2, 3, 8, 9 and 10, once";
    EXPECT_EQ(run.PostedKeys().front(), StringHash(kAchievementTitles[0]));
    GetAchievementMessageQueue().clear();
    run.FinishEveryCar();
    // At the last race the points pass awards the trophies and posts the five results
    // achievements. Car 0 leads the sorted standings and gets the first standing's trophy.
    rules.AwardPoints();
    EXPECT_EQ(run.PostedKeys().size(), 5u);
    EXPECT_EQ(run.Record(0).classMedals[1], TrophyOfStanding(0));
}

}  // namespace
