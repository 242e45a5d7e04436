/*
 * Drives CarHandlerComponentSystem one Update at a time and checks the car force messages each
 * tick posts, in order and frame by frame, against worked expectations. A fixture makes one car
 * body whose record is a round-numbered HandlingVehicle, and Tick collects the posted forces
 * through TakeForces, which also empties the queue for the next tick. Quiet gives the 13-force
 * baseline of a car driving straight, and the situation table edits copies of it. Other tests read
 * back what the handling writes (steer angle, grip, timers, reverse, nitro), or call SurfaceRowOf,
 * UpdateNitro and the materials server directly. Vehicle and state carry over between ticks, so
 * each test or case resets what it relies on.
 */
#include "game/physics/handling/car_handler_component_system.h"

#include "engine/platform/string_hash.h"
#include "game/app/car_global_parameters.h"
#include "game/app/entity_database.h"
#include "game/app/physx_materials.h"
#include "game/app/physx_materials_test_support.h"
#include "game/app/pr_game.h"
#include "game/physics/handling/car_handling_tick.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/vehicle_component_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCarId = 7;
constexpr float kTick = 0.125f;   // exact in binary, so held times add up without rounding
constexpr uint32_t kTarmac = StringHash("collision_tarmac");
constexpr uint32_t kWall = StringHash("collision_wall");
const float kGrip4 = std::atan(4.0f);   // ground grip at an average contact of 0.1

// One posted force, copied out of its message so that it outlives the dropped record.
struct Force {
    float3 point;
    float3 force;
    int frame;   // 1 local, 0 world
};

// The tolerance is 1e-3 plus 1e-5 of b, which is the expected side in Same: about 0.201 at b =
// 20000 and 0.001 at b = 0.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-3f + 1e-5f * std::fabs(b); }
bool Near(const float3& a, const float3& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

// Prints one line per force for the failure message, frame first.
std::string Describe(const std::vector<Force>& forces)
{
    std::ostringstream text;
    for (const Force& f : forces)
        text << (f.frame ? "local" : "world") << " (" << f.force.x << ", " << f.force.y << ", " << f.force.z << ") at ("
             << f.point.x << ", " << f.point.y << ", " << f.point.z << ")\n";
    return text.str();
}

// Order matters: the lists must match entry by entry, with frames exactly equal and points and
// forces within Near.
bool Same(const std::vector<Force>& a, const std::vector<Force>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].frame != b[i].frame || !Near(a[i].point, b[i].point) || !Near(a[i].force, b[i].force))
            return false;
    return true;
}

// Every posted force of the tick, in posting order; the records go back to the pool.
std::vector<Force> TakeForces()
{
    std::vector<Force> forces;
    for (const auto& m : GetCarForceMessageQueue()) {
        // Every car that passes through here is kCarId; the two-car test drops its messages
        // directly instead.
        EXPECT_EQ(m->carId, kCarId);
        forces.push_back({m->point, m->force, m->localFrame});
    }
    DropCarForceMessages();
    return forces;
}

// A car tuned so that most terms are round: tarmac rows of ones, oil row traction and drive 0.5,
// top speed 20 m/s, wheels at (±0.75, 0.3, ±1.3) with the front pair steering.
VehicleComponentData HandlingVehicle()
{
    VehicleComponentData v;
    const float3 corners[4] = {{-0.75f, 0.3f, 1.3f}, {0.75f, 0.3f, 1.3f}, {-0.75f, 0.3f, -1.3f}, {0.75f, 0.3f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        v.wheelPosition[i] = corners[i];
        // The front pair (z +1.3) steers with weight 1 and the rear pair with 0.
        v.wheelSteerWeight[i] = i < 2;
        // 0.1 on every wheel gives the average contact of 0.1 behind kGrip4.
        v.wheelContact[i] = 0.1f;
        v.wheelSurface[i] = kTarmac;
    }
    for (auto& row : v.surfaceTable)
        for (float& value : row)
            value = 1.0f;
    // Row 5 is the row SurfaceRowOf gives oil (kind 5) within its cleaning time.
    v.surfaceTable[5][VehicleComponentData::kTractionTarget] = 0.5f;
    v.surfaceTable[5][VehicleComponentData::kDriveFactor] = 0.5f;
    v.maxContact = 1.0f;
    v.steerForceFactor = v.steerSpeedFactor = 1.0f;
    v.steerBrakeMultiplier = v.steerBothPedalsMultiplier = v.steerCoastMultiplier = 1.0f;
    v.forceHeight = 0.2f;
    v.slideThreshold = 0.5f;
    v.slideTractionBase = 0.2f;
    v.tractionRate = 1.0f;
    v.optimalSlipAngle = 5.0f;
    v.slipAngleWidth = 1.0f;
    v.lateralGripPeak = 1.0f;
    v.brakeFactorIdle = 1.0f;
    v.brakeFactorAccelerating = 0.5f;
    v.drivePower = 1.0f;
    v.topSpeedSquared = 400.0f;
    v.boostDriveMultiplier = v.boostTopSpeedMultiplier = 1.5f;
    v.nitroUseRate = 40.0f;
    v.nitroReloadRate = 8.0f;
    v.bothPedalsSideFactor = 0.5f;
    v.sideForceFactor = v.downforceFactor = v.sideDragFactor = 1.0f;
    v.yawDamping = 10.0f;
    v.steerGrip = v.gripFactor = v.traction = 1.0f;
    v.upAxis = {0.0f, 1.0f, 0.0f};
    v.forwardAxis = {0.0f, 0.0f, 1.0f};
    // 10 m/s along the forward axis makes the baseline downforce -30 · 10 = -300 with all four
    // wheels grounded.
    v.linearVelocity = {0.0f, 0.0f, 10.0f};
    return v;
}

class CarHandlingTest : public ::testing::Test {
protected:
    CarHandlingTest()
    {
        // Starts from an empty database and queue, so the car made here is the only body and no
        // stale message is read.
        Clear();
        cPRGame::SetTickTime(kTick);
        cPRGame::SetGameTime(10.0f);
        car = EntityDatabase::Get().CreateBody<CarBody>(kCarId);
        // The record points at the fixture's vehicle member, so tests reassign vehicle in place
        // and the pointer stays valid.
        car->vehicleRecord = &vehicle;
        car->control.accelerate = 1.0f;
    }
    ~CarHandlingTest() override { Clear(); }
    // Static so that the constructor and the destructor share it.
    static void Clear()
    {
        EntityDatabase::Get().Clear();
        DropCarForceMessages();
    }
    std::vector<Force> Tick()
    {
        // One Update posts the whole tick, and TakeForces then empties the queue.
        system.Update();
        return TakeForces();
    }

    // Fresh tuning and materials servers for every test, with their defaults.
    cZNTCarGlobalParameters globals;
    cZNTPhysxMaterials materials;
    VehicleComponentData vehicle = HandlingVehicle();
    std::shared_ptr<CarBody> car;
    CarHandlerComponentSystem system;
};

// The forces of a car on four grounded tarmac wheels with no spin and no steering at 10 m/s:
// body force along z, the roll, yaw and yaw-correction couples all zero.
std::vector<Force> Quiet(float bodyZ)
{
    const float3 zero = {};
    // Index map used by the cases: 0-1 roll couple, 2 world hold-down, 3-4 yaw damping couple, 5-8
    // one force per wheel, 9-10 yaw correction couple, 11 body drive force, 12 local downforce,
    // which is -30 · 10 · 4 / 4 = -300.
    return {{{0, 0.5f, 0}, zero, 1},        {{0, -0.5f, 0}, zero, 1},     {zero, {0, -1000, 0}, 0},
            {{0, 0, 0.5f}, zero, 1},        {{0, 0, -0.5f}, zero, 1},     {{-0.75f, 0.7f, 1.56f}, zero, 1},
            {{0.75f, 0.7f, 1.56f}, zero, 1}, {{-0.75f, 0.7f, -1.56f}, zero, 1}, {{0.75f, 0.7f, -1.56f}, zero, 1},
            {{0, 0, -0.5f}, zero, 1},       {{0, 0, 0.5f}, zero, 1},      {{0, 0.7f, -0.01f}, {0, 0, bodyZ}, 1},
            {zero, {0, -300, 0}, 1}};
}

TEST_F(CarHandlingTest, EachSituationPostsExactlyItsForces)
{
    using Setup = std::function<void(CarBody&, VehicleComponentData&, CarHandlingState&)>;
    const float drive = 0.75f * kGrip4 * 2.4f * 800.0f;   // T = (400 - 100) / 400 at 10 m/s
    const float3 zero = {};
    std::vector<Force> steering = Quiet(drive);
    steering[5].force = steering[6].force = {-920.0f, 0, 0};   // 0.2 · -4.6 · 0.1 · 10000
    std::vector<Force> spinning = Quiet(drive);
    spinning[0].force = {2.5f, 0, 0};      // roll 10 · 0.5²
    spinning[1].force = {-2.5f, 0, 0};
    spinning[3].force = {-2.0f, 0, 0};     // yaw damping -(10 · 0.2)
    spinning[4].force = {2.0f, 0, 0};
    spinning[9].force = {0.18f, 0, 0};     // yaw correction (0 + 1) · (0 - 0.06) · -3
    spinning[10].force = {-0.18f, 0, 0};
    std::vector<Force> wall = Quiet(0.16875f * 0.75f * kGrip4 * 2.4f * 0.875f * 800.0f);
    // Inserted first: a local push at the wall wheel's own position (-0.75, 0.3, 1.3), ahead of
    // the roll couple.
    wall.insert(wall.begin(), {{-0.75f, 0.3f, 1.3f}, {75.0f, -30.0f, -13.0f}, 1});
    // After the first insert, index 4 places the world +30 y force right behind the hold-down.
    wall.insert(wall.begin() + 4, {zero, {0, 30, 0}, 0});
    std::vector<Force> threeWheels = Quiet(0.0f);
    // A wheel off the ground adds a second hold-down and the world +30 force after the first;
    // Quiet(0) because no drive is expected.
    threeWheels.insert(threeWheels.begin() + 3, {{zero, {0, -1000, 0}, 0}, {zero, {0, 30, 0}, 0}});
    threeWheels.back().force.y = -225.0f;   // -30 · 10 · 3 / 4
    // Standing still with wheel 3 up: the local 20000 hop comes first, there is no yaw correction
    // pair, and drive and downforce are zero at speed 0.
    std::vector<Force> hop = {{zero, {0, 20000, 0}, 1},         {{0, 0.5f, 0}, zero, 1},          {{0, -0.5f, 0}, zero, 1},
                              {zero, {0, -1000, 0}, 0},         {zero, {0, -1000, 0}, 0},         {zero, {0, 30, 0}, 0},
                              {{0, 0, 0.5f}, zero, 1},          {{0, 0, -0.5f}, zero, 1},         {{-0.75f, 0.7f, 1.56f}, zero, 1},
                              {{0.75f, 0.7f, 1.56f}, zero, 1},  {{-0.75f, 0.7f, -1.56f}, zero, 1}, {{0.75f, 0.7f, -1.56f}, zero, 1},
                              {{0, 0.7f, -0.01f}, zero, 1},     {zero, zero, 1}};

    const struct {
        const char* why;
        Setup setup;
        std::vector<Force> expected;
    } cases[] = {
        {"upright and driving forward: 13 forces", [](auto&, auto&, auto&) {}, Quiet(drive)},
        {"rolling and yawing: the damping and correction couples",
         [](auto&, auto& v, auto&) { v.angularVelocity = {0.0f, 0.2f, 0.5f}; }, spinning},
        {"steering right at half input pushes the front wheels at full angle",
         [](auto& c, auto&, auto&) { c.control.steering = 0.5f; }, steering},
        {"steering below 0.25 holds the angle at 0", [](auto& c, auto&, auto&) { c.control.steering = 0.2f; }, Quiet(drive)},
        {"boost means full throttle", [](auto& c, auto&, auto&) { c.control.accelerate = 0.3f, c.control.boost = 1.0f, c.nitroExhausted = true; },
         Quiet(drive)},
        {"a wheel on a wall: pushed off it, grip factor as traction target, little steering grip",
         [](auto& c, auto& v, auto&) {
             v.wheelSurface[0] = kWall;
             // Kind 7, which SurfaceRowOf maps to no row, puts the wheel on a wall.
             c.wheelSurfaceStates[0] = 7;
             v.gripFactor = 0.6f;
         },
         wall},
        {"three wheels on the ground: held down twice, no drive, less downforce",
         [](auto&, auto& v, auto&) { v.wheelContact[3] = 0.0f; }, threeWheels},
        {"a violent impact: grip 0.3 scales the drive",
         [](auto&, auto& v, auto&) { v.linearAcceleration = {0.0f, 0.0f, 150.0f}; }, Quiet(0.3f * drive)},
        {"stuck for more than 1 s with throttle and a wheel up: the hop",
         [](auto&, auto& v, auto& s) {
             v.linearVelocity = {};
             v.wheelContact[3] = 0.0f;
             // 0.9 + 0.125 = 1.025 s after this tick, past 1 s, so the hop fires now.
             s.stuckTime = 0.9f;
         },
         hop},
        {"all wheels in the air: only up to the attitude",
         [](auto&, auto& v, auto&) {
             for (float& contact : v.wheelContact)
                 contact = 0.0f;
             v.angularVelocity = {0.0f, 0.0f, 0.5f};
         },
         {{{0, 0.5f, 0}, {2.5f, 0, 0}, 1}, {{0, -0.5f, 0}, {-2.5f, 0, 0}, 1}, {zero, {0, -1000, 0}, 0}, {zero, {0, 30, 0}, 0}}},
        {"on its roof for less than 4 s: no righting couple",
         [](auto&, auto& v, auto& s) {
             for (float& contact : v.wheelContact)
                 contact = 0.0f;
             v.upAxis = {0.0f, -1.0f, 0.0f};
             // 3.0 + 0.125 = 3.125 s stays below 4, so no righting pair follows the zero roll
             // couple.
             s.overturnTime = 3.0f;
         },
         {{{0, 0.5f, 0}, zero, 1}, {{0, -0.5f, 0}, zero, 1}}},
        {"on its roof for more than 4 s: the righting couple grows with the time",
         [](auto&, auto& v, auto& s) {
             for (float& contact : v.wheelContact)
                 contact = 0.0f;
             v.upAxis = {0.0f, -1.0f, 0.0f};
             // 4.0 + 0.125 = 4.125 s passes 4, so the world righting pair at (±1, 0, 0) is added.
             s.overturnTime = 4.0f;
         },
         {{{0, 0.5f, 0}, zero, 1}, {{0, -0.5f, 0}, zero, 1}, {{1, 0, 0}, {0, -123.75f, 0}, 0}, {{-1, 0, 0}, {0, 123.75f, 0}, 0}}},
        {"on its left side (up axis level, right side raised) for more than 4 s: pushed over to the left, onto its wheels",
         [](auto&, auto& v, auto& s) {
             for (float& contact : v.wheelContact)
                 contact = 0.0f;
             v.upAxis = {-1.0f, 0.0f, 0.0f};
             s.overturnTime = 4.0f;
         },
         {{{0, 0.5f, 0}, zero, 1}, {{0, -0.5f, 0}, zero, 1}, {{1, 0, 0}, {123.75f, 0, 0}, 0}, {{-1, 0, 0}, {-123.75f, 0, 0}, 0}}},
        {"on its right side, up 0.2, for more than 4 s: held down as an upright car is, and rolled back onto its wheels",
         [](auto&, auto& v, auto& s) {
             for (float& contact : v.wheelContact)
                 contact = 0.0f;
             v.upAxis = {0.98f, 0.2f, 0.0f};
             // With up y at 0.2 the hold-down and the +30 force appear again, even though no wheel
             // touches.
             s.overturnTime = 4.0f;
         },
         {{{0, 0.5f, 0}, zero, 1},
          {{0, -0.5f, 0}, zero, 1},
          {zero, {0, -1800, 0}, 0},
          {zero, {0, 30, 0}, 0},
          {{1, 0, 0}, {0.98f * 123.75f, 0.2f * 123.75f, 0}, 0},
          {{-1, 0, 0}, {-0.98f * 123.75f, -0.2f * 123.75f, 0}, 0}}},
        {"rolling backwards with throttle: the reverse yaw couple, no yaw correction",
         [](auto&, auto& v, auto&) {
             v.linearVelocity = {0.0f, 0.0f, -2.0f};
             // ±5 is yaw damping 10 · 0.5; the drive term at 2 m/s is (400 - 4) / 400 = 0.99, and
             // the downforce -60 is -30 · 2 · 4 / 4.
             v.angularVelocity = {0.0f, 0.5f, 0.0f};
         },
         {{{0, 0.5f, 0}, zero, 1},
          {{0, -0.5f, 0}, zero, 1},
          {{0, 0, 0.5f}, {-25.0f, 0, 0}, 1},
          {{0, 0, -0.5f}, {25.0f, 0, 0}, 1},
          {zero, {0, -1000, 0}, 0},
          {{0, 0, 0.5f}, {-5.0f, 0, 0}, 1},
          {{0, 0, -0.5f}, {5.0f, 0, 0}, 1},
          {{-0.75f, 0.7f, 1.56f}, zero, 1},
          {{0.75f, 0.7f, 1.56f}, zero, 1},
          {{-0.75f, 0.7f, -1.56f}, zero, 1},
          {{0.75f, 0.7f, -1.56f}, zero, 1},
          {{0, 0.7f, -0.01f}, {0, 0, 0.99f * kGrip4 * 1920.0f}, 1},
          {zero, {0, -60, 0}, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a fresh vehicle and body; assigning CarBody() also clears
        // vehicleRecord and the throttle, so both are put back.
        vehicle = HandlingVehicle();
        *car = CarBody();
        car->vehicleRecord = &vehicle;
        car->control.accelerate = 1.0f;
        // Reset empties the map, so GetCarState(0) makes a zeroed state for the only car, at
        // position 0, which the setup may preset.
        system.Reset();
        c.setup(*car, vehicle, system.GetCarState(0));
        const std::vector<Force> posted = Tick();
        EXPECT_TRUE(Same(posted, c.expected)) << "posted:\n" << Describe(posted) << "expected:\n" << Describe(c.expected);
    }
}

TEST_F(CarHandlingTest, StuckCarHopsOncePerSecondOfBeingStuck)
{
    vehicle.linearVelocity = {};
    vehicle.wheelContact[3] = 0.0f;
    int hops = 0;
    // Each tick adds 0.125 s, so the time passes 1 s at ticks 9, 18 and 27 (1.125 s each time);
    // exactly three hops means it restarts from zero after each one.
    for (int t = 1; t <= 27; ++t) {
        for (const Force& f : Tick())
            if (f.force.y == 20000.0f) {
                ++hops;
                EXPECT_EQ(t % 9, 0) << "after more than 1 s stuck, at tick " << t;
                EXPECT_EQ(f.frame, 1);
                EXPECT_TRUE(Near(f.point, {}));
            }
    }
    EXPECT_EQ(hops, 3);
    vehicle.linearVelocity = {0.0f, 0.0f, 1.0f};
    Tick();
    EXPECT_EQ(system.GetCarState(0).stuckTime, 0.0f) << "moving resets the time";
    car->control.accelerate = 0.0f;
    vehicle.linearVelocity = {};
    // Preset to a nonzero value so the check shows the time is kept, not just left at zero.
    system.GetCarState(0).stuckTime = 0.5f;
    Tick();
    EXPECT_EQ(system.GetCarState(0).stuckTime, 0.5f) << "without a pedal the time is kept";
}

TEST_F(CarHandlingTest, ViolentImpactDropsGripWhichRecoversAtFiveAndAHalfPerSecond)
{
    // Accelerations above 100 on either vector drop grip to 0.3, while 100 itself does not.
    // Recovery closes 5.5 · 0.125 = 0.6875 of the gap to 1 per tick: 0.3 + 0.7 · 0.6875 = 0.78125.
    const struct {
        float3 linear, angular;
        float grip;
    } ticks[] = {
        {{0, 0, 101}, {}, 0.3f},
        {{}, {}, 0.3f + 0.7f * 0.6875f},
        {{}, {101, 0, 0}, 0.3f},
        {{}, {0, 100, 0}, 0.78125f},
    };
    for (const auto& t : ticks) {
        vehicle.linearAcceleration = t.linear;
        vehicle.angularAcceleration = t.angular;
        Tick();
        EXPECT_FLOAT_EQ(vehicle.gripFactor, t.grip);
    }
}

TEST_F(CarHandlingTest, SteeringAngleFollowsInputOnlyWithContactAndOnlyDecaysWithout)
{
    // 0.2 lies below 0.25, so the held 0.7 goes straight to 0.
    car->control.steering = 0.2f;
    vehicle.steerAngle = 0.7f;
    Tick();
    EXPECT_EQ(vehicle.steerAngle, 0.0f);
    car->control.steering = -1.0f;
    Tick();
    EXPECT_EQ(vehicle.steerAngle, 1.0f) << "clamped";

    // One wheel just grounded: average contact 0.0075, too little to steer.
    for (float& contact : vehicle.wheelContact)
        contact = 0.0f;
    vehicle.wheelContact[0] = 0.03f;
    vehicle.steerAngle = 1.5f;
    vehicle.airSteerDecay = 0.01f;
    Tick();
    EXPECT_FLOAT_EQ(vehicle.steerAngle, 1.2f) << "decays by 0.01 · 20 and is not clamped";
}

TEST_F(CarHandlingTest, WallSteeringHelpFadesAtTheFixedTick)
{
    // The fade steps 1/60 per tick whatever kTick is: 0.02 - 1/60 ≈ 0.0033, and the next step
    // stops at 0 instead of going negative.
    car->wallSteerTime = 0.02f;
    Tick();
    EXPECT_FLOAT_EQ(car->wallSteerTime, 0.02f - 1.0f / 60.0f);
    Tick();
    EXPECT_EQ(car->wallSteerTime, 0.0f);
}

TEST(CarSurfaceRows, OilAndWaterHoldTheirRowForTheCleaningTimeOthersForATenth)
{
    const struct {
        int32_t kind;
        float age;   // s since the wheel last met the surface
        int row;
        const char* why;
    } cases[] = {
        {0, 5.0f, 0, "tarmac always"},
        {1, 0.05f, 1, "dirt just left"},
        {1, 0.15f, 0, "dirt after 0.1 s is tarmac"},
        {4, 0.05f, 4, "ice"},
        {6, 0.05f, 6, "loose sand"},
        {5, 0.9f, 5, "oil within the cleaning time"},
        {5, 1.1f, 0, "oil cleaned"},
        {9, 0.9f, 8, "water reads the last row"},
        {9, 1.1f, 0, "water dried"},
        {8, 0.05f, 7, "pit"},
        {8, 0.15f, 0, "pit left"},
        {7, 0.0f, -1, "wall has no row"},
        {10, 0.0f, -1, "sakura"},
        {11, 0.0f, -1, "rumble strip"},
        {12, 0.0f, -1, "unknown kind"},
        {-1, 0.0f, -1, "negative kind"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SurfaceRowOf(c.kind, 20.0f - c.age, 20.0f, 1.0f), c.row) << c.why;
}

TEST_F(CarHandlingTest, OilUnderTwoWheelsBlendsItsRowAndBrakesByTheMaterials)
{
    // The second oil entry at 99 is never read, because the expected braking uses 40, so the first
    // material with a name wins.
    for (const auto& [name, braking] : {std::pair{"collision_tarmac", 2.0f}, {"collision_oil", 40.0f}, {"collision_oil", 99.0f}})
        AddTestMaterial(materials, name, braking);
    materials.Init();
    for (int i : {0, 1, 2, 3}) {
        // Front wheels on oil, rear wheels on tarmac; wheelValues 9.5 against game time 10 is an
        // age of 0.5 s, inside the cleaning time.
        car->wheelSurfaceStates[i] = i < 2 ? 5 : 0;
        car->wheelValues[i] = 9.5f;
    }
    // Traction and drive average 0.75; braking 0.25 · (40 + 40 + 2 + 2) = 21 against 10 m/s.
    const std::vector<Force> posted = Tick();
    ASSERT_EQ(posted.size(), 13u);
    // 0.75 traction times 0.75 drive on the grip figure, less the oil braking 21 · 10 = 210.
    EXPECT_NEAR(posted[11].force.z, 0.75f * 0.75f * kGrip4 * 1920.0f - 210.0f, 0.01f);
    EXPECT_EQ(vehicle.traction, 0.75f) << "limited to the average target";

    // 8.5 is 1.5 s ago, past the cleaning time, so all four wheels read tarmac: 0.25 · (2 + 2 + 2
    // + 2) = 2 against 10 m/s gives 20.
    car->wheelValues[0] = car->wheelValues[1] = 8.5f;
    EXPECT_NEAR(Tick()[11].force.z, 0.75f * kGrip4 * 1920.0f - 20.0f, 0.01f) << "after the cleaning time: tarmac";
}

TEST(CarSurfaceMaterials, KindsFindTheirMaterialByNameAndFallBackToTheFirst)
{
    cZNTPhysxMaterials materials;
    EXPECT_EQ(materials.BrakingForceOf(0), 0.0f) << "nothing to read";
    for (const auto& [name, braking] : {std::pair{"collision_dirt", 3.0f}, {"collision_ice", 7.0f}, {"Collision_Oil", 9.0f}})
        AddTestMaterial(materials, name, braking);
    materials.Init();
    EXPECT_EQ(materials.BrakingForceOf(4), 7.0f);
    // Collision_Oil differs from the oil kind's name only in case, so kind 5 falls back to the
    // first added entry, dirt at 3, as kind 40 does.
    EXPECT_EQ(materials.BrakingForceOf(5), 3.0f) << "names compare with their case";
    EXPECT_EQ(materials.BrakingForceOf(40), 3.0f) << "an unknown kind reads kind 0's entry";
}

TEST_F(CarHandlingTest, DriveFallsToZeroAtTheClassTopSpeedAndCarriesTheClassFactorTwice)
{
    const struct {
        int32_t carClass;
        float speed;
        float bodyZ;
        const char* why;
    } cases[] = {
        {0, 0.0f, kGrip4 * 1920.0f, "standing start"},
        {1, 0.0f, 0.81f * kGrip4 * 1920.0f, "class 1: 0.9 twice"},
        {3, 0.0f, 0.49f * kGrip4 * 1920.0f, "class 3: 0.7 twice"},
        {0, 20.0f, 0.0f, "at the top speed"},
        {0, 24.0f, 0.0f, "above it, never negative"},
        {3, 17.0f, 0.0f, "above class 3's top speed, sqrt(0.7 · 400)"},
    };
    // Class factors are 0.9 for class 1 and 0.7 for class 3, each applied twice (0.81 and 0.49);
    // class 3's top speed is sqrt(0.7 · 400) ≈ 16.7 m/s, so 17 is already past it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        vehicle.carClass = c.carClass;
        vehicle.linearVelocity = {0.0f, 0.0f, c.speed};
        vehicle.angularVelocity = {};
        // Vehicle fields carry over between cases, so the spin and the grip the last tick may have
        // changed are set again.
        vehicle.steerGrip = vehicle.gripFactor = 1.0f;
        const std::vector<Force> posted = Tick();
        ASSERT_GE(posted.size(), 2u);
        // The drive force comes just before the downforce, the last of the list.
        EXPECT_NEAR(posted[posted.size() - 2].force.z, c.bodyZ, 0.01f);
    }
}

TEST_F(CarHandlingTest, StationaryBrakeGivesNoForceUntilReverseEngagesAfterHalfASecond)
{
    car->control.accelerate = 0.0f;
    car->control.brake = 1.0f;
    vehicle.linearVelocity = {};
    // Four ticks make the hold exactly 0.5 s, and reverse shows from the fifth tick on the drive
    // entry, index 9 of 11.
    for (int t = 1; t <= 6; ++t) {
        const std::vector<Force> posted = Tick();
        ASSERT_EQ(posted.size(), 11u) << "no yaw correction while still";
        const float expected = t <= 4 ? 0.0f : -250.0f * 2.4f * kGrip4;
        EXPECT_NEAR(posted[9].force.z, expected, 0.01f) << "tick " << t;
        EXPECT_EQ(vehicle.reverseEngaged, t > 4);
    }
    car->control.brake = 0.0f;
    vehicle.linearVelocity = {0.0f, 0.0f, 1.0f};
    Tick();
    EXPECT_FALSE(vehicle.reverseEngaged) << "rolling forwards without throttle disengages";
    EXPECT_EQ(system.GetCarState(0).reverseHoldTime, 0.0f);
}

TEST_F(CarHandlingTest, BrakeOpposesForwardMotion)
{
    car->control.accelerate = 0.0f;
    car->control.brake = 0.5f;
    vehicle.rollingResistance = 10.0f;
    // b = 0.8 · 0.5 · 1 · g · 1 · atan(-50) · 3000; rolling (10 + 20) · g · 0.5 · 40.
    const float expected = 0.8f * 0.5f * kGrip4 * std::atan(-50.0f) * 3000.0f - 30.0f * kGrip4 * 0.5f * 40.0f;
    const std::vector<Force> posted = Tick();
    // 13 entries as in the baseline; index 11, the drive force, is negative here, as brake and
    // rolling resistance act with no throttle.
    ASSERT_EQ(posted.size(), 13u);
    EXPECT_NEAR(posted[11].force.z, expected, 0.05f);
}

TEST(CarNitro, BoostStartsAboveTheThresholdRearmsAfterHalfASecondAndLocksWhenEmpty)
{
    const cZNTCarGlobalParameters globals;   // capacity 100, threshold 25, delay 2 s, pit factor 16
    VehicleComponentData vehicle;
    vehicle.nitroUseRate = 40.0f;     // 5 a tick
    vehicle.nitroReloadRate = 8.0f;   // 1 a tick, 16 in the pit
    CarBody car;
    // 24 is one below the threshold of 25, so the first tick only refills by 1.
    car.nitroAmount = 24.0f;
    const struct {
        float boost;
        bool inPit;
        bool boosting;
        float amount;
        bool exhausted;
        const char* why;
    } steps[] = {
        {1, false, false, 25.0f, false, "below the threshold: no boost, refilling"},
        {1, false, true, 20.0f, false, "at the threshold a boost starts"},
        {1, false, true, 15.0f, false, "a running boost continues below the threshold"},
        {0, false, false, 15.0f, false, "released: no refill while the delay runs"},
        {1, false, false, 15.0f, false, "below the threshold again"},
        {0, false, false, 15.0f, false, "released"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        car.control.boost = step.boost;
        car.inPit = step.inPit;
        // UpdateNitro returns whether the boost runs this tick and updates the car's nitro amount
        // and lock.
        EXPECT_EQ(UpdateNitro(car, vehicle, globals, kTick), step.boosting);
        EXPECT_FLOAT_EQ(car.nitroAmount, step.amount);
        EXPECT_EQ(car.nitroExhausted, step.exhausted);
    }

    car = CarBody();
    car.nitroAmount = 60.0f;
    const auto press = [&](float boost, bool inPit) {
        car.control.boost = boost;
        car.inPit = inPit;
        return UpdateNitro(car, vehicle, globals, kTick);
    };
    // 60 falls to 55 and the boost is released at 0.125 s; presses at 0.25 and 0.375 s are refused
    // and leave the amount alone, and at 0.5 s the boost restarts, leaving 50.
    EXPECT_TRUE(press(1, false));
    EXPECT_FALSE(press(0, false));
    EXPECT_FALSE(press(1, false)) << "0.25 s after the start";
    EXPECT_FALSE(press(1, false)) << "0.375 s";
    EXPECT_TRUE(press(1, false)) << "0.5 s after the previous start";
    EXPECT_FLOAT_EQ(car.nitroAmount, 50.0f);
    // Ten more ticks at 5 each take 50 to exactly 0.
    for (int t = 0; t < 10; ++t)
        EXPECT_TRUE(press(1, false));
    EXPECT_FLOAT_EQ(car.nitroAmount, 0.0f);
    EXPECT_FALSE(press(1, false)) << "empty";
    EXPECT_TRUE(car.nitroExhausted);
    // In the pit each tick adds 16: 0 → 16 → 32 while the lock holds.
    EXPECT_FALSE(press(1, true));
    EXPECT_FALSE(press(1, true)) << "locked while held, though refilled in the pit despite the delay";
    EXPECT_FLOAT_EQ(car.nitroAmount, 32.0f);
    EXPECT_FALSE(press(0, true)) << "released: the lock goes";
    EXPECT_FALSE(car.nitroExhausted);
    EXPECT_TRUE(press(1, true));
    EXPECT_FLOAT_EQ(car.nitroAmount, 43.0f);
    car.nitroAmount = 95.0f;
    // 95 plus a pit tick of 16 would pass 100, so the amount stops at the capacity.
    EXPECT_FALSE(press(0, true));
    EXPECT_FLOAT_EQ(car.nitroAmount, 100.0f) << "never above the capacity";
}

TEST_F(CarHandlingTest, BoostingDrivesHarderTowardsAHigherTopSpeed)
{
    car->control.boost = 1.0f;
    // 50 is above the threshold of 25, so the boost engages on the first tick.
    car->nitroAmount = 50.0f;
    // m = 1.5, T = (1.5 · 400 - 100) / 400; d carries the drive multiplier 1.5.
    const std::vector<Force> posted = Tick();
    EXPECT_TRUE(car->boostEngaged);
    EXPECT_NEAR(posted[11].force.z, 1.5f * 1.25f * kGrip4 * 1920.0f, 0.05f);
}

TEST_F(CarHandlingTest, NoCarEverPostsMoreThan22ForcesInATick)
{
    // Every combination of wheel contact, wall wheels, attitude, direction of motion and
    // pedals, over a few ticks so that the stuck and overturn timers fire.
    size_t most = 0;
    // Walls step by 5 through the 4-bit masks 0, 5, 10 and 15: no wheels, wheels 0 and 2, wheels 1
    // and 3, and all four.
    for (int wheels = 0; wheels < 16; ++wheels)
        for (int walls = 0; walls < 16; walls += 5)
            for (float up : {1.0f, 0.2f, -0.5f, -1.0f})
                for (float speed : {-3.0f, -0.5f, 0.0f, 5.0f})
                    for (int pedals = 0; pedals < 4; ++pedals) {
                        vehicle = HandlingVehicle();
                        *car = CarBody();
                        car->vehicleRecord = &vehicle;
                        car->control.accelerate = pedals & 1;
                        car->control.brake = (pedals & 2) ? 1.0f : 0.0f;
                        car->control.steering = 0.8f;
                        // An overturn time of 5 s is already past 4, and a stuck time of 0.99 s
                        // passes 1 on the first tick, so the righting couple and the hop can both
                        // fire.
                        system.GetCarState(0) = {5.0f, 0.99f, 0.0f};
                        for (int i = 0; i < 4; ++i) {
                            vehicle.wheelContact[i] = (wheels >> i) & 1 ? 0.1f : 0.0f;
                            vehicle.wheelSurface[i] = (walls >> i) & 1 ? kWall : kTarmac;
                        }
                        vehicle.upAxis = {0.0f, up, 0.0f};
                        vehicle.linearVelocity = {0.0f, 0.0f, speed};
                        for (int t = 0; t < 3; ++t)
                            most = std::max(most, Tick().size());
                    }
    EXPECT_LE(most, size_t(CarHandlerComponentSystem::kMaxForcesPerCar));
    EXPECT_GE(most, 20u) << "the sweep reaches the busiest ticks";
}

TEST_F(CarHandlingTest, StatesFollowTheCarListAndResetEmptiesThem)
{
    // Created after the fixture's car, and the test expects it at list position 1, so its state is
    // index 1.
    auto second = EntityDatabase::Get().CreateBody<CarBody>(kCarId + 1);
    VehicleComponentData secondVehicle = HandlingVehicle();
    second->vehicleRecord = &secondVehicle;
    for (float& contact : secondVehicle.wheelContact)
        contact = 0.0f;
    secondVehicle.upAxis = {0.0f, -1.0f, 0.0f};
    system.Update();
    DropCarForceMessages();
    EXPECT_EQ(system.GetCarState(0).overturnTime, 0.0f);
    // Upside down with no contact, its overturn time gains one tick of 0.125 s, while the upright
    // first car stays at 0.
    EXPECT_EQ(system.GetCarState(1).overturnTime, kTick);
    system.Reset();
    EXPECT_EQ(system.GetCarState(1).overturnTime, 0.0f);
    EXPECT_EQ(system.GetCarState(500).stuckTime, 0.0f) << "made on demand";
}

TEST_F(CarHandlingTest, NoCarsNoWork)
{
    // Removes the fixture's car too, so Update finds no bodies and posts nothing.
    EntityDatabase::Get().Clear();
    EXPECT_TRUE(Tick().empty());
}

}  // namespace
