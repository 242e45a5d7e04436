/*
 * Tests each achievement condition by calling its Check directly, which bypasses the manager's
 * profile and slot filtering. A fixture builds one world from the real singletons (playlist,
 * content, stats recorder, statistics, session, game state, track, entity database) in which
 * kPlayer qualifies for nearly everything. Each case then changes one thing. Most of these systems
 * outlive a fixture, so SetUp resets them and TearDown clears or restores what it changed, and the
 * table-driven test reruns both around every case.
 */
#include "game/app/achievements.h"

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/achievement_manager.h"
#include "game/app/entity_database.h"
#include "game/app/game_content_system.h"
#include "game/app/pr_game.h"
#include "game/app/track_management_system.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_campaign_results.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"
#include "game/race/car_body.h"
#include "game/session/peer.h"
#include "game/session/session_manager.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class T>
T* Make()
{
    // Creates the object through the class registry, which SetUpTestSuite finalizes before any
    // test runs.
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

constexpr uint32_t kPlayer = 100;
constexpr uint32_t kRival = 200;
// Has a stats record and a session entry of computer type, but no playlist standing and no result
// row.
constexpr uint32_t kComputer = 300;

// Follows the order of kAchievementTitles, so each value is both the condition's index and its
// bit.
enum Number : uint32_t {
    kPerfectHost = 0, kKaboom, kScratch, kCupCollector, kRookie, kRealRacer, kSlick, kLookinGood, kParty,
    kBeatUs, kBeatTheClock, kRightFormula,
};

// A world in which the player (kPlayer, profile 0, a local human of the session) has earned
// every achievement but "Cup Collector": the last of three multiplayer standard races of
// class 0, five laps, won without service or heavy damage, after 50 barrels, 10 hosted games
// and 10 finished playlists, with every time-trial time exactly at gold. Each test takes one
// thing away, or puts one back.
class AchievementsTest : public ::testing::Test {
public:
    // FinalizeHierarchy must succeed before Make can create any registered class.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        CreateAchievementTable(manager);
        profiles.MarkMemberOwned();
        // The profile system keeps its profile across the TearDown and SetUp pairs of the table
        // test, so the profile is added only once.
        if (profiles.ProfileCount() == 0) {
            auto* profile = new cPlayerProfile();
            profile->userIndex = 0;
            ASSERT_TRUE(profiles.AddProfile(profile));
            profiles.SetCurrentProfile(0);
        }

        playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        playlist->Clear();
        RaceSettings race;
        race.lapCount = 5;
        race.shortcuts = 0;
        for (int i = 0; i < 3; ++i)
            playlist->AddRace(race, "Japan", 0);
        // Index 2 of three races is the last race, and kind 1 is the multiplayer playlist.
        playlist->Data.currentRaceIndex = 2;
        playlist->Data.valueA = 1;
        // Putting kPlayer first makes LeadsStandings hold, and kRival gives the standings a second
        // place that a case can swap into.
        playlist->Players = {PlaylistPlayer{.playerKey = kPlayer}, PlaylistPlayer{.playerKey = kRival}};

        content = GameContentSystem::Create(StringHash(GameContentSystem::kName));
        // Saved because the content system is shared; TearDown puts these lists back.
        savedTracks = content->Tracks;
        savedClasses = content->Classes;
        content->Tracks = {"Japan", "Bahrain"};
        content->Classes = {"Class1", "Class2"};
        // Fills the medal times of the fixture's cPRGame, which GoldMilliseconds looks up.
        ASSERT_TRUE(MakeDefaultTimeTrialBestTimes(game.TimeTrialBestTimesTracks()));

        GameStatsRecorder::Get().Clear();
        record = &GameStatsRecorder::Get().AddPlayer(kPlayer);
        record->userIndex = 0;
        record->statistics.totalBarrelsHit_ = 50;
        record->statistics.totalRacesOnline_ = 10;
        record->classMedals = {3, 3, 3, 3};
        // Short variants 1 and 4 get 60000 ms and the others 120000 ms, the same split
        // GoldMilliseconds uses. These times sit exactly at gold, which passes because the limit
        // is inclusive.
        for (int32_t track = 0; track < 2; ++track)
            for (int32_t variant = 0; variant < 6; ++variant)
                for (int32_t carClass = 0; carClass < 2; ++carClass)
                    record->timeTrial.SetPersonalBest(variant == 1 || variant == 4 ? 60000 : 120000, track, variant, carClass);
        GameStatsRecorder::Get().AddPlayer(kComputer);

        statistics = PlayerStatisticsSystem::Create(StringHash(PlayerStatisticsSystem::kName));
        statistics->Clear();
        statistics->AppendEntry().userIndex = 0;
        // Ten hosted games, the fewest PerfectHost accepts.
        statistics->FindEntry(0)->hostedGames = 10;

        sessions = SessionManager::Create(StringHash(SessionManager::kName));
        // One local peer holds kPlayer as a public human and kComputer as a computer, which
        // IsHumanSessionPlayer tells apart.
        ASSERT_TRUE(sessions->CreateSession(PeerSessionSettings{}, 0, nullptr));
        auto peer = std::make_shared<Peer>(*sessions, Endpoint::IS_LOCAL, 1, PeerAddress{}, "");
        AddSessionPlayer(*peer, kPlayer, PlayerEntry::kPublicType);
        AddSessionPlayer(*peer, kComputer, PlayerEntry::kComputerType);
        sessions->CurrentSession->peers_.push_back(peer);

        // Recorded so that TearDown deletes the game system only when this SetUp created it.
        ownsGameSystem = GameSystem::Instance() == nullptr;
        GameSystem* system = GameSystem::Create(StringHash(GameSystem::kName));
        state = std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash(GameState::kName)));
        ASSERT_NE(state, nullptr);
        RaceProgressRecord run;
        run.playerKey = kPlayer;
        // One finished row for kPlayer, which YouBeatUs reads as the front row. Its lap is under
        // the 21.451 s limit, so switching the race to a time trial alone earns You Beat Us.
        state->GetRaceData()->resultRows = {RaceResultRow(run, 1, 10, 100.0f, 0.0f, 21.0f, RaceResultRow::kFinished, 0.0f)};
        track = std::make_shared<TrackManagementSystem>();
        track->LoadTrack("Japan");
        AddGameSystem(StringHash(TrackManagementSystem::kName), track);

        EntityDatabase::Get().Clear();
        // A car with no pit service requested, which TisButAScratch looks up by player id.
        car = EntityDatabase::Get().CreateBody<CarBody>(kPlayer).get();
    }

    void TearDown() override
    {
        EntityDatabase::Get().Clear();
        sessions->CurrentSession.reset();
        state->GetRaceData()->resultRows.clear();
        RemoveGameSystem(StringHash(TrackManagementSystem::kName));
        if (ownsGameSystem)
            delete GameSystem::Instance();
        GameStatsRecorder::Get().Clear();
        playlist->Clear();
        statistics->Clear();
        content->Tracks = savedTracks;
        content->Classes = savedClasses;
    }

    static void AddSessionPlayer(Peer& peer, uint32_t id, uint8_t type)
    {
        PlayerEntry entry;
        entry.type_ = type;
        auto player = std::make_shared<Player>(Endpoint::IS_LOCAL, entry);
        player->record->playerId = id;
        peer.players_.push_back(player);
    }

    bool Earns(uint32_t number, uint32_t player = kPlayer) const
    {
        // The message carries the condition's own key and the player. Neither the manager nor its
        // profile loop is involved, so profile flags and slots play no part.
        return manager.Conditions[number]->Check(std::make_shared<AchievementMessage>(manager.Conditions[number]->key, player));
    }
    RaceSettings& Race() { return playlist->GetCurrentRace()->settings; }
    RaceResultRow& Result() { return state->GetRaceData()->resultRows.front(); }

    AchievementManager manager;
    cProfileSystem_Win32 profiles;
    std::vector<std::string> savedTracks;
    std::vector<std::string> savedClasses;
    bool ownsGameSystem = false;
    cPRGame game;
    PlaylistSystem* playlist = nullptr;
    GameContentSystem* content = nullptr;
    PlayerStatsRecord* record = nullptr;
    PlayerStatisticsSystem* statistics = nullptr;
    SessionManager* sessions = nullptr;
    std::shared_ptr<GameState> state;
    std::shared_ptr<TrackManagementSystem> track;
    CarBody* car = nullptr;
};

TEST_F(AchievementsTest, TheTableHoldsTheTwelveAchievementsByTitleIdInNumberOrder)
{
    ASSERT_EQ(manager.Conditions.size(), 12u);
    for (uint32_t number = 0; number < 12; ++number) {
        EXPECT_EQ(manager.Conditions[number]->key, StringHash(kAchievementTitles[number])) << number;
        EXPECT_EQ(manager.Conditions[number]->achievementBit, number);
    }
    // FindCondition resolves a title hash back to its table entry.
    EXPECT_EQ(manager.FindCondition(StringHash("Zarnith Kaboom")), manager.Conditions[kKaboom]);
    EXPECT_EQ(manager.FindCondition(StringHash("The Right Formula")), manager.Conditions[kRightFormula]);
}

// Each case changes the world from the fixture's and names the achievements earned afterwards;
// the fixture's own world earns all but "Cup Collector" and "You Beat Us" (a standard race).
TEST_F(AchievementsTest, EachAchievementAtAndBesideItsThreshold)
{
    // Several cases hinge on exact edges. Record user index 1 no longer matches current profile 0.
    // Swapping the players puts kPlayer second. A campaign event or a single race is expected to
    // fail Rookie of The Year. classMedals cut to three entries fails class 3's size check. A
    // 21.451 s lap equals the limit and fails. The one slow time is track 1, short variant 4,
    // class 1, at 60001 ms against 60000. Without a campaign event, the fixture's multiplayer
    // playlist cannot earn Cup Collector.
    const struct {
        const char* change;
        std::function<void(AchievementsTest&)> apply;
        // Indexes manager.Conditions, and earned is what Earns must return after the change.
        uint32_t number;
        bool earned;
    } cases[] = {
        {"10 hosted games", [](AchievementsTest&) {}, kPerfectHost, true},
        {"9 hosted games", [](AchievementsTest& t) { t.statistics->FindEntry(0)->hostedGames = 9; }, kPerfectHost, false},
        {"a record of another profile", [](AchievementsTest& t) { t.record->userIndex = 1; }, kPerfectHost, false},
        {"a single-player playlist", [](AchievementsTest& t) { t.playlist->Data.valueA = 0; }, kPerfectHost, false},
        {"50 barrels", [](AchievementsTest&) {}, kKaboom, true},
        {"49 barrels", [](AchievementsTest& t) { t.record->statistics.totalBarrelsHit_ = 49; }, kKaboom, false},
        {"no session", [](AchievementsTest& t) { t.sessions->CurrentSession.reset(); }, kKaboom, false},
        {"5 laps", [](AchievementsTest&) {}, kScratch, true},
        {"4 laps", [](AchievementsTest& t) { t.Race().lapCount = 4; }, kScratch, false},
        {"a time trial", [](AchievementsTest& t) { t.Race().raceMode = kRaceModeTimeTrial; }, kScratch, false},
        {"serviced in the pits", [](AchievementsTest& t) { t.car->repairRequested = 1; }, kScratch, false},
        {"did not finish", [](AchievementsTest& t) { t.Result().status = RaceResultRow::kDidNotFinish; }, kScratch, false},
        {"no car", [](AchievementsTest&) { EntityDatabase::Get().Clear(); }, kScratch, false},
        {"class 0 won", [](AchievementsTest&) {}, kRookie, true},
        {"class 0 second", [](AchievementsTest& t) { t.record->classMedals[0] = 2; }, kRookie, false},
        {"not leading", [](AchievementsTest& t) { std::swap(t.playlist->Players[0], t.playlist->Players[1]); }, kRookie, false},
        {"not the last race", [](AchievementsTest& t) { t.playlist->Data.currentRaceIndex = 1; }, kRookie, false},
        {"a campaign event", [](AchievementsTest& t) { t.playlist->isCampaignEvent = true; }, kRookie, false},
        {"one race", [](AchievementsTest& t) { t.playlist->Data.races.resize(1); t.playlist->Data.currentRaceIndex = 0; }, kRookie, false},
        {"class 0 race", [](AchievementsTest&) {}, kRealRacer, false},
        {"class 1 race", [](AchievementsTest& t) { t.Race().carClass = 1; }, kRealRacer, true},
        {"class 2 race", [](AchievementsTest& t) { t.Race().carClass = 2; }, kSlick, true},
        {"class 3 race", [](AchievementsTest& t) { t.Race().carClass = 3; }, kRightFormula, true},
        {"class 3 race, 3 classes kept", [](AchievementsTest& t) { t.Race().carClass = 3; t.record->classMedals.resize(3); }, kRightFormula, false},
        {"no heavy damage", [](AchievementsTest&) {}, kLookinGood, true},
        {"heavy damage", [](AchievementsTest& t) { t.playlist->Players[0].heavyDamage = 1; }, kLookinGood, false},
        {"an elimination race", [](AchievementsTest& t) { t.Race().raceMode = 1; }, kLookinGood, false},
        {"an online playlist", [](AchievementsTest& t) { t.playlist->Data.valueA = 2; }, kLookinGood, false},
        {"10 playlists", [](AchievementsTest&) {}, kParty, true},
        {"9 playlists", [](AchievementsTest& t) { t.record->statistics.totalRacesOnline_ = 9; }, kParty, false},
        {"a standard race", [](AchievementsTest&) {}, kBeatUs, false},
        {"21.0 s", [](AchievementsTest& t) { t.Race().raceMode = kRaceModeTimeTrial; }, kBeatUs, true},
        {"21.451 s", [](AchievementsTest& t) { t.Race().raceMode = kRaceModeTimeTrial; t.Result().bestLap = 21.451f; }, kBeatUs, false},
        {"reversed", [](AchievementsTest& t) { t.Race().raceMode = kRaceModeTimeTrial; t.Race().reverse = 1; }, kBeatUs, false},
        {"another track", [](AchievementsTest& t) { t.Race().raceMode = kRaceModeTimeTrial; t.track->LoadTrack("Bahrain"); }, kBeatUs, false},
        {"no lap", [](AchievementsTest& t) { t.Race().raceMode = kRaceModeTimeTrial; t.Result().bestLap = 0.0f; t.Result().status = RaceResultRow::kDidNotFinish; }, kBeatUs, false},
        {"every time at gold", [](AchievementsTest&) {}, kBeatTheClock, true},
        {"one time a millisecond past gold", [](AchievementsTest& t) { t.record->timeTrial.SetPersonalBest(60001, 1, 4, 1); }, kBeatTheClock, false},
        {"one time missing", [](AchievementsTest& t) { t.record->timeTrial.SetPersonalBest(TimeTrialStatistics::kNoTime, 1, 5, 0); }, kBeatTheClock, false},
        {"no campaign", [](AchievementsTest&) {}, kCupCollector, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh fixture world so that earlier changes do not carry over;
        // the framework's own SetUp and TearDown still wrap the whole test.
        TearDown();
        SetUp();
        c.apply(*this);
        // The failure message names the title and the change of any failing case.
        EXPECT_EQ(Earns(c.number), c.earned) << kAchievementTitles[c.number] << ": " << c.change;
    }
}

// A campaign of two stages of two events; the profile's results of every event at 3 or better.
TEST_F(AchievementsTest, CupCollectorWantsEveryEventOfTheCampaignAtThirdOrBetter)
{
    // Lives only for this test, and its stages are filled directly below.
    cCampaignManager campaign;
    campaign.MarkMemberOwned();
    // Stored on profile 0, whose user index 0 matches the record's.
    cPlayerCampaignResults& results = profiles.Profile(0)->GetOrCreate<ZNTUserSaveData>()->PlayerCampaignResults;
    for (int32_t s = 0; s < 2; ++s) {
        auto* stage = Make<ZNTCampaignStage>();
        auto* stored = Make<cPlayerStageResults>();
        for (int32_t e = 0; e < 2; ++e) {
            stage->Events.PushBack(Make<ZNTCampaignEvent>());
            stored->EventResults.PushBack(Make<cPlayerEventResults>());
            // Event 0 stores 3 and event 1 stores 2, both at the inclusive limit or better.
            stored->EventResults[e]->BestResult = 3 - e;
        }
        campaign.campaign.Stages.PushBack(stage);
        results.StageResults.PushBack(stored);
    }
    // Kind 0 is not multiplayer, so the campaign gate can pass.
    playlist->Data.valueA = 0;
    playlist->isCampaignEvent = true;
    EXPECT_TRUE(Earns(kCupCollector));
    playlist->isCampaignEvent = false;
    EXPECT_FALSE(Earns(kCupCollector)) << "outside a campaign event";
    playlist->isCampaignEvent = true;

    // A fourth place in any single event fails the whole campaign.
    results.StageResults[1]->EventResults[1]->BestResult = 4;
    EXPECT_FALSE(Earns(kCupCollector)) << "one event fourth";
    results.StageResults[1]->EventResults[1]->BestResult = 1;
    // Index 1 of three races is not the last, so AtLastRace fails.
    playlist->Data.currentRaceIndex = 1;
    EXPECT_FALSE(Earns(kCupCollector)) << "not the event's last race";
    playlist->Data.currentRaceIndex = 2;
    playlist->Data.valueA = 1;
    EXPECT_FALSE(Earns(kCupCollector)) << "a multiplayer playlist";
    playlist->Data.valueA = 0;
    // Stage 1 now has three events against two stored results, so the counts differ.
    campaign.campaign.Stages[1]->Events.PushBack(Make<ZNTCampaignEvent>());
    EXPECT_FALSE(Earns(kCupCollector)) << "an event without a result";
}

TEST_F(AchievementsTest, AComputerPlayerEarnsNothing)
{
    // Each of these needs IsHumanSessionPlayer, which is false for the computer's session entry.
    for (uint32_t number : {kKaboom, kRookie, kParty})
        EXPECT_FALSE(Earns(number, kComputer)) << kAchievementTitles[number];
}

}  // namespace
