/*
 * Drives HealthComponentSystem through its message queue with one car of id 3 set up by the
 * fixture. The tests check damage amounts, ignored cars and messages, the repair sequence with its
 * indicator reports, and the side effects of entering and leaving the pit. They also check queue
 * lengths over a long run alongside the related race systems, and the run report's text.
 */
#include "game/race/systems/health_component_system.h"

#include "engine/core/object/local_settings.h"
#include "game/app/car_global_parameters.h"
#include "game/app/pr_game.h"
#include "game/app/ui_sounds.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/race/systems/hot_spot_indicator_system.h"
#include "game/race/systems/pit_stop_indicator_system.h"
#include "game/race/systems/race_systems_test_support.h"
#include "game/race/systems/race_tick_updates.h"
#include "game/race/systems/tyre_analysis_system.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kCar = 3;

class HealthTest : public RaceSystemsTest {
protected:
    void SetUp() override
    {
        sounds.MarkMemberOwned();
        // Starting at time 5 keeps the plain Update calls away from time 0, which has its own
        // test.
        cPRGame::SetGameTime(5.0f);
    }
    void TearDown() override
    {
        // Tests also call this between cases to remove the car and reset the recorder and the
        // clock.
        RaceSystemsTest::TearDown();
        GameStatsRecorder::Get().Clear();
        cPRGame::SetGameTime(0.0f);
    }

    CarBody& Car(uint32_t health, uint32_t maxHealth = 100)
    {
        CarBody& car = AddCar(kCar);
        car.vehicleRecord->maxHealth = maxHealth;
        car.vehicleRecord->health = health;
        car.vehicleRecord->damageFactor = 1.0f;
        // A full tank leaves health alone to decide whether a repair is requested.
        car.nitroAmount = cZNTCarGlobalParameters::Get().NitroCapacity;
        return car;
    }
    static void Post(int32_t kind, float value = 0.0f)
    {
        PostMessage(GetHealthChangeMessageQueue(), std::make_shared<HealthChangeMessage>(kCar, kind, value));
    }
    void UpdateAt(float time)
    {
        cPRGame::SetGameTime(time);
        system.Update();
    }
    // The pit-stop reports since the last call as (ratio, phase), emptying the queue.
    std::vector<std::pair<float, int32_t>> Reports()
    {
        std::vector<std::pair<float, int32_t>> reports;
        for (const auto& m : GetPitStopIndicatorPositionMessageQueue())
            reports.emplace_back(m->healthRatio, m->phase);
        GetPitStopIndicatorPositionMessageQueue().clear();
        return reports;
    }

    cUISounds sounds;
    HealthComponentSystem system{&sounds};
};

TEST_F(HealthTest, ImpactsTakeTheScaledStrengthAndALooseTyreOnePoint)
{
    struct Case {
        int32_t kind;
        float value;
        float damageFactor;
        uint32_t lost;
    };
    // Worked numbers: 10000 gives about 0.73, which truncates to 0; a factor of 2 doubles 7.31 to
    // 14.6, giving 14. For 1e9 the computed loss exceeds the 90 health, and the expected health is
    // 0. Kind 7 is unknown and changes nothing.
    const Case cases[] = {
        {HealthChangeMessage::kWall, 10000.0f, 1.0f, 0},
        {HealthChangeMessage::kWall, 100000.0f, 1.0f, 7},
        {HealthChangeMessage::kCar, 100000.0f, 1.0f, 7},
        {HealthChangeMessage::kCar, -100000.0f, 1.0f, 7},
        {HealthChangeMessage::kWall, 100000.0f, 2.0f, 14},
        {HealthChangeMessage::kLooseTyre, 0.0f, 1.0f, 1},
        {HealthChangeMessage::kWall, 1e9f, 1.0f, 90},
        {7, 100000.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value);
        CarBody& car = Car(90);
        car.vehicleRecord->damageFactor = c.damageFactor;
        Post(c.kind, c.value);
        system.Update();
        EXPECT_EQ(car.vehicleRecord->health, 90 - c.lost);
        // Every case must consume its message, including the unknown kind.
        EXPECT_TRUE(GetHealthChangeMessageQueue().empty());
        // Each case gets a fresh car and an empty queue.
        TearDown();
    }
}

TEST_F(HealthTest, ACarOutOfTheRaceOrUnknownIsLeftAloneAndWithoutCarsTheMessagesWait)
{
    Post(HealthChangeMessage::kLooseTyre);
    system.Update();
    // With no car in the database, Update returns before popping.
    EXPECT_EQ(GetHealthChangeMessageQueue().size(), 1u);
    CarBody& car = Car(50);
    car.outOfRace = 1;
    // This kind-2 message for an unknown id is popped and dropped, just like the one for the car
    // that is out of the race.
    PostMessage(GetHealthChangeMessageQueue(), std::make_shared<HealthChangeMessage>(kCar + 1, 2, 0.0f));
    system.Update();
    EXPECT_EQ(car.vehicleRecord->health, 50u);
    EXPECT_TRUE(GetHealthChangeMessageQueue().empty());
}

TEST_F(HealthTest, ARepairFromNinetyFiveReportsTheRatiosAndEndsTheUpdateAfterFull)
{
    CarBody& car = Car(95);
    Post(HealthChangeMessage::kPitRepair);
    // Entry tick: the repair clock is set to 5.0 and Repair sees 0 s elapsed, so there is no step
    // but one phase-0 report at 0.95.
    UpdateAt(5.0f);
    EXPECT_EQ(car.inPit, 1);
    EXPECT_EQ(car.repairRequested, 1);
    EXPECT_EQ(sounds.PlayerRepaired.PlayCount(), 1) << "a player's car needing health";
    EXPECT_EQ(car.vehicleRecord->health, 95u) << "no time has passed";
    EXPECT_EQ(Reports(), (std::vector<std::pair<float, int32_t>>{{0.95f, 0}}));
    // Each 1/60 s tick exceeds kRepairInterval, so each one adds one step: 95→97→99→100. The
    // reports carry the ratios from before each step.
    const float step = 1.0f / 60.0f;
    std::vector<uint32_t> healths;
    for (int i = 1; i <= 3; ++i) {
        UpdateAt(5.0f + i * step);
        healths.push_back(car.vehicleRecord->health);
    }
    EXPECT_EQ(healths, (std::vector<uint32_t>{97, 99, 100}));
    EXPECT_EQ(Reports(), (std::vector<std::pair<float, int32_t>>{{0.95f, 0}, {0.97f, 0}, {0.99f, 0}}));
    // This tick sees 100 before any step, so it ends the repair without a report and stamps the
    // end time.
    UpdateAt(5.0f + 4 * step);
    EXPECT_EQ(car.vehicleRecord->repairTime, HealthComponentSystem::kNoRepair);
    EXPECT_EQ(car.repairEndTime, 5.0f + 4 * step);
    EXPECT_TRUE(Reports().empty());
    // 5.5 is within 1 s of the end, so phase 1 reports the full ratio.
    UpdateAt(5.5f);
    EXPECT_EQ(Reports(), (std::vector<std::pair<float, int32_t>>{{1.0f, 1}}));
    // 7.0 is about 1.93 s past the end, so the end time is cleared and nothing is posted.
    UpdateAt(7.0f);
    EXPECT_TRUE(Reports().empty()) << "phase-1 reports last one second";
    EXPECT_EQ(car.repairEndTime, HealthComponentSystem::kNoRepairEnd);
}

TEST_F(HealthTest, AFullCarWithFullNitroGetsNoSoundNoRequestAndItsRepairEndsAtOnceEvenAtTimeZero)
{
    CarBody& car = Car(100);
    Post(HealthChangeMessage::kPitRepair);
    // At time 0 the repair clock reads 0; Repair finds the car already full and ends the repair in
    // the same update, with an end time of 0.
    UpdateAt(0.0f);
    EXPECT_EQ(car.inPit, 1);
    EXPECT_EQ(car.repairRequested, 0);
    EXPECT_EQ(sounds.PlayerRepaired.PlayCount(), 0);
    EXPECT_EQ(car.vehicleRecord->repairTime, HealthComponentSystem::kNoRepair) << "ended in the entry update";
    EXPECT_TRUE(Reports().empty());
    UpdateAt(0.5f);
    // The end time 0 differs from kNoRepairEnd (-1), so the phase-1 window still runs.
    EXPECT_EQ(Reports(), (std::vector<std::pair<float, int32_t>>{{1.0f, 1}})) << "an end at time 0 still reports";
}

TEST_F(HealthTest, AnEmptyTankAsksForARepairWithoutTheSoundAndASecondEntryDoesNothing)
{
    CarBody& car = Car(100);
    car.nitroAmount = 0.0f;
    Post(HealthChangeMessage::kPitRepair);
    Post(HealthChangeMessage::kPitRepair);   // the second entry does nothing
    // The two entries are handled one after another, so the second sees inPit already set.
    system.Update();
    EXPECT_EQ(car.repairRequested, 1);
    EXPECT_EQ(sounds.PlayerRepaired.PlayCount(), 0) << "full health: no sound";
}

TEST_F(HealthTest, LeavingThePitEndsTheRepairCountsThePitStopAndReportsForASecondFromTimeZero)
{
    CarBody& car = Car(50);
    PlayerStatsRecord& record = GameStatsRecorder::Get().AddPlayer(kCar);
    // The entry at time 0 starts a repair that is still running on a car at 50.
    Post(HealthChangeMessage::kPitRepair);
    UpdateAt(0.0f);
    Post(HealthChangeMessage::kPitRepairDone);
    Post(HealthChangeMessage::kPitRepairDone);   // a second exit does nothing
    // This drains the entry tick's phase-0 report so that only the exit's effects remain.
    Reports();
    // The exit clears the repair clock, and Repair in the same update then posts phase 1 at the
    // unchanged ratio 0.5.
    UpdateAt(0.0f);
    EXPECT_EQ(car.inPit, 0);
    EXPECT_EQ(record.statistics.totalPitstops_, 1u);
    EXPECT_EQ(car.vehicleRecord->repairTime, HealthComponentSystem::kNoRepair);
    EXPECT_EQ(Reports(), (std::vector<std::pair<float, int32_t>>{{0.5f, 1}}));
}

TEST_F(HealthTest, TenMinutesParkedInThePitKeepTheIndicatorQueuesShort)
{
    // 10 of 1000 needs 495 steps of 2, well inside the 36000 ticks of ten minutes at 60 ticks per
    // second.
    CarBody& car = Car(10, 1000);
    AddGameSystem(StringHash(TyreAnalysisSystem::kName), std::make_shared<TyreAnalysisSystem>());
    AddGameSystem(StringHash(HealthComponentSystem::kName), std::make_shared<HealthComponentSystem>(&sounds));
    AddGameSystem(StringHash(PitStopIndicatorSystem::kName), std::make_shared<PitStopIndicatorSystem>());
    AddGameSystem(StringHash(HotSpotIndicatorSystem::kName), std::make_shared<HotSpotIndicatorSystem>());
    // Moving the wheels onto the pit surface is this test's only input that can put the car in the
    // pit; the full health at the end shows that a repair ran.
    for (int wheel = 0; wheel < 4; ++wheel)
        PostMessage(GetWheelMaterialChangeMessageQueue(),
                    std::make_shared<WheelMaterialChangeMessage>(kCar, wheel, StringHash("collision_tarmac"),
                                                                 StringHash("collision_pit")));
    size_t longest = 0;
    // Hot-spot positions are posted after every tick, so a queue that nobody consumes would grow
    // past 1.
    for (int tick = 0; tick < 10 * 60 * 60; ++tick) {
        cPRGame::SetGameTime(1.0f + tick / 60.0f);
        UpdateRaceTickSystems();
        PostMessage(GetHotSpotGraphicPositionMessageQueue(),
                    std::make_shared<HotSpotGraphicPositionMessage>(std::make_shared<mat4x4>(), 5.0f, uint8_t(1)));
        longest = std::max({longest, GetPitStopIndicatorPositionMessageQueue().size(),
                            GetHotSpotGraphicPositionMessageQueue().size()});
    }
    EXPECT_EQ(car.vehicleRecord->health, 1000u);
    // At most one pending message in each queue after any tick means each queue is emptied every
    // tick.
    EXPECT_LE(longest, 1u);
    for (const char* name : {TyreAnalysisSystem::kName, HealthComponentSystem::kName, PitStopIndicatorSystem::kName,
                             HotSpotIndicatorSystem::kName})
        RemoveGameSystem(StringHash(name));
}

// A player's pit stop in a damaged car shows in the run report: its entry, and the repair's end
// when the car is full or its exit when it leaves before; a full car's stop shows nothing.
TEST_F(HealthTest, TheRunReportShowsAPlayersPitStopInADamagedCar)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // The reports are expected on stderr, which the cases capture.
    settings.LogSystemEnabled = true;
    const float step = 1.0f / 60.0f;
    const struct {
        uint32_t health;
        bool leaveEarly;
        const char* report;
    } cases[] = {
        {96, false, "race pit stop: car 00000003 in at 96 of 100 health\n"
                    "race pit stop: car 00000003 repaired to 100 of 100 health\n"},
        {50, true, "race pit stop: car 00000003 in at 50 of 100 health\n"
                   "race pit stop: car 00000003 out at 54 of 100 health\n"},
        {100, true, ""},
    };
    for (const auto& c : cases) {
        Car(c.health);
        testing::internal::CaptureStderr();
        Post(HealthChangeMessage::kPitRepair);
        UpdateAt(5.0f);
        UpdateAt(5.0f + step);
        UpdateAt(5.0f + 2 * step);
        if (c.leaveEarly)
            Post(HealthChangeMessage::kPitRepairDone);
        UpdateAt(5.0f + 3 * step);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report) << c.health;
        // Only the base teardown runs here, which removes the car; Reports then drains this case's
        // indicator messages before the next case.
        RaceSystemsTest::TearDown();
        Reports();
    }
}

}  // namespace
