/*
 * Drives the core's contact and trigger reports and checks the messages they post: health, rumble,
 * barrel state, explosion damage and hot-spot scores. The reports are called directly with
 * hand-made pairs and shapes, or run through short simulated drives. The fixture builds one scene
 * through the factory and drains the global queues before and after each test, so a test sees only
 * its own messages. The derived fixture adds entity-database bodies for the cars, tyre and cone.
 * With these, the reports can also change spin, wall-steer time, fade timers, sparks and player
 * stats.
 */
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/builders/physx_actor_factory.h"
#include "game/physics/core/physx_barrel_burst.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/states/race_messages.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ids handed to the builders; the ground and wall meshes get generated ids instead, the wall's
// kept in m_wall.
constexpr PhysXNameId kCar = 100, kOtherCar = 200, kTyre = 300, kCone = 400, kWater = 500, kOil = 600, kExploding = 700;
// w = 1.8, l = 4.2, so every car capsule term stays positive: k = 0.68, rear 1.11, roof 2.0.
const float kBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

// Flattens a message to one comparable line, with unused fields printed as 0: Text("water", 500,
// 0) gives water 500 0 0 0.
std::string Text(const char* kind, uint32_t a, double b, double c = 0.0, double d = 0.0)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %u %g %g %g", kind, a, b, c, d);
    return text;
}

// Every message the reports post, drained in posting order.
std::vector<std::string> TakePosted()
{
    // Lines are grouped by queue in the order below, not interleaved by time, so within one drain
    // health lines always precede rumble lines, and rumble precedes barrel states.
    std::vector<std::string> posted;
    for (auto& m : GetHealthChangeMessageQueue())
        posted.push_back(Text("health", m->entityId, m->kind, m->amount));
    for (auto& m : GetRumbleMessageQueue())
        posted.push_back(Text("rumble", m->carId, m->duration, m->low, m->high));
    for (auto& m : GetWaterBarrelChangeMessageQueue())
        posted.push_back(Text("water", m->id, m->state));
    for (auto& m : GetOilBarrelChangeMessageQueue())
        posted.push_back(Text("oil", m->id, m->state));
    for (auto& m : GetExplodingBarrelChangeMessageQueue())
        posted.push_back(Text("exploding", m->id, m->state));
    for (auto& m : GetCarExplosionDamageMessageQueue())
        posted.push_back(Text("damage", m->carId, m->barrelId));
    for (auto& m : GetHotSpotMessageQueue())
        posted.push_back(Text("hotspot", m->carId, 0));
    // Reading leaves the queues full; clearing them is what makes the next drain start empty.
    GetHealthChangeMessageQueue().clear();
    GetRumbleMessageQueue().clear();
    GetWaterBarrelChangeMessageQueue().clear();
    GetOilBarrelChangeMessageQueue().clear();
    GetExplodingBarrelChangeMessageQueue().clear();
    GetCarExplosionDamageMessageQueue().clear();
    GetHotSpotMessageQueue().clear();
    return posted;
}

class ReportsTest : public ::testing::Test {
protected:
    ReportsTest()
    {
        cPRGame::SetTickTime(1.0f / 60.0f);
        // The barrel builder reads these global settings, so they are set before building. A
        // threshold of 100 makes the barrel burst at a reported force of 50, and the nonzero delta
        // gives it an exclude shape.
        GetExplodingBarrelSettings() = ExplodingBarrelSettings();
        GetExplodingBarrelSettings().triggerForceThreshold = 100.0f;
        GetExplodingBarrelSettings().negativeSphereRadiusDelta = -1.0f;
        const std::vector<uint8_t> ground = CookFlatSquare(50.0f);
        factory.CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, kNoPhysXName);
        // One friction record is added under two names, collision_wall and car_body.
        PhysXMaterialRecord wallMaterial;
        wallMaterial.name = StringHash("collision_wall");
        wallMaterial.dynamicFriction = wallMaterial.staticFriction = 0.5f;
        wallMaterial.restitutionCombineMode = NX_CM_MIN;
        core.AddMaterial(wallMaterial);
        wallMaterial.name = StringHash("car_body");
        core.AddMaterial(wallMaterial);
        // Renamed back so the wall mesh below is built with the wall material.
        wallMaterial.name = StringHash("collision_wall");
        // A 20 m wide, 3 m high quad standing across z = 8, made of two triangles.
        const std::vector<uint8_t> wall = CookTriangleMesh({{-10, 0, 8}, {10, 0, 8}, {10, 3, 8}, {-10, 3, 8}}, {0, 2, 1, 0, 3, 2});
        m_wall = factory.CreateCollisionMeshActor(wall.data(), wall.size(), StringHash("CollisionGroup_Wall"),
                                                  wallMaterial.name);
        // Cars at x 0 and 20; props in a column at x -20, spaced 10 m apart along z.
        factory.CreateCarActor({kCar, 101, 102, 103, 104}, At(0, 0.5f, 0), vehicle, kBox);
        factory.CreateCarActor({kOtherCar, 201, 202, 203, 204}, At(20, 0.5f, 0), vehicle, kBox);
        factory.CreateTyreActor(kTyre, At(-20, 0, 0));
        factory.CreateTrafficConeActor(kCone, At(-20, 0, 10));
        factory.CreateWaterBarrelActor(kWater, At(-20, 0, 20));
        factory.CreateOilBarrelActor(kOil, At(-20, 0, 30));
        factory.CreateExplodingBarrelActor(kExploding, At(-20, 0, 40));
        factory.CreateHotSpotActor();
        // Drains whatever the builds posted.
        TakePosted();
    }
    // The wheel-material queue is global too but TakePosted does not read it, so it is cleared
    // here.
    ~ReportsTest() override
    {
        TakePosted();
        GetWheelMaterialChangeMessageQueue().clear();
    }

    NxActor* Actor(PhysXNameId id) { return core.FindActor(id); }
    // Calls the registered contact report directly, without stepping. The normal force (0, 0.6,
    // 0.8) × force has a length of exactly force, and deleted flags the second actor.
    void Contact(PhysXNameId a, PhysXNameId b, NxU32 events, float force, bool deleted = false)
    {
        NxContactPair pair;
        pair.actors[0] = Actor(a);
        pair.actors[1] = Actor(b);
        pair.sumNormalForce = {0.0f, force * 0.6f, force * 0.8f};
        pair.isDeletedActor[1] = deleted;
        core.GetScene()->getUserContactReport()->onContactNotify(pair, events);
    }
    void Trigger(NxShape* trigger, NxShape* other, NxU32 status)
    {
        core.GetScene()->getUserTriggerReport()->onTrigger(*trigger, *other, NxTriggerFlag(status));
    }
    NxShape* Shape(PhysXNameId actor, const char* name) { return core.FindActorShape(actor, StringHash(name)); }
    NxShape* CarCapsule() { return Shape(kCar, "Car_0_capsule_shape0"); }
    // The velocity is set again every tick so the car holds its speed; the blocking fetch finishes
    // each step before the next tick.
    void Drive(int ticks, NxVec3 velocity)
    {
        for (int t = 0; t < ticks; ++t) {
            Actor(kCar)->setLinearVelocity(velocity);
            core.UpdateCarPhysics(kCar, vehicle);
            core.ApplyCarForces(PhysXCore::kStepLength, 0.0f);
            core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    PhysXCore core;
    PhysXActorFactory factory{core};
    VehicleComponentData vehicle = TestVehicle(0.75f, 0.3f, 40.0f, false);
    PhysXNameId m_wall = kNoPhysXName;
};

// kStart marks a first touch, kTouch alone a continuing one.
constexpr NxU32 kStart = NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH;
constexpr NxU32 kTouch = NX_NOTIFY_ON_TOUCH;

// Car-to-car and wall contacts post health only on a start of touch, while a tyre knock posts it
// (kind 2, amount 0) on a plain touch. The water barrel bursts at 200, not 199, and the exploding
// barrel at half of 100.
TEST_F(ReportsTest, ContactsBecomeHealthRumbleAndBursts)
{
    const struct {
        PhysXNameId a, b;
        NxU32 events;
        float force;
        std::vector<std::string> posted;
        const char* why;
    } cases[] = {
        {kCar, kOtherCar, kStart, 500.0f,
         {Text("health", kCar, 3, 500), Text("health", kOtherCar, 3, 500), Text("rumble", kOtherCar, 0.125, 1, 0)},
         "cars meet"},
        {kCar, kOtherCar, kTouch, 500.0f, {}, "cars keep scraping"},
        {0, kCar, kStart, 250.0f, {Text("health", kCar, 1, 250), Text("rumble", kCar, 0.125, 1, 0)}, "car hits the wall"},
        {kCar, 0, kTouch, 250.0f, {}, "car scrapes the wall"},
        {kTyre, kCar, kTouch, 30.0f, {Text("health", kCar, 2, 0), Text("rumble", kCar, 0.125, 0, 0.3)}, "car knocks a tyre"},
        {kCar, kCone, kTouch, 30.0f, {Text("rumble", kCar, 0.125, 0, 0.2)}, "car knocks a cone"},
        {kCar, kWater, kTouch, 199.0f, {Text("rumble", kCar, 0.125, 0, 0.4)}, "just below the water barrel's threshold"},
        {kExploding, kCar, kTouch, 49.0f, {Text("rumble", kCar, 0.125, 0, 0.4)}, "below half the exploding threshold"},
        {kExploding, kCar, kTouch, 50.0f, {Text("rumble", kCar, 0.125, 0, 0.4), Text("exploding", kExploding, 0)},
         "an exploding barrel bursts at half its threshold"},
        {kTyre, kOil, kTouch, 200.0f, {Text("oil", kOil, 0)}, "a tyre bursts an oil barrel"},
        {kCar, kOtherCar, kStart, 500.0f, {}, "a deleted actor ends the call"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A 0 in the table stands for the wall, whose id is only known at run time.
        const PhysXNameId a = c.a ? c.a : m_wall;
        const PhysXNameId b = c.b ? c.b : m_wall;
        // Only the last row flags its second actor as deleted.
        Contact(a, b, c.events, c.force, &c == &cases[std::size(cases) - 1]);
        EXPECT_EQ(TakePosted(), c.posted);
    }
}

// A burst stops the touching car's spin and zeroes its damping. It also freezes the barrel, turns
// off its capsule's collision and makes its spill sphere a colliding enter and leave trigger.
TEST_F(ReportsTest, WaterBarrelBurstSpillsAndStopsTheCarsSpin)
{
    Actor(kCar)->setAngularVelocity({0.0f, 2.0f, 0.0f});
    Contact(kWater, kCar, kTouch, 200.0f);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{Text("rumble", kCar, 0.125, 0, 0.4), Text("water", kWater, 0)}));
    EXPECT_EQ(Actor(kCar)->getAngularVelocity(), NxVec3());
    EXPECT_EQ(Actor(kCar)->getAngularDamping(), 0.0f);
    EXPECT_TRUE(Actor(kWater)->readBodyFlag(NX_BF_FROZEN));
    EXPECT_TRUE(Shape(kWater, "WaterBarrel_0_capsule_shape")->getFlag(NX_SF_DISABLE_COLLISION));
    NxShape* spill = Shape(kWater, "WaterBarrel_0_sphere_shape");
    EXPECT_FALSE(spill->getFlag(NX_SF_DISABLE_COLLISION));
    EXPECT_TRUE(spill->getFlag(NX_TRIGGER_ON_ENTER) && spill->getFlag(NX_TRIGGER_ON_LEAVE));
}

// A spill posts the car's id with state 1 on enter and 2 on leave, and nothing on stay; an
// explosion posts damage on every stay report.
TEST_F(ReportsTest, TriggersReportSpillsHotSpotAndExplosions)
{
    NxShape* waterSpill = Shape(kWater, "WaterBarrel_0_sphere_shape");
    NxShape* oilSpill = Shape(kOil, "OilBarrel_0_sphere_shape");
    NxShape* hotSpot = Shape(PhysXActorFactory::kHotSpotActor, "HOT_SPOT_sphere_shape");
    NxShape* explosion = core.FindActorShape(kExploding, kExploding);
    NxShape* wheel = core.FindActorShape(kCar, 101);
    NxShape* tyre = Shape(kTyre, "Tyre_0_capsule_shape0");
    NxShape* waterBarrel = Shape(kWater, "WaterBarrel_0_capsule_shape");
    const struct {
        NxShape* trigger;
        NxShape* other;
        NxU32 status;
        std::vector<std::string> posted;
        const char* why;
    } cases[] = {
        {waterSpill, CarCapsule(), NX_TRIGGER_ON_ENTER, {Text("water", kCar, 1)}, "car enters a water spill"},
        {waterSpill, CarCapsule(), NX_TRIGGER_ON_STAY, {}, "car stays in it"},
        {waterSpill, CarCapsule(), NX_TRIGGER_ON_LEAVE, {Text("water", kCar, 2)}, "car leaves it"},
        {oilSpill, CarCapsule(), NX_TRIGGER_ON_ENTER, {Text("oil", kCar, 1)}, "car enters an oil spill"},
        {hotSpot, CarCapsule(), NX_TRIGGER_ON_ENTER, {Text("hotspot", kCar, 0)}, "a car capsule scores the hot spot"},
        {hotSpot, wheel, NX_TRIGGER_ON_ENTER, {}, "a wheel does not"},
        {explosion, CarCapsule(), NX_TRIGGER_ON_STAY, {Text("damage", kCar, kExploding)}, "a car inside an explosion"},
        {explosion, CarCapsule(), NX_TRIGGER_ON_STAY, {Text("damage", kCar, kExploding)}, "on every report"},
        {explosion, tyre, NX_TRIGGER_ON_ENTER, {Text("exploding", kTyre, 1)}, "a tyre caught in an explosion"},
        {hotSpot, waterBarrel, NX_TRIGGER_ON_ENTER, {Text("water", kWater, 0)}, "a water barrel reaching a trigger bursts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(c.trigger, nullptr);
        ASSERT_NE(c.other, nullptr);
        Trigger(c.trigger, c.other, c.status);
        EXPECT_EQ(TakePosted(), c.posted);
    }
}

// Bursts the barrel directly, then drives the car from z = 12 along +z through the spill around z
// = 20. Exactly one enter and one leave must come from the simulated trigger.
TEST_F(ReportsTest, CarDrivingThroughASpillEntersAndLeavesOnce)
{
    BurstWaterBarrel(*Actor(kWater), kWater);
    TakePosted();
    Actor(kCar)->setGlobalPosition({-20.0f, 0.5f, 12.0f});
    Drive(90, {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{Text("water", kCar, 1), Text("water", kCar, 2)}));
}

TEST_F(ReportsTest, HotSpotMovedOnByTheGameScoresTheCarAtEachNewPlace)
{
    // A lane clear of the wall and the other car; each spot lies 15 m ahead of the car when the
    // game moves it there, and the car drives 25 m through it.
    Actor(kCar)->setGlobalPosition({13.0f, 0.5f, -30.0f});
    for (const float spotZ : {-15.0f, 10.0f, 35.0f}) {
        // Moves the spot by message before each pass, not by setting the actor's pose.
        PostMessage(GetHotSpotPositionMessageQueue(),
                    std::make_shared<HotSpotPositionMessage>(PhysXActorFactory::kHotSpotActor, 13.0f, 0.0f, spotZ));
        Drive(60, {0.0f, 0.0f, 25.0f});
        EXPECT_EQ(TakePosted(), (std::vector<std::string>{Text("hotspot", kCar, 0)})) << "the spot at z = " << spotZ;
    }
}

TEST_F(ReportsTest, CarPushedIntoAWallLosesHealthOnce)
{
    const uint16_t car = core.RegisterCollisionGroup(StringHash("CarBodyCollisionGroup"));
    const uint16_t wall = core.RegisterCollisionGroup(StringHash("CollisionGroup_Wall"));
    // Turns on start, touch and force reports for the car-body and wall group pair, so the
    // simulated contacts reach the report.
    core.GetScene()->setActorGroupPairFlags(car, wall, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES);
    Actor(kCar)->setGlobalPosition({0.0f, 0.5f, 3.0f});
    Actor(kCar)->setLinearVelocity({0.0f, 0.0f, 3.0f});
    const float3 push{0.0f, 0.0f, 1500.0f};
    float nearest = 0.0f;
    for (int t = 0; t < 90; ++t) {
        // The wall face lies at z = 8 and the car's half length is 2.1, so a centre past 5.5 puts
        // the car's front within 0.4 m of it.
        nearest = std::max(nearest, Actor(kCar)->getGlobalPosition().z);
        PostCarForce(kCar, nullptr, &push, 1);
        core.UpdateCarPhysics(kCar, vehicle);
        core.ApplyCarForces(PhysXCore::kStepLength, 0.0f);
        core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    EXPECT_GT(nearest, 5.5f) << "the car reached the wall";
    int wallHits = 0;
    for (const std::string& posted : TakePosted())
        wallHits += posted.rfind(Text("health", kCar, 1, 0).substr(0, 12), 0) == 0;
    EXPECT_EQ(wallHits, 1);
}

// The same reports with the cars and props in the entity database.
class EntityReportsTest : public ReportsTest {
protected:
    // Entity singletons are global, so they are cleared before this fixture's bodies are made and
    // again on teardown. Only the cars, tyre and cone get bodies; the barrels and the wall stay
    // physics-only.
    EntityReportsTest()
    {
        ClearEntities();
        for (const PhysXNameId id : {kCar, kOtherCar}) {
            auto car = EntityDatabase::Get().CreateBody<CarBody>(id);
            car->vehicleRecord = id == kCar ? &vehicle : &otherVehicle;
            cars.push_back(car);
        }
        tyre = EntityDatabase::Get().CreateBody<TyreEntityType>(kTyre);
        cone = EntityDatabase::Get().CreateBody<ConeEntityType>(kCone);
    }
    ~EntityReportsTest() override { ClearEntities(); }
    static void ClearEntities()
    {
        EntityDatabase::Get().Clear();
        cZNTEventsWrapper::Get().ClearCounters();
        GameStatsRecorder::Get().Clear();
    }
    // A contact with a stream of points 2 m apart along x.
    void ContactAt(PhysXNameId a, PhysXNameId b, NxU32 events, float force, int points)
    {
        NxContactStreamData stream;
        // One pair with one upward-facing patch, holding one point per contact at x = 0, 2, 4 and
        // so on, each carrying the given force; the stream lives only for this call.
        stream.pairs.push_back({{nullptr, nullptr}, {{{0, 1, 0}, {}}}});
        for (int i = 0; i < points; ++i)
            stream.pairs[0].patches[0].points.push_back({{2.0f * float(i), 0.0f, 0.0f}, 0.0f, force});
        NxContactPair pair;
        pair.actors[0] = Actor(a);
        pair.actors[1] = Actor(b);
        pair.stream = &stream;
        pair.sumNormalForce = {0.0f, force, 0.0f};
        core.GetScene()->getUserContactReport()->onContactNotify(pair, events);
    }
    // Started plus continued sparks of one kind index.
    int Sparks(int kind) const { return cZNTEventsWrapper::Get().sparksStarted[kind] + cZNTEventsWrapper::Get().sparksContinued[kind]; }

    VehicleComponentData otherVehicle = TestVehicle(0.75f, 0.3f, 40.0f, false);
    std::vector<std::shared_ptr<CarBody>> cars;
    std::shared_ptr<TyreEntityType> tyre;
    std::shared_ptr<ConeEntityType> cone;
};

// With no RaceAiComponentData set, each touch zeroes roll and pitch and sets yaw to 1.8 × steer
// input: 0.9 for 0.5, and -1.8 for -1. Health comes once per car, from the start only.
TEST_F(EntityReportsTest, ScrapingCarsLoseHealthOnceButHaveTheirSpinCorrectedOnEveryTouch)
{
    vehicle.steerInput = 0.5f;
    otherVehicle.steerInput = -1.0f;
    ContactAt(kCar, kOtherCar, kStart, 500.0f, 3);
    for (int t = 0; t < 3; ++t) {
        Actor(kCar)->setAngularVelocity({1.0f, 4.0f, 1.0f});
        ContactAt(kCar, kOtherCar, kTouch, 500.0f, 3);
        EXPECT_EQ(Actor(kCar)->getAngularVelocity(), NxVec3(0.0f, 0.9f, 0.0f));
        EXPECT_EQ(Actor(kOtherCar)->getAngularVelocity(), NxVec3(0.0f, -1.8f, 0.0f));
    }
    EXPECT_EQ(GetHealthChangeMessageQueue().size(), 2u);
    EXPECT_EQ(Sparks(0), 3) << "sparks at every contact point of the start only";

    const struct {
        bool ai[2];
        NxVec3 spin[2];
        float damping[2];
        const char* why;
    } cases[] = {
        {{true, true}, {{0, 0.5f, 0}, {0, -1.0f, 0}}, {0.9f, 0.9f}, "two AI cars spin as they steer"},
        {{true, false}, {{0, 4.0f, 0}, {0, -1.8f, 0}}, {1.0f, 0.25f}, "an AI car keeps its yaw only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (int i = 0; i < 2; ++i) {
            // A car counts as AI when its RaceAiComponentData store holds a bound component; an
            // empty store is the non-AI case.
            auto raceAi = std::make_shared<ComponentStore>();
            if (c.ai[i])
                raceAi->Bound().push_back(std::make_shared<Component>());
            cars[i]->Entity().SetComponent(StringHash("RaceAiComponentData"), raceAi);
            Actor(cars[i]->Id())->setAngularVelocity({1.0f, 4.0f, 1.0f});
            Actor(cars[i]->Id())->setAngularDamping(0.25f);
        }
        // Two AI cars get a yaw equal to their steer input and damping of 0.9. With one AI car,
        // that car keeps its own yaw of 4 with damping of 1, while the other follows the 1.8 ×
        // steer rule and keeps its damping of 0.25.
        ContactAt(kCar, kOtherCar, kTouch, 500.0f, 1);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Actor(cars[i]->Id())->getAngularVelocity(), c.spin[i]);
            EXPECT_EQ(Actor(cars[i]->Id())->getAngularDamping(), c.damping[i]);
        }
    }
}

// A wall start sets the wall-steer time to 1 and makes one kind-1 spark per point at any speed. A
// continuing touch refreshes the time but sparks only at 1.5 m/s forward, not at 1.
TEST_F(EntityReportsTest, WallTouchRefreshesSteeringHelpAndSparksOnlyWhenMovingForwards)
{
    ContactAt(m_wall, kCar, kStart, 250.0f, 2);
    EXPECT_EQ(cars[0]->wallSteerTime, 1.0f);
    EXPECT_EQ(Sparks(1), 2) << "start of touch, forward speed 0";
    cars[0]->wallSteerTime = 0.2f;
    vehicle.linearVelocity = {0.0f, 0.0f, 1.0f};
    ContactAt(kCar, m_wall, kTouch, 250.0f, 2);
    EXPECT_EQ(cars[0]->wallSteerTime, 1.0f);
    EXPECT_EQ(Sparks(1), 2) << "1 m/s is not enough";
    vehicle.linearVelocity = {0.0f, 0.0f, 1.5f};
    ContactAt(kCar, m_wall, kTouch, 250.0f, 2);
    EXPECT_EQ(Sparks(1), 4);
}

// Either actor order works. A touch starts a fade timer of 8 and records the prop's actor only
// when no timer is running. Four one-point contacts give four kind-2 sparks.
TEST_F(EntityReportsTest, KnockedTyresAndConesStartTheirTimerOnce)
{
    for (FadingPropEntityBody* prop : {static_cast<FadingPropEntityBody*>(tyre.get()), static_cast<FadingPropEntityBody*>(cone.get())}) {
        SCOPED_TRACE(prop->Id());
        ContactAt(prop->Id(), kCar, kTouch, 30.0f, 1);
        EXPECT_EQ(prop->fadeTimer, 8.0f);
        EXPECT_EQ(prop->actor, prop->Id());
        prop->fadeTimer = 3.0f;
        ContactAt(kCar, prop->Id(), kTouch, 30.0f, 1);
        EXPECT_EQ(prop->fadeTimer, 3.0f) << "a running timer is not restarted";
    }
    EXPECT_EQ(Sparks(2), 4);
}

// Of the contacts tested, only the exploding barrel adds to the player's hit count, and a car
// without a player record changes nothing. Each of the four one-point contacts makes one kind-0
// spark.
TEST_F(EntityReportsTest, BarrelHitsCountOncePerBarrelForPlayers)
{
    PlayerStatsRecord& player = GameStatsRecorder::Get().AddPlayer(kCar);
    const struct {
        PhysXNameId car, barrel;
        int hits;
        const char* why;
    } cases[] = {
        {kCar, kWater, 0, "a water barrel is not an exploding one"},
        {kCar, kWater, 0, "the same barrel again"},
        {kCar, kExploding, 1, "another barrel"},
        {kOtherCar, kOil, 1, "a car without a player record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ContactAt(c.barrel, c.car, kTouch, 10.0f, 1);
        EXPECT_EQ(player.statistics.totalBarrelsHit_, uint32_t(c.hits));
    }
    EXPECT_EQ(Sparks(0), 4);
}

}  // namespace
