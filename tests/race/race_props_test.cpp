// The prop gameplay on the sample track, run through the race driver with the race tick's
// system updates after every physics step: a car driven into the exploding barrel lights its
// fuse and loses health in its blast; a damaged car whose wheels stand on the pit surface is
// repaired to full; a cone thrown far beyond the outer wall still lands on the ground.

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/physics/system/physx_component_system.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_damage.h"
#include "game/race/prop_entity_types.h"
#include "game/race/systems/exploding_barrel_entity_system.h"
#include "game/race/systems/race_tick_updates.h"
#include "game/race/vehicle_component_data.h"
#include "host/physx/nx_actor.h"
#include "tests/race/race_test_fixture.h"

#include <cmath>

namespace {

class RacePropsTest : public RaceTest {
protected:
    // One race tick: game time, the physics step and the race systems' updates.
    void Tick()
    {
        cPRGame::SetGameTime(float(++m_ticks) / 60.0f);
        driver->RunPhysics(1);
        UpdateRaceTickSystems();
    }

    int m_ticks = 0;
};

TEST_F(RacePropsTest, ACarDrivenIntoTheExplodingBarrelLosesHealthWhenItBlows)
{
    RaceSettings settings;
    settings.shortLayout = 1;
    settings.barrels = 1;
    EnterRace(settings);
    ASSERT_EQ(driver->SetUpRace({"lightning"}, 1), 1);
    driver->StartRunning();
    CarBody& car = driver->Car(0);
    ASSERT_NE(car.vehicleRecord, nullptr);
    const uint32_t health = car.vehicleRecord->health;
    ASSERT_GT(health, 0u);
    const auto barrel = EntityDatabase::Get().FindBody<ExplodingBarrelEntityType>(StringHash("exploding_barrel_short_0"));
    ASSERT_NE(barrel, nullptr);
    const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
    NxActor* actor = physics->Core().FindActor(car.Id());
    ASSERT_NE(actor, nullptr);

    // The barrel stands at scene (-26, 0, -20), physics (-26, 0, 20): the car comes from 8 m off,
    // facing it.
    actor->setGlobalPosition({-26.0f, 0.6f, 12.0f});
    actor->setGlobalOrientation(NxMat33::identity());
    actor->setLinearVelocity({0.0f, 0.0f, 10.0f});
    bool lit = false;
    for (int tick = 0; tick < 10 * 60 && car.vehicleRecord->health == health; ++tick) {
        Tick();
        lit = lit || barrel->state >= ExplodingBarrelEntitySystem::kFuseBurning;
    }
    EXPECT_TRUE(lit) << "the hit lights the fuse";
    EXPECT_GE(barrel->state, ExplodingBarrelEntitySystem::kExploding);
    EXPECT_LT(car.vehicleRecord->health, health) << "the blast damages the car";
}

TEST_F(RacePropsTest, ADamagedCarOnThePitSurfaceIsRepairedToFull)
{
    EnterRace(RaceSettings{});
    ASSERT_EQ(driver->SetUpRace({"lightning"}, 1), 1);
    driver->StartRunning();
    CarBody& car = driver->Car(0);
    ASSERT_NE(car.vehicleRecord, nullptr);
    const uint32_t full = car.vehicleRecord->maxHealth;
    SetHealth(car, full / 2);
    // The sample track has no pit lane: the four wheels' arrivals on the pit surface are posted
    // as the physics' wheel pass posts them.
    for (int wheel = 0; wheel < 4; ++wheel)
        PostMessage(GetWheelMaterialChangeMessageQueue(),
                    std::make_shared<WheelMaterialChangeMessage>(car.Id(), car.WheelId(wheel), StringHash("collision_tarmac"),
                                                                 StringHash("collision_pit")));
    for (int tick = 0; tick < 60 * 60 && car.vehicleRecord->health < full; ++tick)
        Tick();
    EXPECT_EQ(car.vehicleRecord->health, full);
    EXPECT_EQ(car.inPit, 1);
    EXPECT_EQ(car.repairRequested, 1);
}

TEST_F(RacePropsTest, AConeThrownBeyondTheOuterWallComesToRestOnTheGround)
{
    EnterRace(RaceSettings{});
    driver->StartRunning();
    const auto cone = EntityDatabase::Get().FindEntity(ConeEntityType::kTypeId, StringHash("cone_start_left"));
    ASSERT_NE(cone, nullptr);
    const auto physics = GetGameSystemAs<PhysXComponentSystem>(StringHash(PhysXComponentSystem::kName));
    NxActor* actor = physics->Core().FindActor(cone->GetId());
    ASSERT_NE(actor, nullptr);
    // Where cars throw cones over the outer wall: past the bends, out to the scene's bounds.
    const struct {
        NxVec3 position;
        NxVec3 velocity;
    } throws[] = {
        {{20.0f, 4.0f, -95.0f}, {0.0f, 2.0f, -20.0f}},   // lands out beyond the bend
        {{120.0f, 3.0f, 120.0f}, {}},                    // falls into the corner of the bounds
        {{135.0f, 1.0f, 0.0f}, {30.0f, 0.0f, 0.0f}},     // slides into the side of the bounds
    };
    for (const auto& thrown : throws) {
        actor->setGlobalPosition(thrown.position);
        actor->setLinearVelocity(thrown.velocity);
        actor->wakeUp();
        for (int tick = 0; tick < 5 * 60; ++tick)
            Tick();
        const NxVec3 rest = actor->getGlobalPosition();
        EXPECT_GT(rest.y, -0.5f) << "thrown from " << thrown.position.x << ", " << thrown.position.z << ": on the ground";
        EXPECT_LE(std::abs(rest.x), 150.0f);
        EXPECT_LE(std::abs(rest.z), 150.0f);
    }
}

}  // namespace
