/*
 * Tests the statistics recorder against playlist, content, player-settings and profile systems
 * built by the StatsWorld fixture, whose playlist holds one race on the content's track 1. Records
 * are added directly with AddPlayer, and their user, car and class are set by hand instead of
 * through BuildRecords. The recorder and the leaderboard manager are shared instances, so the
 * fixture clears both on entry and clears the records and static hooks on exit. Cases cover layout
 * variants, time-trial score gain, best times, barrel counting, points, favourites, the
 * leaderboard writes of FinishRace and the choice of current record.
 */
#include "game/frontend/game_stats_recorder.h"

#include "engine/online/leaderboard.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"

#include <gtest/gtest.h>

namespace {

// The profile state flags under which the FinishRace test expects a profile to get a leaderboard
// entry; a profile with only the signed-in, loaded and active flags gets none.
constexpr uint32_t kOnline = 0x57 | cPlayerProfile::kLoaded | cPlayerProfile::kActive;
// The same hash that CountBarrelHit compares against for exploding barrels.
constexpr uint32_t kExploding = StringHash("ExplodingBarrelCollisionGroup");

// A profile system of profiles with save data, a playlist of one race on "Monaco" (track 1 of
// the content), the content tables and the player slots.
class StatsWorld : public ::testing::Test {
protected:
    StatsWorld()
    {
        profiles.MarkMemberOwned();
        PlaylistSystem::Create(1);
        GameContentSystem* content = GameContentSystem::Create(2);
        content->GameModes = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL"};
        content->Tracks = {"Bahrain", "Monaco", "Japan"};
        content->Classes = {"Class1", "Class2", "Class3", "Class4"};
        content->Cars = {{"Hunter", 0}, {"Python", 0}, {"TruenoGT", 1}};
        PlayerSettingsSystem::Create(3);
        // Each test starts with no records and no pending leaderboard writes, since both live on
        // in instances that Get returns across tests.
        GameStatsRecorder::Get().Clear();
        GameStatsManager::Get().ClearPendingWrites();
        // Captures the writes FinishRace submits so the tests can inspect them.
        GameStatsRecorder::SetSubmission([this](const LeaderboardWriteRequest& writes) { submitted = writes; });
        RaceSettings race;
        race.shortcuts = 0;   // the track's first layout: forward, long, without shortcuts
        AddRace(race);
    }
    ~StatsWorld() override
    {
        // The hooks are static and capture this fixture or a test's locals, so they are reset
        // before those go away.
        GameStatsRecorder::SetSubmission(nullptr);
        GameStatsRecorder::SetAchievementPoster(nullptr);
        GameStatsRecorder::Get().Clear();
        // The systems made in the constructor are deleted through their instances so the next test
        // can create them again.
        delete PlaylistSystem::Instance();
        delete GameContentSystem::Instance();
        delete PlayerSettingsSystem::Instance();
    }

    cPlayerProfile& AddProfile(int32_t userIndex, uint32_t flags)
    {
        auto* profile = new cPlayerProfile();
        profiles.AddProfile(profile);
        profile->userIndex = userIndex;
        profile->stateFlags = flags;
        // Gives the profile save data, which Commit and GetProfileSaveData reach through its user
        // index.
        profile->GetOrCreate<ZNTUserSaveData>();
        return *profile;
    }
    void AddRace(RaceSettings settings, const char* track = "Monaco")
    {
        PlaylistSystem::Instance()->AddRace(settings, track, 0);
    }
    // A record for the player in a slot of the controller, driving the car.
    PlayerStatsRecord& AddPlayer(uint32_t playerId, int32_t controller, int32_t car = 0)
    {
        PlayerSlot slot;
        slot.playerKey = playerId;
        slot.controller = controller;
        // The slot links the player id to the controller, the lookup Setup uses; the record's
        // fields are then set directly to match.
        PlayerSettingsSystem::Instance()->Slots.push_back(slot);
        PlayerStatsRecord& record = GameStatsRecorder::Get().AddPlayer(playerId);
        record.userIndex = controller;
        record.carIndex = car;
        // The class comes from the content's car list: cars 0 and 1 are class 0 and car 2 is class
        // 1; no car means no class.
        record.classIndex = car < 0 ? -1 : GameContentSystem::Instance()->Cars[std::size_t(car)].classIndex;
        return record;
    }
    PlaylistData& Playlist() { return PlaylistSystem::Instance()->Data; }

    cProfileSystem_Win32 profiles;
    LeaderboardWriteRequest submitted;
};

TEST_F(StatsWorld, LayoutVariants)
{
    const struct {
        bool reverse, shortcuts, shortLayout;
        int32_t variant;
    } cases[] = {
        {false, false, false, 0}, {false, false, true, 1}, {false, true, false, 2}, {false, true, true, 1},
        {true, false, false, 3},  {true, false, true, 4},  {true, true, false, 5},  {true, true, true, 4},
    };
    // Shortcuts on the short layout give the same variant as the short layout alone: 1 forward, 4
    // reverse.
    for (const auto& c : cases)
        EXPECT_EQ(LayoutVariant(c.reverse, c.shortcuts, c.shortLayout), c.variant)
            << "reverse " << c.reverse << " shortcuts " << c.shortcuts << " short " << c.shortLayout;
    Playlist().races[0].settings.reverse = 1;
    Playlist().races[0].settings.shortcuts = 1;
    int32_t variant = -1;
    // Reverse with shortcuts on Monaco gives track 1 of the content and variant 5, as in the
    // table.
    EXPECT_EQ(GetCurrentTrackLayout(variant), 1);
    EXPECT_EQ(variant, 5);
    Playlist().races[0].trackName = "Nowhere";
    // A track name the content lacks gives -1.
    EXPECT_EQ(GetCurrentTrackLayout(variant), -1);
}

TEST_F(StatsWorld, TimeTrialScoreGain)
{
    PlayerStatsRecord& record = AddPlayer(1, 0);
    // The entry of Monaco's first layout in class 0, the class of car 0.
    const int32_t k = TimeTrialStatistics::EntryIndex(1, 0, 0);
    const struct {
        uint32_t best;
        float lap;
        uint32_t gain;
        const char* why;
    } cases[] = {
        {TimeTrialStatistics::kNoTime, 40.5f, 202, "no best: n = 450"},
        {TimeTrialStatistics::kNoTime, 45.0f, 0, "at the limit"},
        {TimeTrialStatistics::kNoTime, 0.001f, 0, "0.001 s"},
        {TimeTrialStatistics::kNoTime, 50.0f, 0, "past the limit"},
        {0, 40.5f, 202, "a best of 0 counts as none"},
        {40500, 41.0f, 0, "slower than the best"},
        {40500, 40.0f, 250 - 202, "faster: the difference"},
        {0x80000000u | 40500, 40.0f, 48, "the best's flag is not part of its time"},
    };
    // Each case rewrites only the personal best and then checks the gain for the lap.
    for (const auto& c : cases) {
        record.timeTrial.personalBest_[k] = c.best;
        EXPECT_EQ(TimeTrialScoreGain(record, c.lap), c.gain) << c.why;
    }
    // The short layout's limit is 30 s, so 25.5 s, 4.5 s under it, gains 202, just as 40.5 s does
    // under the 45 s limit.
    Playlist().races[0].settings.shortLayout = 1;
    EXPECT_EQ(TimeTrialScoreGain(record, 30.0f), 0u) << "the short layout's limit is 30 s";
    EXPECT_EQ(TimeTrialScoreGain(record, 25.5f), 202u);
    // Without a class, or without a known track, no gain is given.
    record.classIndex = -1;
    EXPECT_EQ(TimeTrialScoreGain(record, 25.5f), 0u) << "no class";
    record.classIndex = 0;
    Playlist().races[0].trackName = "Nowhere";
    EXPECT_EQ(TimeTrialScoreGain(record, 25.5f), 0u) << "no track";
}

TEST_F(StatsWorld, RecordTimeKeepsTheBestWithItsFlagAndCar)
{
    // Car 1 is class 0, so the time lands in the same entry as it would for car 0.
    PlayerStatsRecord& record = AddPlayer(1, 0, 1);
    const int32_t k = TimeTrialStatistics::EntryIndex(1, 0, 0);
    // A best that carries the top flag bit, which the new best must keep.
    record.timeTrial.personalBest_[k] = 0x80000000u | 50000;
    record.RecordTime(40.0f);
    EXPECT_EQ(record.timeTrial.personalBest_[k], 0x80000000u | 40000) << "the top bit stays";
    EXPECT_EQ(record.timeTrial.CarId(1, 0, 0), 1);
    EXPECT_EQ(record.timeTrial.unsavedBest[k], 40000u);
    EXPECT_FLOAT_EQ(record.GetBestTime(), 40.0f);
    record.RecordTime(41.0f);
    EXPECT_EQ(record.timeTrial.personalBest_[k], 0x80000000u | 40000) << "a slower lap changes nothing";
    // A best set over kNoTime starts with the flag clear.
    record.timeTrial.personalBest_[k] = TimeTrialStatistics::kNoTime;
    record.RecordTime(42.0f);
    EXPECT_EQ(record.timeTrial.personalBest_[k], 42000u) << "over none: the flag is clear";
    // Zero, negative, too long and NaN laps convert to 0 milliseconds and change nothing.
    for (float lap : {0.0f, -1.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        record.RecordTime(lap);
        EXPECT_EQ(record.timeTrial.personalBest_[k], 42000u) << lap;
    }
    // With the car unknown, the lap is dropped before any table is read.
    record.carIndex = -1;
    record.RecordTime(30.0f);
    EXPECT_EQ(record.timeTrial.personalBest_[k], 42000u) << "an unknown car records nothing";
}

TEST_F(StatsWorld, BarrelsCountOnceInARow)
{
    // The campaign manager that CountBarrelHit reaches through cCampaignManager::Instance, as the
    // barrel count checked below shows.
    cCampaignManager campaign;
    campaign.MarkMemberOwned();
    std::vector<std::pair<uint32_t, uint32_t>> posted;
    GameStatsRecorder::SetAchievementPoster([&](uint32_t kind, uint32_t player) { posted.emplace_back(kind, player); });
    // With no profiles the current user index is -1, so this only record is the current player's
    // and the campaign counts its barrels.
    PlayerStatsRecord& record = AddPlayer(9, 0);
    for (uint32_t barrel : {11u, 12u, 11u})
        record.CountBarrelHit(barrel, kExploding);
    EXPECT_EQ(record.statistics.totalBarrelsHit_, 3u) << "A, B, A";
    // A second hit on 11 right after 11 is skipped by every count.
    record.CountBarrelHit(11, kExploding);
    EXPECT_EQ(record.statistics.totalBarrelsHit_, 3u) << "the same barrel twice";
    record.CountBarrelHit(13, StringHash("WaterBarrelCollisionGroup"));
    EXPECT_EQ(record.statistics.totalBarrelsHit_, 3u) << "only exploding barrels count";
    // Hits on 11, 12, 11 and 13 were each new in a row, so the count is four, with the repeat left
    // out.
    EXPECT_EQ(campaign.barrelsHit, 4) << "the current player's campaign counts every new barrel";
    // Only the three exploding hits post the achievement, each with the record's player id.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0], (std::pair<uint32_t, uint32_t>{StringHash("Zarnith Kaboom"), 9u}));
}

TEST_F(StatsWorld, PointsCountPerCircuitModeAndCarAndOnlineAtTheLastRace)
{
    // Car 2 so that slot 2 of the car tables is the one checked.
    PlayerStatsRecord& record = AddPlayer(1, 0, 2);
    record.AddRacePoints(8);
    record.AddRacePoints(0);
    const GameStatistics& s = record.statistics;
    EXPECT_EQ(s.totalPoints_, 8u);
    EXPECT_EQ(s.pointsPerCircuit_[1], 8u);
    EXPECT_EQ(s.racesPerCircuit_[1], 2u);
    EXPECT_EQ(s.pointsPerMode_[0], 8u);
    EXPECT_EQ(s.racesPerMode_[0], 2u);
    EXPECT_EQ(s.racesPerCar_[2], 2u);
    EXPECT_EQ(s.totalRacesOnline_, 0u) << "a single-player playlist";

    // Makes the playlist multiplayer; online races count only at the last of several races.
    Playlist().valueA = 1;
    const auto onlineAfterARace = [&record] {
        record.AddCircuitPoints(0);
        return record.statistics.totalRacesOnline_;
    };
    EXPECT_EQ(onlineAfterARace(), 0u) << "a one-race multiplayer playlist";
    AddRace({});
    AddRace({});
    EXPECT_EQ(onlineAfterARace(), 0u) << "not the last race";
    // Index 2 is the last of the three races.
    Playlist().currentRaceIndex = 2;
    EXPECT_EQ(onlineAfterARace(), 1u) << "the last race";
    // At a campaign event the online count stays at 1.
    PlaylistSystem::Instance()->isCampaignEvent = true;
    EXPECT_EQ(onlineAfterARace(), 1u) << "a campaign event";
}

TEST_F(StatsWorld, FavouritesTakeTheMostRacesTiesToTheLowerIndex)
{
    const struct {
        std::vector<uint32_t> counts;
        uint32_t favourite;
    } cases[] = {{{0, 0, 0, 0}, kNoFavourite}, {{0, 3, 3, 1}, 1}, {{5, 0, 0, 6}, 3}, {{}, kNoFavourite}};
    for (const auto& c : cases)
        EXPECT_EQ(FavouriteIndex(c.counts.data(), int32_t(c.counts.size())), c.favourite);
}

TEST_F(StatsWorld, FinishRaceCommitsAndQueuesOneUserEntryPerProfile)
{
    // User 0's profile has the online flags; user 1's profile does not and gets no leaderboard
    // entry.
    cPlayerProfile& shared = AddProfile(0, kOnline);
    cPlayerProfile& loaded = AddProfile(1, cPlayerProfile::kSignedIn | cPlayerProfile::kLoaded | cPlayerProfile::kActive);     // no 0x04
    // A save requested for later, which FinishRace must carry out at once.
    loaded.RequestSave(1.0f);
    PlayerStatsRecord& first = AddPlayer(1, 0, 0);
    // Two records on user 0 share its profile's leaderboard entry; only the first sets a time, so
    // there is one time-trial write.
    PlayerStatsRecord& second = AddPlayer(2, 0, 2);
    PlayerStatsRecord& offline = AddPlayer(3, 1, 0);
    first.statistics.driverScore_ = 77;
    // 41.25 s is 41250 ms, the value expected in the time-trial write.
    first.RecordTime(41.25f);
    second.statistics.totalRaces_ = 4;
    offline.statistics.totalRaces_ = 9;
    GameStatsRecorder::Get().FinishRace();

    ASSERT_EQ(submitted.size(), 1u) << "both players of profile 0 share its entry; profile 1 lacks 0x04";
    EXPECT_EQ(submitted[0].profileIndex, shared.profileIndex);
    ASSERT_EQ(submitted[0].entries.size(), 3u) << "two driver scores and one time trial";
    const LeaderboardEntry& driver = submitted[0].entries[0];
    EXPECT_EQ(driver.key, 0);
    ASSERT_EQ(driver.values.size(), 12u);
    EXPECT_EQ(driver.values[0].value, LeaderboardValue::UInt64(77));
    EXPECT_EQ(driver.values[9].value, LeaderboardValue::UInt64(kNoFavourite)) << "no races: no favourite circuit";
    const LeaderboardEntry& time = submitted[0].entries[1];
    EXPECT_EQ(time.key, 1 + 24 * 1 + 0 + 0);
    // The time goes with the id 0 of the car that set it.
    EXPECT_EQ(time.values, (std::vector<LeaderboardColumnValue>{{0, LeaderboardValue::Int64(41250)},
                                                                {1, LeaderboardValue::Int64(0)}}));
    EXPECT_TRUE(GameStatsManager::Get().PendingWrites().empty()) << "handed on";
    // Profile 1's save takes the record's statistics even though nothing is sent for it.
    EXPECT_EQ(GetProfileSaveData(1).gameStatistics.totalRaces_, 9u) << "committed without a write";
    // The second record commits after the first, so its totalRaces_ of 4 ends up in user 0's save.
    EXPECT_EQ(GetProfileSaveData(0).gameStatistics.totalRaces_, 4u) << "a profile's records commit in turn";
    EXPECT_FALSE(loaded.IsSavePending()) << "the loaded, active profile was saved at once";
}

TEST_F(StatsWorld, CurrentRecordFollowsTheCurrentProfile)
{
    AddProfile(0, kOnline);
    AddProfile(5, kOnline);
    AddPlayer(1, 0);
    PlayerStatsRecord& fifth = AddPlayer(2, 5);
    // Profile index 1 is the profile of user 5, so the record with userIndex 5 is current.
    profiles.SetCurrentProfile(1);
    EXPECT_EQ(GameStatsRecorder::Get().GetCurrentPlayerRecord(), &fifth);
    // With no current profile, the first record, player 1's, is returned.
    profiles.SetCurrentProfile(-1);
    EXPECT_EQ(GameStatsRecorder::Get().GetCurrentPlayerRecord(), GameStatsRecorder::Get().FindPlayerRecord(1))
        << "the first record when none matches";
    // Without records there is nothing to fall back on.
    GameStatsRecorder::Get().Clear();
    EXPECT_EQ(GameStatsRecorder::Get().GetCurrentPlayerRecord(), nullptr);
}

}  // namespace
