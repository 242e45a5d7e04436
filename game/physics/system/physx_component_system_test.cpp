/*
 * Tests the physics system against a real core and scene. The tests cover collision group indices
 * and pair flags from the table, car deletion and its queue, the simulation flag, slot groups
 * masks, barrel bursts and explosions, reset, a car knocking a cone over, and surface kinds mapped
 * to material names. Each test gets a new system, built after the spatial system is registered,
 * with game time at zero and a tick of 1/60 s. ClearGameState empties the entity database, the
 * effect counters and every message queue the tests read, both before and after each test. Tick
 * runs Update and then UpdateCarWheelVisuals, the pair one race tick needs.
 */
#include "game/physics/system/physx_component_system.h"

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_actor.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_shape.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Ids 100 apart leave room for each car's four wheel ids after it.
constexpr uint32_t kCar = 100, kOtherCar = 200;
const float kBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

// Runs at construction and at destruction, so messages posted in one test never reach the next.
void ClearGameState()
{
    EntityDatabase::Get().Clear();
    cZNTEventsWrapper::Get().ClearCounters();
    GetCarDeleteMessageQueue().clear();
    GetRumbleMessageQueue().clear();
    GetHealthChangeMessageQueue().clear();
    GetWheelMaterialChangeMessageQueue().clear();
    GetExplodingBarrelChangeMessageQueue().clear();
    GetWaterBarrelChangeMessageQueue().clear();
    GetOilBarrelChangeMessageQueue().clear();
    GetHotSpotGraphicPositionMessageQueue().clear();
}

class PhysXComponentSystemTest : public ::testing::Test {
protected:
    PhysXComponentSystemTest()
    {
        ClearGameState();
        cPRGame::SetTickTime(1.0f / 60.0f);
        cPRGame::SetGameTime(0.0f);
        // Registered first, because the system's constructor looks the spatial system up by name.
        AddGameSystem(StringHash(SpatialComponentSystem::kName), spatial);
        system = std::make_unique<PhysXComponentSystem>();
    }
    ~PhysXComponentSystemTest() override
    {
        // The system goes before the spatial system it holds is unregistered.
        system.reset();
        RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
        ClearGameState();
    }

    // A car on the database, built at (x, 0.5, z) with wheels 1..4 after its id.
    CarBody& AddCar(uint32_t id, float x, float z = 0.0f)
    {
        auto car = EntityDatabase::Get().CreateBody<CarBody>(id);
        car->memberIds = {id, id + 1, id + 2, id + 3, id + 4};
        car->vehicleRecord = &vehicles[id == kCar ? 0 : 1];
        // kCar uses vehicle record 0 and any other id uses record 1.
        system->Factory().CreateCarActor({id, id + 1, id + 2, id + 3, id + 4}, At(x, 0.5f, z), *car->vehicleRecord, kBox);
        return *car;
    }
    // A flat ground of the material, 50 m each way.
    void AddGround(const char* material)
    {
        PhysXMaterialRecord record;
        record.name = StringHash(material);
        record.dynamicFriction = record.staticFriction = 1.0f;
        system->Core().AddMaterial(record);
        const std::vector<uint8_t> ground = CookFlatSquare(50.0f);
        system->Factory().CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, record.name);
    }
    void Tick(int ticks = 1)
    {
        for (int t = 0; t < ticks; ++t) {
            system->Update();
            system->UpdateCarWheelVisuals();
        }
    }

    std::shared_ptr<SpatialComponentSystem> spatial = std::make_shared<SpatialComponentSystem>();
    VehicleComponentData vehicles[2] = {TestVehicle(0.75f, 0.3f, 40.0f, true), TestVehicle(0.75f, 0.3f, 40.0f, true)};
    std::unique_ptr<PhysXComponentSystem> system;
};

TEST_F(PhysXComponentSystemTest, PairTableSetsNotificationsByRegisteredIndex)
{
    PhysXCore& core = system->Core();
    NxScene* scene = core.GetScene();
    ASSERT_NE(scene, nullptr);
    // Groups take their indices in the order the table first names them.
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("WaterBarrelCollisionGroup")), 1);
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("CarBodyCollisionGroup")), 2);
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("OilBarrelCollisionGroup")), 3);
    // Ten groups come from the table; water barrel explosion is the last new name there, at 10.
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("WaterBarrelExplosionCollisonGroup")), 10);
    // The second cone group is registered after the table, so it takes 11.
    EXPECT_EQ(core.RegisterCollisionGroup(StringHash("Traffic_Cone_Collison_group_2")), 11);
    for (const auto& pair : PhysXComponentSystem::kContactPairs) {
        SCOPED_TRACE(std::string(pair.a) + " / " + pair.b);
        // Registering a name again returns its existing index.
        const uint16_t a = core.RegisterCollisionGroup(StringHash(pair.a));
        const uint16_t b = core.RegisterCollisionGroup(StringHash(pair.b));
        EXPECT_EQ(scene->getActorGroupPairFlags(a, b), pair.flags);
    }
    // Index 7 is CollisionGroup_Wall, the seventh name the table brings in.
    EXPECT_EQ(scene->getActorGroupPairFlags(2, 7), 0x8Au) << "car against wall";
    // Water barrel against itself appears nowhere in the table.
    EXPECT_EQ(scene->getActorGroupPairFlags(1, 1), 0u) << "unlisted pairs report nothing";
    // 11 against 2 is the second cone group against car bodies, which the constructor switches
    // off.
    EXPECT_FALSE(scene->getGroupCollisionFlag(11, 2));
    // Index 5, the first cone group, still collides with car bodies.
    EXPECT_TRUE(scene->getGroupCollisionFlag(5, 2));
}

TEST_F(PhysXComponentSystemTest, DeletedCarIsRemovedAndUnknownDeletionsAreConsumed)
{
    AddCar(kCar, 0.0f);
    AddCar(kOtherCar, 10.0f);
    // kCar appears twice, to check that every copy is zeroed.
    system->TrackedActorIds() = {kCar, kOtherCar, kCar};
    // An id with no car is posted first; it must be consumed without stopping the deletion after
    // it.
    PostMessage(GetCarDeleteMessageQueue(), std::make_shared<CarDeleteMessage>(999));
    PostMessage(GetCarDeleteMessageQueue(), std::make_shared<CarDeleteMessage>(kCar));
    system->Update();

    EXPECT_TRUE(GetCarDeleteMessageQueue().empty());
    EXPECT_EQ(EntityDatabase::Get().FindCar(kCar), nullptr);
    ASSERT_NE(EntityDatabase::Get().FindCar(kOtherCar), nullptr);
    EXPECT_EQ(system->Core().FindActor(kCar), nullptr);
    EXPECT_NE(system->Core().FindActor(kOtherCar), nullptr);
    EXPECT_EQ(system->TrackedActorIds(), (std::vector<uint32_t>{0, kOtherCar, 0}));
    ASSERT_EQ(GetRumbleMessageQueue().size(), 1u);
    EXPECT_EQ(GetRumbleMessageQueue()[0]->carId, kCar);
    EXPECT_EQ(GetRumbleMessageQueue()[0]->duration, -1.0f);
    // Completes the step Update started, because each Update is paired with the post-step pass.
    system->UpdateCarWheelVisuals();
}

TEST_F(PhysXComponentSystemTest, UpdateWaitsWhileTheSimulationIsSuspended)
{
    AddCar(kCar, 0.0f);
    PostMessage(GetCarDeleteMessageQueue(), std::make_shared<CarDeleteMessage>(kCar));
    system->SetSimulating(false);
    // Update returns at once, so the deletion stays queued and the car keeps its actor.
    Tick();
    EXPECT_EQ(GetCarDeleteMessageQueue().size(), 1u) << "a suspended system takes no message";
    EXPECT_NE(system->Core().FindActor(kCar), nullptr);

    system->SetSimulating(true);
    Tick();
    EXPECT_TRUE(GetCarDeleteMessageQueue().empty());
    EXPECT_EQ(system->Core().FindActor(kCar), nullptr);
}

TEST_F(PhysXComponentSystemTest, CarsTakeTheirSlotGroupsMaskOnce)
{
    // Only the first car has a request; the second keeps request 0 and takes no mask.
    AddCar(kCar, 0.0f).groupsMaskRequest = 1;
    AddCar(kOtherCar, 10.0f);
    system->Update();
    system->UpdateCarWheelVisuals();
    const CarBody& first = *EntityDatabase::Get().FindCar(kCar);
    EXPECT_EQ(first.groupsMaskApplied, 1);
    // After it is applied the request is set to 1, here the same as before, and applied 1 blocks
    // any later request.
    EXPECT_EQ(first.groupsMaskRequest, 1);
    const NxActor* actor = system->Core().FindActor(kCar);
    // The first active car is in slot 0, whose mask is kBit4.
    const NxGroupsMask& slot0 = system->Core().GetGroupsMask(PhysXCore::kBit4);
    // Every shape of the car's actor gets the slot mask.
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
        const NxGroupsMask& mask = actor->getShapes()[i]->getGroupsMask();
        EXPECT_EQ(std::tie(mask.bits0, mask.bits1, mask.bits2, mask.bits3),
                  std::tie(slot0.bits0, slot0.bits1, slot0.bits2, slot0.bits3));
    }
    const NxActor* other = system->Core().FindActor(kOtherCar);
    EXPECT_NE(other->getShapes()[0]->getGroupsMask().bits0, slot0.bits0) << "no request, no slot mask";
}

TEST_F(PhysXComponentSystemTest, BarrelsPassTheirStates)
{
    EntityDatabase& entities = EntityDatabase::Get();
    auto water = entities.CreateBody<WaterBarrelEntityType>(500);
    // Water at its burst state 1 and oil at its burst state 2, so both burst on the first Update.
    water->state = 1;
    auto oil = entities.CreateBody<OilBarrelEntityType>(600);
    oil->state = 2;
    system->Factory().CreateWaterBarrelActor(500, At(3, 0, 4));
    system->Factory().CreateOilBarrelActor(600, At(5, 0, 6));
    cZNTEventsWrapper& effects = cZNTEventsWrapper::Get();

    system->Update();
    EXPECT_EQ(std::make_pair(water->previousState, water->state), std::make_pair(1, 2));
    EXPECT_EQ(std::make_pair(oil->previousState, oil->state), std::make_pair(2, 3));
    EXPECT_EQ(effects.effectsPlayed, 4) << "burst and decal of each";
    // Water barrels are handled after oil, so the water decal is the last effect played.
    EXPECT_EQ(effects.lastEffect, cZNTEventsWrapper::kWaterDecal);
    EXPECT_FLOAT_EQ(effects.lastEffectPosition.x, 3.0f);
    // The scene's z is the negated physics z: an actor at z 4 plays at -4.
    EXPECT_FLOAT_EQ(effects.lastEffectPosition.z, -4.0f) << "the actor's place in the scene";
    system->UpdateCarWheelVisuals();

    system->Update();
    // Each barrel sees its burst + 1 state for the first time, so previousState catches up and no
    // new effect plays.
    EXPECT_EQ(std::make_pair(water->previousState, water->state), std::make_pair(2, 2));
    EXPECT_EQ(std::make_pair(oil->previousState, oil->state), std::make_pair(3, 3));
    EXPECT_EQ(effects.effectsPlayed, 4);
    system->UpdateCarWheelVisuals();
}

TEST_F(PhysXComponentSystemTest, ExplodingBarrelGrowsThenIsRemoved)
{
    GetExplodingBarrelSettings() = ExplodingBarrelSettings();
    GetExplodingBarrelSettings().blastRadius = 10.0f;
    GetExplodingBarrelSettings().explosionScaler = 5.0f;
    constexpr uint32_t kBarrel = 700;
    system->Factory().CreateExplodingBarrelActor(kBarrel, At(0, 0, 0));
    auto barrel = EntityDatabase::Get().CreateBody<ExplodingBarrelEntityType>(kBarrel);
    barrel->physics.barrelId = kBarrel;
    barrel->physics.explosionPhase = ExplodingBarrelPhysicsState::kGrowing;
    // Matches the first game time set below.
    barrel->physics.explosionStartTime = 1.0f;
    // Tracked so the test can check that the finished barrel's id is zeroed.
    system->TrackedActorIds() = {kBarrel};

    cPRGame::SetGameTime(1.0f);
    system->Update();
    // The explosion effect plays on the first growing tick.
    EXPECT_EQ(cZNTEventsWrapper::Get().lastEffect, cZNTEventsWrapper::kExplodingBarrel);
    system->UpdateCarWheelVisuals();
    // Half-second steps up to 4 s, stopping as soon as the phase turns complete.
    for (float time = 1.5f; time <= 4.0f && barrel->physics.explosionPhase != ExplodingBarrelPhysicsState::kComplete; time += 0.5f) {
        cPRGame::SetGameTime(time);
        system->Update();
        system->UpdateCarWheelVisuals();
    }
    ASSERT_EQ(barrel->physics.explosionPhase, ExplodingBarrelPhysicsState::kComplete);
    // The effect played once across all the growing ticks.
    EXPECT_EQ(cZNTEventsWrapper::Get().effectsPlayed, 1);
    // The phase turns complete during a tick's growth update; the next Update sees it for the
    // first time and removes the barrel, its actor and its force field.
    system->Update();
    system->UpdateCarWheelVisuals();
    EXPECT_TRUE(EntityDatabase::Get().ActiveBodies<ExplodingBarrelEntityType>().empty());
    EXPECT_EQ(system->Core().FindActor(kBarrel), nullptr);
    EXPECT_EQ(system->Core().FindForceField(kBarrel), nullptr);
    EXPECT_EQ(system->TrackedActorIds(), std::vector<uint32_t>{0});
}

TEST_F(PhysXComponentSystemTest, ResetRebuildsTheSceneAndDropsDeletions)
{
    AddCar(kCar, 0.0f);
    PostMessage(GetCarDeleteMessageQueue(), std::make_shared<CarDeleteMessage>(kCar));
    system->Reset();
    EXPECT_TRUE(system->Ready());
    EXPECT_TRUE(system->Core().HasScene());
    EXPECT_EQ(system->Core().FindActor(kCar), nullptr);
    EXPECT_TRUE(GetCarDeleteMessageQueue().empty());
    EXPECT_EQ(system->Core().CollisionGroupCount(), 1u) << "the pair table is not applied again";
}

TEST_F(PhysXComponentSystemTest, CarDrivingIntoAConeKnocksItOverWithItsSphere)
{
    constexpr uint32_t kCone = 400;
    // Ground for the car to drive on.
    AddGround("collision_tarmac");
    AddCar(kCar, 0.0f);
    system->Factory().CreateTrafficConeActor(kCone, At(0, 0, 6));
    auto cone = EntityDatabase::Get().CreateBody<ConeEntityType>(kCone);
    // Thirty ticks let the car settle, and the rumbles posted so far are cleared, so the first
    // rumble left afterwards comes from the cone.
    Tick(30);
    GetRumbleMessageQueue().clear();
    // Runs while fadeTimer is negative, for at most 60 ticks.
    for (int t = 0; t < 60 && cone->fadeTimer < 0.0f; ++t) {
        // Set on each tick, so the car keeps 6 along z toward the cone standing at z 6.
        system->Core().FindActor(kCar)->setLinearVelocity({0.0f, 0.0f, 6.0f});
        Tick();
    }
    // The hit sets the fade timer to 8 and records the cone's actor id.
    EXPECT_EQ(cone->fadeTimer, 8.0f);
    EXPECT_EQ(cone->actor, kCone);
    ASSERT_FALSE(GetRumbleMessageQueue().empty());
    // The first rumble after the hit has high 0.2.
    EXPECT_EQ(GetRumbleMessageQueue()[0]->high, 0.2f);
    Tick(30);
    EXPECT_GT(system->Core().FindActor(kCone)->getGlobalPosition().z, 6.5f) << "the car pushed the cone along";
}

TEST(PhysXComponentSystemSurfaces, SurfaceKindsNameTheirMaterials)
{
    // Kinds 0 to 11 each name their own material; 12, past the last kind, and -1 fall back to kind
    // 0's tarmac.
    const struct {
        int32_t kind;
        const char* name;
    } cases[] = {{0, "collision_tarmac"}, {1, "collision_dirt"},    {2, "collision_sand"},       {3, "collision_snow"},
                 {4, "collision_ice"},    {5, "collision_oil"},     {6, "collision_loose_sand"}, {7, "collision_wall"},
                 {8, "collision_pit"},    {9, "Col_Barrel_Water"},  {10, "collision_sakura"},    {11, "collision_rumble"},
                 {12, "collision_tarmac"}, {-1, "collision_tarmac"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSurfaceMaterialName(c.kind), StringHash(c.name)) << c.kind;
}

}  // namespace
