// Races of the other modes on the sample data, headless, through the race flow's runners from
// GameState's entry: an offline session with one human player, whose car a scripted player
// drives through pad 0 (race_pad_driver.h), the fly-by skipped with A, the start lights, and the
// race's rules task to the race's end. The run report, captured, shows what happened.

#include "engine/core/object/local_settings.h"
#include "game/app/entity_database.h"
#include "game/app/track_management_system.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/session/offline_session.h"
#include "game/session/player.h"
#include "game/session/session_manager.h"
#include "game/states/game_state.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/hud/race_time_text.h"
#include "game/states/hud/result_page_fills.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_flow_set_up.h"
#include "game/states/race_flow/race_runners.h"
#include "game/ui/base/game_names.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/user_interface_system.h"
#include "host/input/xinput.h"
#include "tests/race/race_test_fixture.h"
#include "tests/support/race_pad_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>

namespace {

// The human is the game's first local player, whose row the result pages show.
constexpr uint32_t kHumanKey = kPlayer1Id;
constexpr int kTicksPerSecond = 60;
// track01's gold, silver and bronze lap times, as data/stub_content.txt gives them to the game
// application (the fixture's game object has none of its own).
constexpr float kTrack01MedalTimes[3] = {24.0f, 27.0f, 30.0f};

class RaceModeScenarioTest : public RaceTest {
protected:
    void SetUp() override
    {
        RaceTest::SetUp();
        for (const char* name : {"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal"})
            carParameters.BotNames.PushBack(cString(name));
        sessions = SessionManager::Create(StringHash(SessionManager::kName));
        players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        PlayerSlot slot;
        slot.playerKey = kHumanKey;
        slot.controller = 0;
        slot.carName = "lightning";
        players->Slots = {slot};
        statistics = PlayerStatisticsSystem::Create(StringHash(PlayerStatisticsSystem::kName));
        statistics->AppendEntry().userIndex = 0;
        statistics->ShapeEntry(0, 1);
        system = GameSystem::Create(StringHash(GameSystem::kName));
        InstallRaceFlow();
        input_host::ResetPads();
    }
    void TearDown() override
    {
        input_host::ResetPads();
        RaceTest::TearDown();
        sessions->CurrentSession.reset();
        players->Slots.clear();
        statistics->Clear();
        GameState::SetDefaultRaceSetUp(nullptr);
    }

    GameState& State() { return *std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash("GameState"))); }
    RaceData& Race() { return *State().GetRaceData(); }

    template <class Runner>
    bool RunnerOnTop()
    {
        return !State().Runners().empty() && dynamic_cast<Runner*>(State().Runners().back().get()) != nullptr;
    }

    // An offline race of the mode on track01 with `racers` cars (the human in the first),
    // entered, its fly-by skipped with pad 0's A and its start lights run: the race runs.
    void EnterAndStart(uint32_t mode, uint32_t racers, uint32_t laps)
    {
        RaceSettings settings;
        settings.raceMode = mode;
        settings.lapCount = laps;
        settings.valueA = 600.0f;
        settings.shortcuts = 0;
        settings.barrels = 0;
        driver->FillPlaylist(settings, "track01", 0);
        PlaylistSystem::Instance()->Data.valueA = kGameTypeSingle;
        PlaylistSystem::Instance()->Data.valueC = racers;
        for (uint32_t n = 2; n <= racers; ++n)
            Race().cars.push_back({StringHash(("Non_Local_Human_Player_" + std::to_string(n)).c_str()), "lightning", 0});
        ASSERT_TRUE(HostOfflineSession(*sessions, {{kHumanKey, u"Human"}}));
        system->States().Requests().PushBack({StateRequest::kChange, StringHash("GameState"), 0.0f});
        system->Update();
        ASSERT_EQ(system->States().GetCurrentStateId(), StringHash("GameState"));
        for (int tick = 0; tick < 60 && !RunnerOnTop<FlyByRunner>(); ++tick)
            system->Update();
        ASSERT_TRUE(RunnerOnTop<FlyByRunner>()) << "the race loads";
        input_host::ConnectPad(0, true);
        system->Update();
        XINPUT_GAMEPAD pad{};
        pad.wButtons = XINPUT_GAMEPAD_A;
        input_host::SetPadState(0, pad);
        system->Update();
        system->Update();
        input_host::SetPadState(0, XINPUT_GAMEPAD{});
        for (int tick = 0; tick < 400 && !RunnerOnTop<RaceRunner>(); ++tick)
            system->Update();
        ASSERT_TRUE(RunnerOnTop<RaceRunner>()) << "the lights start the race";
        const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName));
        ASSERT_NE(track, nullptr);
        pad_.emplace(track->RaceLine(), 0);
        ASSERT_NE(HumanCar(), nullptr);
    }

    // The human's car; null once it is gone.
    CarBody* HumanCar()
    {
        const EntityStore* cars = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId);
        if (cars == nullptr)
            return nullptr;
        for (const auto& car : cars->Active()) {
            CarBody& body = car->BodyAs<CarBody>();
            if (body.player != nullptr && body.player->record->playerId == kHumanKey)
                return &body;
        }
        return nullptr;
    }

    // Race ticks with the scripted player at the wheel until the race is over or `seconds` pass;
    // the ticks run.
    int DriveToRaceOver(int seconds)
    {
        int tick = 0;
        for (; tick < seconds * kTicksPerSecond && Race().raceOver == 0; ++tick) {
            // An eliminated car is deleted: the player lets go of the pad.
            if (const CarBody* car = HumanCar())
                pad_->Steer(*car);
            else
                pad_->Release();
            system->Update();
        }
        pad_->Release();
        return tick;
    }

    cLocalSettings localSettings;   // its run report on
    SessionManager* sessions = nullptr;
    PlayerSettingsSystem* players = nullptr;
    PlayerStatisticsSystem* statistics = nullptr;
    GameSystem* system = nullptr;
    std::optional<RacePadDriver> pad_;
};

// Lines of the report that match the pattern.
std::vector<std::string> Lines(const std::string& report, const std::string& pattern)
{
    std::vector<std::string> lines;
    const std::regex matching(pattern);
    std::size_t from = 0;
    while (from < report.size()) {
        const std::size_t end = std::min(report.find('\n', from), report.size());
        const std::string line = report.substr(from, end - from);
        if (std::regex_search(line, matching))
            lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

TEST_F(RaceModeScenarioTest, ATimeTrialOfTwoLapsRecordsItsBestLapAndItsMedal)
{
    ASSERT_NO_FATAL_FAILURE(MakeHudPackage());
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(EnterAndStart(kRaceModeTimeTrial, 1, 2));
    std::copy(std::begin(kTrack01MedalTimes), std::end(kTrack01MedalTimes), Race().timeTrialLimits);
    const int ticks = DriveToRaceOver(120);
    const std::string report = testing::internal::GetCapturedStderr();
    std::printf("%s", report.c_str());
    EXPECT_EQ(Race().raceOver, 1) << "the run ends after its laps (" << ticks << " ticks)";

    const std::vector<std::string> laps = Lines(report, "^race lap: ");
    ASSERT_EQ(laps.size(), 2u) << "the human's two laps";
    ASSERT_EQ(Race().resultRows.size(), 1u) << "a single-player run shows its own row";
    const RaceResultRow& row = Race().resultRows[0];
    EXPECT_EQ(row.playerKey, kHumanKey);
    EXPECT_EQ(row.status, RaceResultRow::kFinished);
    EXPECT_GT(row.bestLap, 0.0f);

    // The scripted player laps in about 21 s, the computer drivers in 19 to 23 s: gold.
    const int32_t stars = TimeTrialStars(row.bestLap, kTrack01MedalTimes[0], kTrack01MedalTimes[1], kTrack01MedalTimes[2]);
    EXPECT_EQ(stars, 3) << "the scripted lap of " << row.bestLap << " s";
    EXPECT_EQ(statistics->FindEntry(0)->timeTrialStars[0][0], uint32_t(stars)) << "the profile's statistics hold the medal";
    const PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(kHumanKey);
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->classTrackStars.empty());
    EXPECT_EQ(record->classTrackStars[0][0], uint32_t(stars)) << "and the race's statistics record";
    EXPECT_EQ(Lines(report, "^race hud page TIME_TRIAL_SUMMARY$").size(), 1u) << "the HUD goes to the run's summary";

    // The summary page fills on the ticks after the one that shows it.
    ASSERT_NE(State().hudControlManager, nullptr);
    UserInterfaceSystem* hud = State().hudControlManager->Ui();
    ASSERT_NE(hud, nullptr);
    const std::shared_ptr<UiElement> sessionBest = hud->FindItem(StringHash("sessionBest"));
    ASSERT_TRUE(sessionBest != nullptr && IsSpriteKind(*sessionBest)) << "the summary page is built from \"uiingame\"";
    const std::string& bestLapText = static_cast<UiSpriteItem&>(*sessionBest).textKey;
    for (int tick = 0; tick < kTicksPerSecond && bestLapText.empty(); ++tick)
        system->Update();
    EXPECT_EQ(hud->GetCurrentPageId(), StringHash("TIME_TRIAL_SUMMARY"));
    EXPECT_EQ(bestLapText, FormatRaceTime(row.bestLap, 3)) << "the run's best lap";
    EXPECT_EQ(hud->GetGroupIndex(StringHash("StarGroup")), stars) << "the summary shows the run's stars";
}

TEST_F(RaceModeScenarioTest, AnEliminationOfEightCarsDropsTheLastCarEveryTwelveSecondsAfterItsWarmUp)
{
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(EnterAndStart(kRaceModeElimination, 8, 1));
    const int ticks = DriveToRaceOver(180);
    const std::string report = testing::internal::GetCapturedStderr();
    std::printf("%s", report.c_str());
    EXPECT_EQ(Race().raceOver, 1) << "the race ends (" << ticks << " ticks)";

    const std::vector<std::string> warmUp = Lines(report, "^race lap: .* lap 1 ");
    EXPECT_FALSE(warmUp.empty()) << "the warm-up lap is driven";
    EXPECT_EQ(Lines(report, "^race elimination start$").size(), 1u);
    const std::vector<std::string> eliminations = Lines(report, "^race elimination: ");
    ASSERT_FALSE(eliminations.empty());
    for (std::size_t k = 0; k < eliminations.size(); ++k) {
        const std::size_t at = eliminations[k].rfind(" at ");
        ASSERT_NE(at, std::string::npos) << eliminations[k];
        EXPECT_NEAR(std::stod(eliminations[k].substr(at + 4)), 10.0 + 12.0 * double(k), 0.005)
            << eliminations[k] << ": 10 s after the phase starts, then every 12 s";
    }
    const bool humanOut = eliminations.back().find("race elimination: Human ") == 0;
    EXPECT_TRUE(humanOut || eliminations.size() == 7u)
        << "offline the race ends once its only human is out, else once one car is left";
    EXPECT_EQ(Lines(report, "^race end$").size(), 1u);
    EXPECT_EQ(Lines(report, "^race result: ").size(), 8u) << "a row for every car";
    ASSERT_EQ(Race().resultRows.size(), 8u);
    EXPECT_EQ(Race().resultRows.back().place, 8u);
}

TEST_F(RaceModeScenarioTest, AHotSpotRaceVisitsTrack01sSpotsInTurnAndRanksByScore)
{
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(EnterAndStart(kRaceModeHotSpot, 4, 2));
    const int ticks = DriveToRaceOver(120);
    const std::string report = testing::internal::GetCapturedStderr();
    std::printf("%s", report.c_str());
    EXPECT_EQ(Race().raceOver, 1) << "the race ends (" << ticks << " ticks)";

    const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName));
    ASSERT_EQ(track->HotSpotPositions.size(), 16u) << "track01's hot-spot positions";
    // The trigger stands in the physics, in the race's frame: the first spot lies ahead of the
    // start line along the race line, not behind it among the grid.
    const std::vector<float3>& line = track->RaceLine();
    ASSERT_GE(line.size(), 2u);
    EXPECT_GT(Dot(track->HotSpotPositions.front() - line[0], line[1] - line[0]), 0.0f) << "spot 1 is past the start line";
    EXPECT_EQ(Race().hotSpotCount, 2) << "a spot per lap of the race's settings";
    EXPECT_EQ(Lines(report, "^race hot spot [12] of 2$").size(), 2u) << "the spots open in turn";
    EXPECT_FALSE(Lines(report, "^race hot spot: .* reached spot 1 for ").empty())
        << "the cars drive through the first spot, on the lap's middle 12 m past the start line";
    EXPECT_FALSE(Lines(report, "^race hot spot: .* reached spot 2 for ").empty()) << "and through the second, on the lap's middle";
    EXPECT_GT(ticks, 10 * kTicksPerSecond) << "the race does not end at once";
    ASSERT_EQ(Race().resultRows.size(), 4u);
    for (std::size_t i = 1; i < Race().resultRows.size(); ++i)
        EXPECT_GE(Race().resultRows[i - 1].raceValue, Race().resultRows[i].raceValue) << "ranked by score";
}

}  // namespace
