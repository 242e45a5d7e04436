#include "game/race/systems/progress_system.h"

#include "game/frontend/campaign_test_support.h"

#include "game/race/square_loop_test_support.h"
#include "game/race/systems/lap_info.h"
#include "game/race/systems/race_ai_test_support.h"
#include "game/session/message_type.h"
#include "game/states/game_state.h"
#include "host/win32/standard_rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using race_ai_test::Race;
using square_loop::At;

namespace {

class ProgressTest : public ::testing::Test {
protected:
    // The crossings' half-tick offsets come from the standard generator: each test draws them
    // from the seed a run starts with, whichever tests drew before it.
    ProgressTest() { SeedStandardRand(1); }

    // A car at lap position s on the square loop.
    CarBody& AddCar(float s, bool ai = false)
    {
        CarBody& car = race.AddCar(At(s), 0.0f, ai);
        race.GivePlayer(car, !ai);
        return car;
    }
    ProgressSystem& Start(const std::vector<std::vector<float3>>& shortcuts = {})
    {
        progress = std::make_unique<ProgressSystem>(square_loop::Loop(), shortcuts);
        progress->PlaceCars();
        return *progress;
    }
    // Moves the car to lap position `to` in ticks of a quarter step, updating the system each tick.
    void DriveTo(CarBody& car, float from, float to)
    {
        const float step = to > from ? 0.25f : -0.25f;
        for (float s = from + step; step > 0 ? s <= to : s >= to; s += step)
            Tick(car, At(s));
    }
    void Tick(CarBody& car, float3 position)
    {
        Race::Place(car, position, 0.0f, 0.0f);
        progress->Update();
    }
    const ProgressEntry& EntryOf(const CarBody& car) const
    {
        for (const ProgressEntry& entry : progress->Entries()) {
            if (entry.car.get() == &car)
                return entry;
        }
        throw std::logic_error("no entry");
    }

    Race race;
    campaign_test::OneRaceCampaign campaign;
    std::unique_ptr<ProgressSystem> progress;
};

}   // namespace

TEST_F(ProgressTest, TheFirstCrossingStartsLapZeroAndTheSecondCompletesALap)
{
    CarBody& car = AddCar(38.5f);
    Start();
    EXPECT_EQ(EntryOf(car).lap, -1);
    DriveTo(car, 38.5f, 40.5f);
    EXPECT_EQ(EntryOf(car).lap, 0);
    EXPECT_EQ(EntryOf(car).lapsCompleted, 0);
    EXPECT_LT(EntryOf(car).lapTime, 0.2f);   // reset at the crossing

    DriveTo(car, 40.5f, 80.5f);
    const ProgressEntry& entry = EntryOf(car);
    EXPECT_EQ(entry.lap, 1);
    EXPECT_EQ(entry.lapsCompleted, 1);
    // 160 ticks of 1/60 s, give or take the half-tick offset.
    EXPECT_NEAR(entry.lastLapTime, 160.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(entry.bestLapTime, entry.lastLapTime);
    EXPECT_EQ(entry.previousBestLapTime, FLT_MAX);
    ASSERT_EQ(race.RoutedLapInfos(car).size(), 1u);

    DriveTo(car, 80.5f, 120.5f);
    EXPECT_EQ(EntryOf(car).lapsCompleted, 2);
    EXPECT_EQ(race.RoutedLapInfos(car).size(), 2u);
    EXPECT_NE(EntryOf(car).previousBestLapTime, FLT_MAX);
    EXPECT_NEAR(EntryOf(car).distanceDriven, 820.0f, 1.0f);
}

TEST_F(ProgressTest, DrivingBackOverTheLineTakesTheLapBackOnce)
{
    CarBody& car = AddCar(38.5f);
    Start();
    DriveTo(car, 38.5f, 80.5f);   // lap 1 completed
    ASSERT_EQ(EntryOf(car).lapsCompleted, 1);

    DriveTo(car, 80.5f, 78.5f);
    EXPECT_EQ(EntryOf(car).lap, 0);
    EXPECT_TRUE(EntryOf(car).drivingBackwards);
    // The second half of the last step counts as the line, so the tick onto it went nowhere: the
    // backward distance counts from there, five ticks of 2.5 m.
    EXPECT_NEAR(EntryOf(car).backwardsDistance, 12.5f, 0.01f);
    EXPECT_NEAR(EntryOf(car).lapTime, 4.0f / 60.0f, 1e-4f);   // every crossing restarts the lap time

    DriveTo(car, 78.5f, 80.5f);
    EXPECT_EQ(EntryOf(car).lap, 1);
    EXPECT_EQ(EntryOf(car).lapsCompleted, 1);   // no second lap for crossing again
    EXPECT_FALSE(EntryOf(car).drivingBackwards);
    EXPECT_EQ(race.RoutedLapInfos(car).size(), 1u);

    DriveTo(car, 80.5f, 78.5f);
    DriveTo(car, 78.5f, 60.5f);
    DriveTo(car, 60.5f, 38.5f);   // a second backward crossing
    EXPECT_EQ(EntryOf(car).lap, 0);
}

TEST_F(ProgressTest, AShortcutAcrossTheLineCountsItsCrossing)
{
    // The shortcut bypasses four steps with two: the car's step index never reaches the line.
    CarBody& car = AddCar(35.5f);
    Start({square_loop::kLineShortcut});
    const auto viaShortcut = [&] {
        DriveTo(car, 35.5f, 38.0f);
        for (float t = 0.05f; t <= 1.0f; t += 0.05f)
            Tick(car, float3{20.0f * t, 0.0f, 20.0f * (1.0f - t)});
        DriveTo(car, 2.0f, 35.5f);
    };
    viaShortcut();
    EXPECT_EQ(EntryOf(car).lap, 0);
    viaShortcut();
    EXPECT_EQ(EntryOf(car).lap, 1);
    EXPECT_EQ(EntryOf(car).lapsCompleted, 1);
    DriveTo(car, 35.5f, 75.5f);   // round by the race line
    EXPECT_EQ(EntryOf(car).lapsCompleted, 2);
}

TEST_F(ProgressTest, OrderFollowsLapsThenTheDistanceFromTheLine)
{
    CarBody& past = AddCar(39.5f);
    CarBody& onShortcut = AddCar(38.0f);
    CarBody& behind = AddCar(37.5f);
    Start({square_loop::kCornerShortcut});
    DriveTo(past, 39.5f, 41.0f);   // just past the line: lap 0, step 1
    DriveTo(onShortcut, 38.0f, 46.0f);
    Tick(onShortcut, {85, 0, 15});   // on the corner shortcut, lap 0, as far as step 10
    ASSERT_TRUE(EntryOf(onShortcut).place.onShortcut);
    ASSERT_EQ(EntryOf(past).lap, 0);
    ASSERT_EQ(EntryOf(onShortcut).lap, 0);
    EXPECT_TRUE(progress->IsAhead(EntryOf(onShortcut), EntryOf(past)));
    EXPECT_FALSE(progress->IsAhead(EntryOf(past), EntryOf(onShortcut)));

    const auto& entries = progress->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].car.get(), &onShortcut);
    EXPECT_EQ(entries[1].car.get(), &past);
    EXPECT_EQ(entries[2].car.get(), &behind);
    EXPECT_EQ(onShortcut.racePosition, 0);
    EXPECT_EQ(past.racePosition, 1);
    EXPECT_EQ(behind.racePosition, 2);
}

TEST_F(ProgressTest, EqualProgressKeepsTheOrderAndTheFractionDecidesWithinAStep)
{
    CarBody& first = AddCar(10.5f);
    CarBody& second = AddCar(10.5f);
    CarBody& third = AddCar(10.25f);
    CarBody& fourth = AddCar(10.75f);
    Start();
    const auto& entries = progress->Entries();
    EXPECT_EQ(entries[0].car.get(), &fourth);
    EXPECT_EQ(entries[1].car.get(), &first);
    EXPECT_EQ(entries[2].car.get(), &second);
    EXPECT_EQ(entries[3].car.get(), &third);
    for (uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(entries[p].position, p);
        EXPECT_EQ(entries[p].worstPosition, p);
    }
}

TEST_F(ProgressTest, CatchUpGroupsGrowByOneCarFromTwo)
{
    AddCar(20.0f);   // the human player, leading
    std::vector<CarBody*> ai;
    for (int i = 0; i < 7; ++i)
        ai.push_back(&AddCar(19.0f - float(i) * 0.5f, true));
    Start();
    const int32_t expected[7] = {0, 0, 1, 1, 1, 2, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ai[i]->catchUpGroup, expected[i]) << i;
}

TEST_F(ProgressTest, InALaterRaceCatchUpGroupsFollowTheStandings)
{
    std::vector<CarBody*> ai;
    for (int i = 0; i < 7; ++i)
        ai.push_back(&AddCar(19.0f - float(i) * 0.5f, true));
    Race::AddRace(kRaceModeStandard, 3);
    PlaylistSystem& playlist = *PlaylistSystem::Instance();
    playlist.AddRace(RaceSettings{}, "track", 0);
    playlist.Data.currentRaceIndex = 1;
    // Standings, leader first: the last car, then the first, then one not racing, then the rest.
    const uint32_t order[] = {106, 100, 999, 101, 102, 103, 104};
    for (uint32_t key : order)
        playlist.Players.push_back({key, 0});
    Start();
    // No local player slots: places below 2 take group 0, below 5 group 1, the rest group 2.
    const int32_t expected[7] = {0, 1, 1, 2, 2, 2, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ai[i]->catchUpGroup, expected[i]) << i;
}

TEST_F(ProgressTest, TimeTrialLapsCountAgainstTheMedalTimesOrTheTarget)
{
    Race::AddRace(kRaceModeTimeTrial, 5);   // medal times by default: 120, 150 and 180 s
    CarBody& car = AddCar(38.5f);
    Start();
    DriveTo(car, 38.5f, 80.5f);
    EXPECT_EQ(EntryOf(car).lapsWithinGoldTime, 1);
    EXPECT_EQ(EntryOf(car).lapsWithinSilverTime, 1);
    EXPECT_EQ(EntryOf(car).lapsWithinBronzeTime, 1);

    // A target of 2 s (in milliseconds) replaces gold and switches silver and bronze off.
    auto* state = dynamic_cast<GameState*>(GameSystem::Instance()->States().GetState(StringHash("GameState")).get());
    ASSERT_NE(state, nullptr);
    state->timeTrialTarget = std::make_shared<TimeTrialTarget>();
    state->timeTrialTarget->present[0] = true;
    state->timeTrialTarget->milliseconds[0] = 2000;
    DriveTo(car, 80.5f, 120.5f);   // 2.67 s
    EXPECT_EQ(EntryOf(car).lapsWithinGoldTime, 1);
    EXPECT_EQ(EntryOf(car).lapsWithinSilverTime, 1);
    EXPECT_EQ(EntryOf(car).lapsWithinBronzeTime, 1);
    state->timeTrialTarget->present[1] = true;
    state->timeTrialTarget->milliseconds[1] = 3000;
    DriveTo(car, 120.5f, 160.5f);
    EXPECT_EQ(EntryOf(car).lapsWithinSilverTime, 2);

    const LapReferenceTimes times = ProgressSystem::ReferenceTimes(PlaylistSystem::Instance()->GetCurrentRace()->settings);
    EXPECT_FLOAT_EQ(times.gold, 2.0f);
    EXPECT_FLOAT_EQ(times.silver, 3.0f);
    EXPECT_FLOAT_EQ(times.bronze, -1.0f);
}

TEST_F(ProgressTest, ARemoteCarsTimesComeOnlyFromItsLapInfo)
{
    CarBody& remote = race.AddCar(At(38.5f), 0.0f, false);
    race.GivePlayer(remote, false);
    Start();
    DriveTo(remote, 38.5f, 80.5f);
    const ProgressEntry& entry = EntryOf(remote);
    EXPECT_EQ(entry.lapsCompleted, 1);
    EXPECT_EQ(entry.lapTime, 0.0f);
    EXPECT_EQ(entry.raceTime, 0.0f);
    EXPECT_EQ(entry.bestLapTime, FLT_MAX);
    EXPECT_TRUE(race.RoutedLapInfos(remote).empty());

    const int32_t key = int32_t(remote.Id());
    progress->OnLapInfo({31.5f, 70.25f, 2}, key);
    EXPECT_EQ(entry.bestLapTime, 31.5f);
    EXPECT_EQ(entry.raceTime, 70.25f);
    EXPECT_EQ(entry.reportedLaps, 2);
    EXPECT_EQ(entry.lapsCompleted, 1);

    const struct {
        const char* why;
        LapInfo info;
        int32_t key;
    } dropped[] = {
        {"no car of the key", {1.0f, 2.0f, 3}, key + 1},
        {"a best lap that is no number", {std::nanf(""), 80.0f, 3}, key},
        {"an infinite race time", {30.0f, INFINITY, 3}, key},
    };
    for (const auto& d : dropped) {
        progress->OnLapInfo(d.info, d.key);
        EXPECT_EQ(entry.bestLapTime, 31.5f) << d.why;
        EXPECT_EQ(entry.reportedLaps, 2) << d.why;
    }
}

TEST_F(ProgressTest, LapInfoTravelsInItsEnvelopeAsLaidOut)
{
    LapInfo info{1.5f, 62.25f, 3};
    std::vector<uint8_t> bytes;
    WriteMessage(int16_t(5), info, bytes);
    const std::vector<uint8_t> expected = {
        0x05, 0x00,               // sender endpoint id
        0x09, 0x81, 0xFB, 0x2D,   // type id: h = c + h x 65599 over "LapInfo"
        0x00, 0x00, 0xC0, 0x3F,   // bestLapTime 1.5
        0x00, 0x00, 0x79, 0x42,   // raceTime 62.25
        0x03, 0x00, 0x00, 0x00,   // lapsCompleted
    };
    EXPECT_EQ(bytes, expected);

    LapInfo read;
    ByteArchiveReader reader(bytes.data() + 6, bytes.size() - 6);
    read.Serialize(reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(read.bestLapTime, 1.5f);
    EXPECT_EQ(read.raceTime, 62.25f);
    EXPECT_EQ(read.lapsCompleted, 3);
}

TEST_F(ProgressTest, ACompletedLapIsRoutedThroughTheCarsPlayer)
{
    CarBody& car = AddCar(38.5f);
    Start();
    DriveTo(car, 38.5f, 80.5f);
    ASSERT_EQ(race.RoutedLapInfos(car).size(), 1u);
    const LapInfo& info = race.RoutedLapInfos(car)[0];
    EXPECT_EQ(info.lapsCompleted, 1);
    EXPECT_EQ(info.bestLapTime, EntryOf(car).bestLapTime);
    // Sent in the tick of the crossing (the second half of the last step counts as the line),
    // three ticks before the drive ends; the race time takes half a tick at most either way.
    EXPECT_NEAR(info.raceTime, 165.0f / 60.0f, 1.0f / 120.0f);
    EXPECT_NEAR(EntryOf(car).raceTime - info.raceTime, 3.0f / 60.0f, 1e-4f);
}

TEST_F(ProgressTest, FinishersLeaveTheListAndPositionsCountOnFromThem)
{
    CarBody& first = AddCar(30.0f);
    CarBody& second = AddCar(20.0f);
    CarBody& third = AddCar(10.0f);
    GameStatsRecorder::Get().Clear();   // a new recorder starts with a record of player 0, the current one
    GameStatsRecorder::Get().AddPlayer(first.Id());
    Start();
    RaceData* data = dynamic_cast<GameState*>(GameSystem::Instance()->States().GetState(StringHash("GameState")).get())->GetRaceData();
    data->finishedCars.push_back(first.Id());
    campaign.Arm();
    progress->RecordFinish(first);
    ASSERT_EQ(campaign.RecordedCount(), 1);
    EXPECT_EQ(campaign.RecordedPlace(), 1);
    progress->Update();
    EXPECT_EQ(progress->Entries().size(), 2u);
    EXPECT_EQ(second.racePosition, 1);
    EXPECT_EQ(third.racePosition, 2);

    campaign.campaign.racePending = true;
    progress->RecordFinish(second);   // not the current player's: no campaign result
    EXPECT_EQ(campaign.RecordedCount(), 1);
    progress->RecordFinish(second);   // gone already: nothing
    EXPECT_EQ(progress->Entries().size(), 1u);
}

// The race rules finish a car from its lap report, which the update sends while it walks the
// entries: the finisher leaves after the walk, and the cars behind it are still updated that tick.
TEST_F(ProgressTest, ACarFinishingInsideTheUpdateLeavesAfterTheWalk)
{
    CarBody& leader = AddCar(38.5f);
    CarBody& follower = AddCar(30.0f);
    Start();
    ASSERT_EQ(progress->Entries().front().car.get(), &leader);
    AddHandler<LapInfo>(leader.player->gamePolicy_->handlers_, [this, &leader](const LapInfo&) { progress->RecordFinish(leader); });

    DriveTo(leader, 38.5f, 80.5f);   // 168 ticks; the lap completes three ticks before the end

    ASSERT_EQ(race.RoutedLapInfos(leader).size(), 1u);
    ASSERT_EQ(progress->Entries().size(), 1u);
    EXPECT_EQ(progress->Entries().front().car.get(), &follower);
    EXPECT_NEAR(EntryOf(follower).raceTime, 168.0f / 60.0f, 1e-4f);
    EXPECT_EQ(follower.racePosition, 0);
}

TEST_F(ProgressTest, ATimeTrialFinishIsGradedByTheRaceDataLimits)
{
    Race::AddRace(kRaceModeTimeTrial, 3);
    RaceData* data = dynamic_cast<GameState*>(GameSystem::Instance()->States().GetState(StringHash("GameState")).get())->GetRaceData();
    data->timeTrialLimits[0] = 60.0f;
    data->timeTrialLimits[1] = 80.0f;
    data->timeTrialLimits[2] = 100.0f;
    const struct {
        float best;
        int32_t grade;
    } cases[] = {{60.0f, 1}, {60.01f, 2}, {80.0f, 2}, {100.0f, 3}, {100.5f, 4}};
    for (const auto& c : cases) {
        CarBody& car = AddCar(10.0f);
        GameStatsRecorder::Get().Clear();
        GameStatsRecorder::Get().AddPlayer(car.Id());
        Start();
        progress->Entries().back().bestLapTime = c.best;
        campaign.Arm();
        progress->RecordFinish(car);
        ASSERT_EQ(campaign.RecordedCount(), 1);
        EXPECT_EQ(campaign.RecordedPlace(), c.grade) << c.best;
        car.Entity().RemoveFromDatabase();
    }
}

TEST_F(ProgressTest, WithoutAnyPlayerRecordAFinishRecordsNoResult)
{
    CarBody& car = AddCar(10.0f);
    GameStatsRecorder::Get().Clear();
    Start();
    campaign.Arm();
    progress->RecordFinish(car);
    EXPECT_EQ(campaign.RecordedCount(), 0);
    EXPECT_TRUE(progress->Entries().empty());
    progress->Update();   // nothing to do
}
