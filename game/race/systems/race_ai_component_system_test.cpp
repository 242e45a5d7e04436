/*
 * Exercises RaceAiComponentSystem and the RaceAi driving steps on the square test loop. The two
 * static shapers are checked against tables of worked cases. The fixture builds a system on a
 * given line and graph and advances game time by one tick before each Update, so each Tick is one
 * controller step of every AI car in the Race. Other tests call UpdateCatchUp or FollowRoute
 * directly to pin down catch-up multipliers, waypoint stepping and weighted branch choice.
 * Controls are read back from each car's controller slot.
 */
#include "game/race/systems/race_ai_component_system.h"

#include "engine/world/race_graph/race_graph.h"
#include "game/race/square_loop_test_support.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_driving.h"
#include "game/race/systems/race_ai_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <numbers>
#include <vector>

using race_ai_test::Race;
using square_loop::At;

namespace {

constexpr float kEast = std::numbers::pi_v<float> / 2.0f;   // heading +x, along the loop's first side

// Reads back the value the AI wrote for one action into the car's controller slot, where a pad's
// input would also land.
float Control(const CarBody& car, uint32_t action) { return Race::Control(Race::Ai(car).controllerSlot, action); }

}   // namespace

TEST(RaceAiShaping, SteeringIsScaledDoubledBelowThreeTenthsAndRateLimited)
{
    // With a gain of 1.8 the scale is one, so most rows isolate the doubling and the rate limit.
    // 0.2 doubles to 0.4, already within 0.1 of the previous 0.4. -0.4 doubles too, since the
    // threshold compares the signed value. 0.4 from 0 is held to 0.1. In the last row 0.5 × 3.6 /
    // 1.8 = 1.0, which is clamped and then held to 0.5 + 0.1.
    const struct {
        float steering, previous, gain, expected;
    } cases[] = {
        {0.2f, 0.4f, 1.8f, 0.4f},      // doubled
        {0.4f, 0.4f, 1.8f, 0.4f},      // kept
        {-0.4f, -0.8f, 1.8f, -0.8f},   // every negative value doubles
        {0.29f, 0.58f, 1.8f, 0.58f},
        {0.31f, 0.31f, 1.8f, 0.31f},
        {-0.31f, -0.62f, 1.8f, -0.62f},
        {0.4f, 0.0f, 1.8f, 0.1f},      // at most 0.1 a tick
        {-0.4f, 0.0f, 1.8f, -0.1f},
        {3.0f, 0.95f, 1.8f, 1.0f},     // clamped
        {0.5f, 0.5f, 3.6f, 0.6f},      // the gain is divided by 1.8
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RaceAiComponentSystem::ShapeSteering(c.steering, c.previous, c.gain), c.expected, 1e-5f)
            << c.steering << " from " << c.previous;
}

TEST(RaceAiShaping, LaneMovesHalfAStepTowardsTheTableUnlessBlocked)
{
    // With a lane step of 0.5 each move is 0.25. From 0.25 the wanted 0.3 is 0.05 away, within one
    // move, so the lane lands on it instead of overshooting to 0.5. A move towards positive values
    // waits only on negativeBlocked, and a move towards negative values only on positiveBlocked,
    // as the last three rows show.
    const struct {
        const char* why;
        float lane, wanted;
        bool negativeBlocked, positiveBlocked;
        float expected;
    } cases[] = {
        {"up by half a step", 0.0f, 1.0f, false, false, 0.25f},
        {"down by half a step", 0.0f, -1.0f, false, false, -0.25f},
        {"within a move: lands on the value", 0.25f, 0.3f, false, false, 0.3f},
        {"within a move below", 0.35f, 0.3f, false, false, 0.3f},
        {"raising waits for the negative side", 0.0f, 1.0f, true, false, 0.0f},
        {"lowering waits for the positive side", 0.0f, -1.0f, false, true, 0.0f},
        {"the other side does not matter", 0.0f, 1.0f, false, true, 0.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RaceAiComponentSystem::MoveLane(c.lane, c.wanted, 0.5f, c.negativeBlocked, c.positiveBlocked), c.expected)
            << c.why;
}

class RaceAiTest : public ::testing::Test {
protected:
    // Replaces any earlier system, so a test may call it once for each line it tries.
    RaceAiComponentSystem& Make(std::vector<float3> line, const cRaceGraph* graph = nullptr)
    {
        ai = std::make_unique<RaceAiComponentSystem>(std::move(line), graph);
        return *ai;
    }
    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            cPRGame::SetGameTime(cPRGame::GetGameTime() + cPRGame::GetTickTime());
            ai->Update();
        }
    }

    Race race;
    // Declared after race, ai is destroyed first, before the race whose cars it drives.
    std::unique_ptr<RaceAiComponentSystem> ai;
};

TEST_F(RaceAiTest, ComputerCarsLaunchStraightOnFullThrottleAndBoost)
{
    Make(square_loop::Loop());
    CarBody& car = race.AddCar(At(2.0f), kEast, true);
    // After one tick the car has left Start with a 1.5 s delay; while the delay is above 0.5 s
    // Drive forces full throttle, boost and straight-ahead steering. A car already handed over to
    // the AI (aiControlled set) gets no delay.
    Tick();
    EXPECT_EQ(Race::Ai(car).state, RaceAiRecord::kDrive);
    EXPECT_FLOAT_EQ(Race::Ai(car).startDelay, 1.5f);
    EXPECT_EQ(Control(car, input_name::kAccelerate), 1.0f);
    EXPECT_EQ(Control(car, input_name::kBoost), 1.0f);
    EXPECT_EQ(Control(car, input_name::kSteering), 0.0f);
    EXPECT_EQ(Control(car, input_name::kBrake), 0.0f);

    CarBody& handedOver = race.AddCar(At(4.0f), kEast, true);
    handedOver.aiControlled = 1;
    Tick();
    EXPECT_EQ(Race::Ai(handedOver).startDelay, 0.0f);
}

TEST_F(RaceAiTest, TimersOfTheControllerStepTakeAtMostAFiftiethOfASecond)
{
    Make(square_loop::Loop());
    CarBody& car = race.AddCar(At(2.0f), kEast, true);
    // Even at a 0.2 s tick time the controller step's timers move by a capped step, not by the
    // tick time: the start delay has lost only 0.05 after two ticks, and once the start is over
    // the catch-up countdown drops by 1/60 in one tick.
    cPRGame::SetTickTime(0.2f);
    Tick(2);
    EXPECT_FLOAT_EQ(Race::Ai(car).startDelay, 1.45f);
    RaceAiRecord record = Race::Ai(car);
    record.startDelay = 0.0f;
    Race::SetAi(car, record);
    car.catchUpCountdown = 1.0f;
    Tick();
    EXPECT_FLOAT_EQ(car.catchUpCountdown, 1.0f - 1.0f / 60.0f);   // fixed ticks, whatever the frame time
}

TEST_F(RaceAiTest, CatchUpFollowsTheGapToTheLeadingHumanTheGroupAndTheDifficulty)
{
    Make(square_loop::Loop());   // 41 nodes
    CarBody& human = race.AddCar(At(10.0f), kEast, false);
    CarBody& car = race.AddCar(At(5.0f), kEast, true);
    auto progress = std::make_shared<ProgressSystem>(square_loop::Loop(), std::span<const std::vector<float3>>{});
    AddGameSystem(StringHash(ProgressSystem::kName), progress);
    RaceSettings& settings = Race::AddRace(kRaceModeStandard, 3);
    const auto entryOf = [&](const CarBody& body) -> ProgressEntry& {
        for (ProgressEntry& entry : progress->Entries()) {
            if (entry.car.get() == &body)
                return entry;
        }
        throw std::logic_error("no entry");
    };
    // The human's progress is lap × node count + point index: 2 × 41 + 10 = 92, which
    // LeadingHumanProgress reports after the loop.
    entryOf(human).lap = 2;
    entryOf(human).place.pointIndex = 10;   // 92 nodes
    // Each row sets difficulty, start group, node gap and the AICatchUpNodeDiffRange window, and
    // both multipliers must come out equal. The rows span 0.75 to 1.25: a level car at difficulty
    // 1 gets the top, 32 nodes behind at difficulty 0 gets the bottom, and a zero-width range
    // reads 0.75 at the gap and 1.25 one node above it.
    const struct {
        const char* why;
        float difficulty;
        int32_t group;
        int32_t gap;
        int2 range;
        float speed;
    } cases[] = {
        {"difficulty 1, front group, level", 1.0f, 0, 0, {-16, 16}, 1.25f},
        {"difficulty 0, front group, 32 behind", 0.0f, 0, 32, {-16, 16}, 0.75f},
        {"behind group takes a quarter off 0.125", 0.5f, 2, -12, {-16, 16}, 0.75f},
        {"middle group, level", 0.5f, 1, 0, {-16, 16}, 0.9375f},
        {"a group outside 0 to 2 adds nothing", 0.5f, 5, 0, {-16, 16}, 1.0f},
        {"zero range at the gap: 0", 0.5f, 0, 0, {0, 0}, 0.75f},
        {"zero range above the gap: 1", 0.5f, 0, 1, {0, 0}, 1.25f},
    };
    for (const auto& c : cases) {
        settings.difficulty = c.difficulty;
        car.catchUpGroup = c.group;
        race.tuning.AICatchUpNodeDiffRange = c.range;
        entryOf(car).lap = 0;
        // The car stands gap nodes behind the human on lap 0; a negative gap such as -12 puts it
        // at 104, ahead of the human.
        entryOf(car).place.pointIndex = 92 - c.gap;
        // A zero countdown makes the next call recompute the multipliers and draw a new countdown,
        // here in [4, 8).
        car.catchUpCountdown = 0.0f;
        // Advancing game time by a second lets UpdateHumanLead take a fresh reading, since it
        // refreshes at most once per game time.
        cPRGame::SetGameTime(cPRGame::GetGameTime() + 1.0f);
        ai->UpdateCatchUp(car);
        EXPECT_FLOAT_EQ(car.catchUpSpeedMultiplier, c.speed) << c.why;
        EXPECT_FLOAT_EQ(car.catchUpSteeringMultiplier, c.speed) << c.why;
        EXPECT_GE(car.catchUpCountdown, 4.0f) << c.why;
        EXPECT_LT(car.catchUpCountdown, 8.0f) << c.why;
    }
    EXPECT_EQ(ai->LeadingHumanProgress(), 92);

    // With the refresh delay given as {8, 4} the new countdown comes out at exactly 8.
    race.tuning.AICatchUpRefreshDelay = {8.0f, 4.0f};
    car.catchUpCountdown = 0.0f;
    ai->UpdateCatchUp(car);
    EXPECT_EQ(car.catchUpCountdown, 8.0f);

    // A car whose start delay still runs gets a speed multiplier of 1, even with its countdown
    // still at 8.
    RaceAiRecord record = Race::Ai(car);
    record.startDelay = 0.5f;
    Race::SetAi(car, record);
    ai->UpdateCatchUp(car);
    EXPECT_EQ(car.catchUpSpeedMultiplier, 1.0f);
    // The ProgressSystem was registered as a game system, so it is removed here to keep it away
    // from later tests.
    RemoveGameSystem(StringHash(ProgressSystem::kName));
}

TEST_F(RaceAiTest, APitBranchWeighsEightTimesAtHalfHealth)
{
    Make(square_loop::Loop());
    CarBody& car = race.AddCar({0, 0, 0}, 0.0f, true);
    // One route segment with a single waypoint at the car's own position branches to an ordinary
    // road and a pit lane. FollowRoute's reach is at least 4 m, so every call reaches the
    // waypoint, wraps to index 0 and picks the next segment by weight.
    cRaceSegment route, road, pit;
    route.Waypoints.PushBack({0, 0, 0});
    route.Speeds.PushBack(20.0f);
    pit.Pitstop = true;
    for (cRaceSegment* next : {&road, &pit}) {
        auto* connection = new cRaceConnection;
        connection->Destination = next;
        route.NextConnections.PushBack(connection);
    }
    RaceAiRecord record = Race::Ai(car);
    const AiSettings settings = AiSettings::Load(car.Entity().GetComponent(race_ai_test::kAiSettingsType)->Bound()[0]->dataRecord);
    std::vector<CarBody*> cars = {&car};
    RaceAi::CarContext context{car, record, settings, square_loop::Loop(), cars, 100.0f};
    // Each run puts the car back on the route 900 times and counts how often the choice lands on
    // the pit.
    const auto pitChoices = [&](uint32_t health) {
        car.vehicleRecord->health = health;
        int pits = 0;
        for (int i = 0; i < 900; ++i) {
            car.routeSegment = &route;
            car.routePointIndex = 0;
            RaceAi::FollowRoute(context);
            EXPECT_EQ(car.routePointIndex, 0);
            pits += car.routeSegment == &pit;
        }
        return pits;
    };
    // Road weight 1 against pit weight 1 × 8 at half health gives 900 × 8 / 9 = 800. At 51 the
    // multiplier no longer applies, giving 900 / 2 = 450. With pits forbidden the pit weight is 0.
    // The tolerances are several standard deviations of a 900-draw binomial (about 9.4 and 15).
    EXPECT_NEAR(pitChoices(50), 800, 40);   // weights 1 and 8
    EXPECT_NEAR(pitChoices(51), 450, 45);   // weights 1 and 1
    car.pitsAllowed = 0;
    EXPECT_EQ(pitChoices(10), 0);
}

TEST_F(RaceAiTest, ACarBesideItsLineSteersBackTowardsIt)
{
    // The handling turns a positive steering value into a negative yaw rate: heading +x, the car
    // turns towards +z. One car 4 m to the +z side of the first straight, one 4 m to the -z side.
    Make(square_loop::Loop());
    const float3 left = At(3.0f) + float3{0.0f, 0.0f, 4.0f}, right = At(6.0f) + float3{0.0f, 0.0f, -4.0f};
    CarBody& towardsMinusZ = race.AddCar(left, kEast, true);
    CarBody& towardsPlusZ = race.AddCar(right, kEast, true);
    // The first tick runs Start; zeroing the start delay afterwards keeps Drive from forcing
    // straight-ahead launch steering.
    Tick();
    for (CarBody* car : {&towardsMinusZ, &towardsPlusZ}) {
        RaceAiRecord record = Race::Ai(*car);
        record.startDelay = 0.0f;
        Race::SetAi(*car, record);
    }
    // Place puts each car back at its spot heading east at 10 m/s, so the steering read comes from
    // Drive at speed rather than from a standing start.
    Race::Place(towardsMinusZ, left, kEast, 10.0f);
    Race::Place(towardsPlusZ, right, kEast, 10.0f);
    Tick(5);
    // The +z car must turn towards -z, which for a car heading +x is negative steering; the -z car
    // needs the opposite sign.
    EXPECT_LT(Control(towardsMinusZ, input_name::kSteering), 0.0f);
    EXPECT_GT(Control(towardsPlusZ, input_name::kSteering), 0.0f);
}

TEST_F(RaceAiTest, AStandingCarRecoversByReversingWithAPattern)
{
    Make(square_loop::Loop());
    CarBody& car = race.AddCar(At(3.0f), kEast, true);
    int ticks = 0;
    // A car that never moves stays under 1.25 m/s, so CheckStuck switches it to Recover after 0.75
    // s of stuck time: 45 ticks at 1/60 s, with one tick of slack.
    while (Race::Ai(car).state != RaceAiRecord::kRecover && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_GE(ticks, 45);
    EXPECT_LE(ticks, 46);
    // The stuck position is the car's x at node 3 of the loop, 30 m.
    EXPECT_FLOAT_EQ(car.stuckPosition[0], 30.0f);

    Tick(30);   // half a second of mirrored driving
    // Recover writes brake 1, throttle 0 and boost 0 in every phase; only the steering changes.
    EXPECT_EQ(Control(car, input_name::kBrake), 1.0f);
    EXPECT_EQ(Control(car, input_name::kAccelerate), 0.0f);
    EXPECT_EQ(Control(car, input_name::kBoost), 0.0f);
    Tick(150);   // 3 s: full lock, changing side every second
    // Past 2 s of recovery the steering is at full lock, on a side set by the whole seconds of
    // recover time, so 60 ticks later it has flipped.
    const float first = Control(car, input_name::kSteering);
    Tick(60);
    const float second = Control(car, input_name::kSteering);
    EXPECT_EQ(std::fabs(first), 1.0f);
    EXPECT_EQ(second, -first);

    // Moving the car 1.1 m from its stuck spot (1.21 m² > 1) ends the recovery on the next tick,
    // stamped with that tick's game time.
    Race::Place(car, At(3.11f), kEast, 0.0f);
    const float now = cPRGame::GetGameTime() + cPRGame::GetTickTime();
    Tick();
    EXPECT_EQ(Race::Ai(car).state, RaceAiRecord::kDrive);
    EXPECT_FLOAT_EQ(car.lastRecoveryTime, now);
    // The traffic-check delay restarts from the settings' recoverCheckDelay, 2 s for this car. The
    // count stays 0 because only handed-over cars count recoveries.
    EXPECT_FLOAT_EQ(Race::Ai(car).trafficCheckDelay, 2.0f);
    EXPECT_EQ(car.recoveryCount, 0);
}

TEST_F(RaceAiTest, ACarFacingTheWrongWayTurnsRoundToOneSideWhateverItsWiggle)
{
    Make(square_loop::Loop());
    CarBody& car = race.AddCar(At(5.0f), -kEast, true);
    Tick();
    RaceAiRecord record = Race::Ai(car);
    record.startDelay = 0.0f;
    Race::SetAi(car, record);
    float first = 0.0f;
    // A wiggle of ±0.05 rad keeps the cross product near 0.05, inside the 0.1 dead-astern cone, so
    // AimAt keeps the previous steering's side and the sign never flips. Reaching full lock within
    // 30 ticks fits the 0.1-per-tick rate limit, which needs at least 10.
    for (int tick = 0; tick < 30; ++tick) {
        // Its target lies dead astern while it weaves a little either side of west at speed.
        Race::Place(car, At(5.0f), -kEast + (tick % 2 == 0 ? 0.05f : -0.05f), 20.0f);
        Tick();
        const float steering = Control(car, input_name::kSteering);
        if (tick == 0)
            first = steering;
        ASSERT_GT(steering * first, 0.0f) << "tick " << tick << ": the turn keeps its side";
    }
    EXPECT_EQ(std::fabs(Control(car, input_name::kSteering)), 1.0f) << "and reaches full lock";
}

TEST_F(RaceAiTest, ACarTurningRoundSteersTowardsItsTargetsSideWhateverItsPreviousTurn)
{
    // Facing west 15 m beside the first straight, each car has its target well off dead astern.
    // Their previous turn went away from the target, as a wall the car slides along leaves it:
    // the car 15 m to the +z side still turns towards -z, the one to the -z side towards +z.
    Make(square_loop::Loop());
    const float3 plusZ = At(2.0f) + float3{0.0f, 0.0f, 15.0f}, minusZ = At(2.0f) + float3{0.0f, 0.0f, -15.0f};
    CarBody& towardsMinusZ = race.AddCar(plusZ, -kEast, true);
    CarBody& towardsPlusZ = race.AddCar(minusZ, -kEast, true);
    Tick();
    for (CarBody* car : {&towardsMinusZ, &towardsPlusZ}) {
        RaceAiRecord record = Race::Ai(*car);
        record.startDelay = 0.0f;
        Race::SetAi(*car, record);
    }
    // The previous steering is preset away from each target. Outside the dead-astern cone AimAt
    // ignores it and the target's side decides; heading -x, +1 turns towards -z.
    towardsMinusZ.control.aiSteering = -1.0f;
    towardsPlusZ.control.aiSteering = 1.0f;
    for (int tick = 0; tick < 30; ++tick) {
        Race::Place(towardsMinusZ, plusZ, -kEast, 5.0f);
        Race::Place(towardsPlusZ, minusZ, -kEast, 5.0f);
        Tick();
    }
    EXPECT_EQ(Control(towardsMinusZ, input_name::kSteering), 1.0f);
    EXPECT_EQ(Control(towardsPlusZ, input_name::kSteering), -1.0f);
}

TEST_F(RaceAiTest, AHandedOverCarGivesUpAfterFourRecoveries)
{
    Make(square_loop::Loop());
    CarBody& car = race.AddCar(At(3.0f), kEast, true);
    car.aiControlled = 1;
    car.recoveryCount = 4;
    RaceAiRecord record = Race::Ai(car);
    record.state = RaceAiRecord::kRecover;
    Race::SetAi(car, record);
    // The preset throttle of 0.8 shows Recover overwriting it: with four recoveries a handed-over
    // car zeroes every control and stays in Recover.
    car.control.aiThrottle = 0.8f;
    Tick(10);
    EXPECT_EQ(Race::Ai(car).state, RaceAiRecord::kRecover);
    for (uint32_t action : {input_name::kSteering, input_name::kBrake, input_name::kAccelerate, input_name::kBoost})
        EXPECT_EQ(Control(car, action), 0.0f);
}

TEST_F(RaceAiTest, DegenerateLinesLeaveTheControlsAtZeroAndNeverHang)
{
    // Lines of 0, 1 and 2 points are below the 3-point minimum: no lane table is built, and the
    // controls stay 0 even over a preset throttle and steering of 0.7.
    const std::vector<std::vector<float3>> lines = {{}, {{0, 0, 0}}, {{0, 0, 0}, {0, 0, 10}}};
    for (const auto& line : lines) {
        Make(line);
        EXPECT_TRUE(ai->LaneTable().empty());
        CarBody& car = race.AddCar({1, 0, 1}, 0.0f, true);
        car.control.aiThrottle = car.control.aiSteering = 0.7f;
        Tick(5);
        for (uint32_t action : {input_name::kSteering, input_name::kBrake, input_name::kAccelerate, input_name::kBoost})
            EXPECT_EQ(Control(car, action), 0.0f) << line.size();
        // Removing the car keeps it out of the next line's run, whose Make replaces the system.
        car.Entity().RemoveFromDatabase();
    }
    cRaceGraph emptyGraph;
    // Four identical points make a line of zero-length segments. An empty graph has no start
    // segment and no segments, so the car gets no route and must still produce finite steering
    // over 120 ticks.
    Make(std::vector<float3>(4, float3{3, 0, 3}), &emptyGraph);
    CarBody& car = race.AddCar({1, 0, 1}, 0.0f, true);
    Tick(120);
    EXPECT_EQ(car.routeSegment, nullptr);
    EXPECT_TRUE(std::isfinite(Control(car, input_name::kSteering)));
}

TEST_F(RaceAiTest, PlayersCarsAreNotDriven)
{
    Make(square_loop::Loop());
    CarBody& human = race.AddCar(At(3.0f), kEast, false);
    Tick(3);
    // A car added as human keeps state kStart and gets no throttle written.
    EXPECT_EQ(Race::Ai(human).state, RaceAiRecord::kStart);
    EXPECT_EQ(Control(human, input_name::kAccelerate), 0.0f);
}

TEST_F(RaceAiTest, ARouteTargetComesOnlyFromAWaypointWithASpeed)
{
    Make(square_loop::Loop());
    CarBody& car = race.AddCar({0, 0, 0}, 0.0f, true);
    RaceAiRecord record = Race::Ai(car);
    const AiSettings settings = AiSettings::Load(car.Entity().GetComponent(race_ai_test::kAiSettingsType)->Bound()[0]->dataRecord);
    std::vector<CarBody*> cars = {&car};
    RaceAi::CarContext context{car, record, settings, square_loop::Loop(), cars, 100.0f};

    // Without a route segment FollowRoute clears the target and returns.
    car.routeSegment = nullptr;
    RaceAi::FollowRoute(context);
    EXPECT_EQ(car.hasRouteTarget, 0);

    // Three waypoints but one speed: only the first waypoint counts.
    cRaceSegment segment;
    for (float z : {-3.0f, -40.0f, -80.0f})
        segment.Waypoints.PushBack({0, 0, z});
    segment.Speeds.PushBack(15.0f);
    car.routeSegment = &segment;
    // Index 2 is clamped to the only counted waypoint, 0. Its mirrored target (0, 0, 3) is 3 m
    // away, under the minimum reach of 4 m, so it counts as reached. With no connections,
    // NextSegment returns the same segment.
    car.routePointIndex = 2;
    RaceAi::FollowRoute(context);
    EXPECT_EQ(car.hasRouteTarget, 1);
    EXPECT_EQ(car.routeTarget[2], 3.0f);   // z mirrored
    EXPECT_EQ(car.routeSpeed, 15.0f);
    EXPECT_EQ(car.routePointIndex, 0);   // reached: the segment starts again, having no next one
    EXPECT_EQ(car.routeSegment, &segment);
}
