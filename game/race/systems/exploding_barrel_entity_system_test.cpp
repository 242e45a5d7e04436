/*
 * Tests the exploding barrel system with a real effect server, events wrapper and settings, and
 * with game time set by hand. The fixture places barrels and cars as bodies whose engine entities
 * sit on the x axis, so distances are just x values. Tests post change and damage messages to the
 * global queues and run one Update per step. Table tests call TearDown and SetUp between cases, so
 * each case starts again at game time 10.
 */
#include "game/race/systems/exploding_barrel_entity_system.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"
#include "engine/world/entity/entity.h"
#include "game/app/events_wrapper.h"
#include "game/app/game_entity.h"
#include "game/app/pr_game.h"
#include "game/race/car_body.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/race/vehicle_component_data.h"
#include "game/race/systems/race_systems_test_support.h"

#include <vector>

BRISOLT_REGISTER_CLASS(cCountingItemBase);
BRISOLT_REGISTER_CLASS(cCountingItem);

namespace {

using State = ExplodingBarrelEntitySystem::State;
constexpr uint32_t kBarrel = 40;
constexpr uint32_t kOther = 41;

class ExplodingBarrelTest : public RaceSystemsTest {
protected:
    // The class hierarchy is finalised once for the whole suite, after the registrations above.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        server.MarkMemberOwned();
        wrapper.MarkMemberOwned();
        // The countdown reference gets a template, so Play can create an effect in the fixture's
        // server.
        wrapper.Reference(cZNTEventsWrapper::kCountDown).effectTemplate = templates.Make();
        UseExplodingBarrelSettings(&settings);
        // Every test starts at game time 10 unless it sets another.
        cPRGame::SetGameTime(10.0f);
    }
    void TearDown() override
    {
        // The base teardown runs before the settings pointer and the game time are cleared.
        RaceSystemsTest::TearDown();
        UseExplodingBarrelSettings(nullptr);
        cPRGame::SetGameTime(0.0f);
    }

    // The barrel's engine entity sits at x, with y and z at 0, so the countdown above it lands at
    // (x, 1, 0).
    ExplodingBarrelEntityType& Barrel(uint32_t id, float x)
    {
        ExplodingBarrelEntityType& barrel = AddProp<ExplodingBarrelEntityType>(id);
        auto& entity = engineEntities.emplace_back(std::make_unique<cEntity>());
        entity->MarkMemberOwned();
        mat4x3 m = kMat4x3Identity;
        m.m[0][3] = x;
        entity->SetMatrix(m);
        barrel.Entity().SetEngineEntity(entity.get());
        return barrel;
    }
    static void Post(uint32_t id, int32_t value)
    {
        PostMessage(GetExplodingBarrelChangeMessageQueue(), std::make_shared<ExplodingBarrelChangeMessage>(id, value));
    }
    void UpdateAt(float time)
    {
        cPRGame::SetGameTime(time);
        system.Update();
    }

    cEffectServer server;
    cEffectTemplates templates;
    cZNTEventsWrapper wrapper;
    ExplodingBarrelSettings settings;
    ExplodingBarrelEntitySystem system;
    std::vector<std::unique_ptr<cEntity>> engineEntities;
};

TEST_F(ExplodingBarrelTest, AHitLightsTheFuseWithTheCountdownAboveAndTheFuseTimeIsTakenAtTheNextUpdate)
{
    ExplodingBarrelEntityType& barrel = Barrel(kBarrel, 3.0f);
    Post(kBarrel, 0);
    // The hit is handled after the fuse pass, so in this update the fuse is lit but its start time
    // is not yet taken.
    UpdateAt(10.0f);
    EXPECT_EQ(barrel.state, State::kFuseBurning);
    EXPECT_EQ(barrel.previousState, State::kIdle);
    auto* countdown = static_cast<cEffect*>(barrel.countdownEffect.Get());
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->Matrix.m[0][3], 3.0f);
    EXPECT_EQ(countdown->Matrix.m[1][3], 1.0f) << "1 m above the barrel";

    // The first fuse pass after the hit takes 10.5 as the start, so 11.4 stays burning and 11.5
    // explodes, 1 s later.
    UpdateAt(10.5f);
    EXPECT_EQ(barrel.stateTime, 10.5f) << "the fuse starts at the first update after the hit";
    UpdateAt(11.4f);
    EXPECT_EQ(barrel.state, State::kFuseBurning);
    UpdateAt(11.5f);
    EXPECT_EQ(barrel.state, State::kExploding);
    EXPECT_EQ(barrel.previousState, State::kFuseBurning);
    EXPECT_EQ(barrel.stateTime, 11.5f);
    EXPECT_EQ(barrel.physics.explosionPhase, ExplodingBarrelPhysicsState::kGrowing) << "the physics grows the blast";
    EXPECT_EQ(barrel.physics.explosionStartTime, 11.5f);
}

TEST_F(ExplodingBarrelTest, BarrelMessagesByStateAndValue)
{
    struct Case {
        const char* what;
        int32_t before;
        std::vector<int32_t> values;
        int32_t after;
    };
    const Case cases[] = {
        {"a blast explodes a burning barrel at once", State::kFuseBurning, {1}, State::kExploding},
        {"a blast leaves an idle barrel idle", State::kIdle, {1}, State::kIdle},
        {"a blast leaves an exploding barrel as it is", State::kExploding, {1}, State::kExploding},
        {"a hit on a burning barrel changes nothing", State::kFuseBurning, {0}, State::kFuseBurning},
        {"two hits in one update light the fuse once", State::kIdle, {0, 0}, State::kFuseBurning},
        {"another value does nothing", State::kIdle, {2}, State::kIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExplodingBarrelEntityType& barrel = Barrel(kBarrel, 0.0f);
        ExplodingBarrelEntityType& other = Barrel(kOther, 5.0f);
        // Both states are set to the case's state with a start time of 10 at game time 10, so the
        // fuse pass finds no time gone and only the messages change the state.
        barrel.state = barrel.previousState = c.before;
        barrel.stateTime = 10.0f;
        for (int32_t value : c.values)
            Post(kBarrel, value);
        system.Update();
        EXPECT_EQ(barrel.state, c.after);
        EXPECT_EQ(other.state, State::kIdle) << "messages go to their own barrel";
        // One countdown effect is pending exactly when an idle barrel was lit; two hits still give
        // only one.
        EXPECT_EQ(server.Pending().Count(), c.before == State::kIdle && c.after == State::kFuseBurning ? 1 : 0);
        server.Clear();
        // Restarting the fixture resets the game time to 10 for the next case.
        TearDown();
        SetUp();
    }
}

TEST_F(ExplodingBarrelTest, ARefusedCountdownStillBurnsTheFuseAndAZeroFuseExplodesAtTheNextUpdate)
{
    // A minimum importance this high makes the server refuse the countdown, leaving the handle
    // empty.
    server.MinImportance = 5000;
    settings.fuseTimeSeconds = 0.0f;
    ExplodingBarrelEntityType& barrel = Barrel(kBarrel, 0.0f);
    Post(kBarrel, 0);
    system.Update();
    EXPECT_EQ(barrel.state, State::kFuseBurning);
    EXPECT_FALSE(barrel.countdownEffect);
    // The first update lit the fuse. This one's fuse pass takes the start time and, with a zero
    // fuse, explodes the barrel at once.
    system.Update();
    EXPECT_EQ(barrel.state, State::kExploding);
}

TEST_F(ExplodingBarrelTest, WithoutBarrelsTheQueuesWaitAndUnknownIdsAreDropped)
{
    Post(kBarrel, 0);
    system.Update();
    // There is no barrel type yet, so Update returns before popping and the message stays queued.
    EXPECT_EQ(GetExplodingBarrelChangeMessageQueue().size(), 1u);
    ExplodingBarrelEntityType& barrel = Barrel(kOther, 0.0f);
    system.Update();
    // Once a barrel exists, the message for the absent id 40 is popped and dropped, and barrel 41
    // stays idle.
    EXPECT_TRUE(GetExplodingBarrelChangeMessageQueue().empty());
    EXPECT_EQ(barrel.state, State::kIdle);
    EXPECT_EQ(FindExplodingBarrel(kOther).get(), &barrel);
    EXPECT_EQ(FindExplodingBarrel(kBarrel), nullptr);
}

class BlastDamageTest : public ExplodingBarrelTest {
protected:
    CarBody& CarAt(uint32_t id, float x, uint32_t health)
    {
        CarBody& car = AddCar(id);
        car.vehicleRecord->maxHealth = 100;
        car.vehicleRecord->health = health;
        auto& entity = engineEntities.emplace_back(std::make_unique<cEntity>());
        entity->MarkMemberOwned();
        mat4x3 m = kMat4x3Identity;
        m.m[0][3] = x;
        entity->SetMatrix(m);
        car.Entity().SetEngineEntity(entity.get());
        return car;
    }
    static void Damage(uint32_t car, uint32_t barrel)
    {
        PostMessage(GetCarExplosionDamageMessageQueue(), std::make_shared<CarExplosionDamageMessage>(car, barrel));
    }
};

TEST_F(BlastDamageTest, DamageFallsWithDistanceCountedAsAtLeastOneMetre)
{
    struct Case {
        float distance;
        uint32_t health;
        uint32_t after;
    };
    // Each case gives the distance, the health before and the health after. With the damage these
    // expect (100), 0.5 m counts as 1 m and takes all 100, 4 m takes 25, and 3 m takes 33 after
    // truncation. A car at 20 health drops to 0, and one at 0 stays at 0.
    const Case cases[] = {{0.5f, 100, 0}, {4.0f, 100, 75}, {3.0f, 100, 67}, {4.0f, 20, 0}, {4.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ExplodingBarrelEntityType& barrel = Barrel(kBarrel, 0.0f);
        barrel.state = State::kExploding;
        CarBody& car = CarAt(1, c.distance, c.health);
        Damage(1, kBarrel);
        system.Update();
        EXPECT_EQ(car.vehicleRecord->health, c.after);
        EXPECT_EQ(car.lastExplosionTime, 10.0f);
        TearDown();
        SetUp();
    }
}

TEST_F(BlastDamageTest, ACarIsDamagedOncePerTenthOfASecondAndOnlyByAnExplodingBarrel)
{
    ExplodingBarrelEntityType& barrel = Barrel(kBarrel, 0.0f);
    barrel.state = State::kExploding;
    CarBody& car = CarAt(1, 4.0f, 100);
    cPRGame::SetGameTime(0.0f);
    Damage(1, kBarrel);
    system.Update();
    EXPECT_EQ(car.vehicleRecord->health, 75u) << "a first blast at time 0 counts";
    // The ticks are 1/60 s apart, so each message comes less than 0.1 s after the previous one.
    // None of them deals damage, while each moves the guard forward.
    for (int tick = 1; tick <= 12; ++tick) {
        cPRGame::SetGameTime(tick / 60.0f);
        Damage(1, kBarrel);
        system.Update();
    }
    EXPECT_EQ(car.vehicleRecord->health, 75u) << "messages 1/60 s apart keep pushing the guard forward";
    cPRGame::SetGameTime(1.0f);
    // A finished barrel fails the exploding check, so only the guard time moves, to 1.
    barrel.state = State::kFinished;
    Damage(1, kBarrel);
    system.Update();
    EXPECT_EQ(car.vehicleRecord->health, 75u) << "a finished barrel deals nothing";
    EXPECT_EQ(car.lastExplosionTime, 1.0f) << "but the guard moves";
    cPRGame::SetGameTime(2.0f);
    barrel.state = State::kExploding;
    // Both messages name something absent, so neither moves the guard, and both are popped.
    Damage(1, kBarrel + 7);   // a barrel that is gone
    Damage(9, kBarrel);       // a car that is gone
    system.Update();
    EXPECT_EQ(car.vehicleRecord->health, 75u);
    EXPECT_EQ(car.lastExplosionTime, 1.0f) << "messages of gone entities are dropped";
    EXPECT_TRUE(GetCarExplosionDamageMessageQueue().empty());
}

}  // namespace
