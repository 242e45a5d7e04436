/*
 * Tests the wheel surface rules from their tables, then steps a car resting on flat ground of one
 * material. Each fixture builds a physics system with a registered spatial system and advances
 * both game time and physics one tick at a time. The tests then check the stored poses, the
 * recorded surfaces, the effect counters and the rumble queue.
 */
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/physics/system/wheel_surface_rules.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_actor.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

namespace {

// The car's four wheels take ids 101 to 104 after kStepCar; the tyre is a separate prop.
constexpr uint32_t kStepCar = 100, kStepTyre = 300;
const float kStepCarBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

TEST(WheelSurfaceRules, SkidsBelowThirtyAndAboveEighty)
{
    const struct {
        float slip;
        bool skids;
    } cases[] = {{0, false}, {15, false}, {20, true}, {29.9f, true}, {30, false}, {50, false}, {80, false}, {90, true}};
    for (const auto& c : cases)
        EXPECT_EQ(WheelSkids(c.slip), c.skids) << c.slip;
}

TEST(WheelSurfaceRules, SkidStartArgumentGrowsWithSlipUpToItsCap)
{
    const struct {
        float slip;
        float argument;
    } cases[] = {
        {20, 1.0f + 0.2f * (20.0f / 53) * (20.0f / 53) * (20.0f / 53) * (20.0f / 53)},
        {29, 1.0f + 0.2f * (29.0f / 53) * (29.0f / 53) * (29.0f / 53) * (29.0f / 53)},
        {90, 1.036f},   // (90/53)^4 is above 0.18
        {500, 1.036f},  // slip counts up to 133
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SkidStartArgument(c.slip), c.argument, 1e-6f) << c.slip;
}

TEST(WheelSurfaceRules, MaterialsGiveKindEffectAndRumble)
{
    using R = WheelSurfaceRule;
    const struct {
        const char* material;
        int32_t kind;
        R::Effect effect;
        int32_t effectKind;
        R::Rumble rumble;
        float high;
    } cases[] = {
        {"collision_oil", 5, R::kWheelEffect, 5, R::kRearWhenFast, 0.125f},
        {"Col_Barrel_Water", 9, R::kWheelEffect, 9, R::kRearWhenFast, 0.125f},
        {"collision_tarmac", -1, R::kWheelEffect, 0, R::kNoRumble, 0},
        {"collision_pit", -1, R::kWheelEffect, 0, R::kNoRumble, 0},
        {"collision_sakura", -1, R::kWheelEffect, 10, R::kNoRumble, 0},
        {"collision_rumble", -1, R::kNoEffect, 0, R::kAnyAbove2, 0.25f},
        {"collision_dirt", 1, R::kNoEffect, 0, R::kNoRumble, 0},
        {"collision_snow", 3, R::kSurfaceEffectWhenFast, 3, R::kRearWhenFast, 0.25f},
        {"collision_sand", 2, R::kSurfaceEffectWhenFast, 2, R::kRearWhenFast, 0.25f},
        {"collision_loose_sand", 2, R::kSurfaceEffectWhenFast, 2, R::kRearWhenFast, 0.25f},
        {"collision_ice", -1, R::kNoEffect, 0, R::kNoRumble, 0},
        {"collision_wall", -1, R::kNoEffect, 0, R::kNoRumble, 0},
        {"Unknown", -1, R::kNoEffect, 0, R::kNoRumble, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        // Rules are looked up by the hashed material name.
        const R rule = WheelSurfaceRuleOf(StringHash(c.material));
        EXPECT_EQ(rule.surfaceKind, c.kind);
        EXPECT_EQ(rule.effect, c.effect);
        EXPECT_EQ(rule.effectKind, c.effectKind);
        EXPECT_EQ(rule.rumble, c.rumble);
        EXPECT_EQ(rule.rumbleHigh, c.high);
    }
}

class PostStepTest : public ::testing::Test {
protected:
    PostStepTest()
    {
        // Clearing first keeps queues and bodies left by an earlier test out of this one.
        Clear();
        cPRGame::SetTickTime(1.0f / 60.0f);
        cPRGame::SetGameTime(0.0f);
        // Registered by name so UpdateCarWheelVisuals can find it.
        AddGameSystem(StringHash(SpatialComponentSystem::kName), spatial);
    }
    ~PostStepTest() override
    {
        // The physics system goes first, while the spatial system it looked up is still
        // registered.
        system.reset();
        RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
        Clear();
    }
    static void Clear()
    {
        EntityDatabase::Get().Clear();
        cZNTEventsWrapper::Get().ClearCounters();
        GetRumbleMessageQueue().clear();
        GetWheelMaterialChangeMessageQueue().clear();
        GetHealthChangeMessageQueue().clear();
    }

    // A car resting on a flat ground of the material.
    CarBody& CarOn(const char* material)
    {
        PhysXMaterialRecord record;
        record.name = StringHash(material);
        record.dynamicFriction = record.staticFriction = 1.0f;
        system->Core().AddMaterial(record);
        // A 200-wide flat square; the car is placed at height 0.6 above it and settles.
        const std::vector<uint8_t> ground = CookFlatSquare(200.0f);
        system->Factory().CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, record.name);
        auto car = EntityDatabase::Get().CreateBody<CarBody>(kStepCar);
        // The member ids must match the ids given to CreateCarActor below.
        car->memberIds = {kStepCar, 101, 102, 103, 104};
        // The physics reads speed from the fixture's vehicle and writes wheelContact back into it.
        car->vehicleRecord = &vehicle;
        // CreateCarActor returns the car's id when it succeeds.
        EXPECT_EQ(system->Factory().CreateCarActor({kStepCar, 101, 102, 103, 104}, At(0, 0.6f, 0), vehicle, kStepCarBox), kStepCar);
        return *car;
    }
    void Tick(int ticks, float speed = 0.0f)
    {
        for (int t = 0; t < ticks; ++t) {
            // Game time moves forward by one 1/60 s tick before each step.
            cPRGame::SetGameTime(cPRGame::GetGameTime() + 1.0f / 60.0f);
            // At speed 0 the actor is left alone; otherwise its velocity along +z is set again
            // before every step.
            if (speed > 0.0f)
                system->Core().FindActor(kStepCar)->setLinearVelocity({0.0f, 0.0f, speed});
            // The same order as a race tick: the step, then the post-step.
            system->Update();
            system->UpdateCarWheelVisuals();
        }
    }
    size_t TakeRumbles()
    {
        // Empties the queue, so each call counts only the messages posted since the previous call.
        const size_t count = GetRumbleMessageQueue().size();
        GetRumbleMessageQueue().clear();
        return count;
    }

    std::shared_ptr<SpatialComponentSystem> spatial = std::make_shared<SpatialComponentSystem>();
    VehicleComponentData vehicle = TestVehicle(0.75f, 0.3f, 40.0f, true);
    std::unique_ptr<PhysXComponentSystem> system = std::make_unique<PhysXComponentSystem>();
};

TEST_F(PostStepTest, RestingCarTouchesWithEveryWheelAndRecordsTheSurface)
{
    CarBody& car = CarOn("collision_dirt");
    // 90 ticks, 1.5 s, give the car time to land and settle.
    Tick(90);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(vehicle.wheelContact[i], 0.02f);
        EXPECT_EQ(car.wheelSurfaceStates[i], 1);
        // Every wheel recorded its surface on the last tick.
        EXPECT_FLOAT_EQ(car.wheelValues[i], cPRGame::GetGameTime());
    }
    const mat4x4* pose = spatial->GetWorldTransform(kStepCar);
    ASSERT_NE(pose, nullptr);
    // The car's stored height matches its actor's.
    EXPECT_NEAR(pose->m[1][3], system->Core().FindActor(kStepCar)->getGlobalPosition().y, 1e-4f);
    ASSERT_NE(spatial->GetWorldTransform(103), nullptr);
    EXPECT_NE(spatial->GetWorldTransform(103)->m[1][3], 0.0f) << "the wheel's transform holds its pose";
    // Dirt has no rumble rule.
    EXPECT_EQ(TakeRumbles(), 0u);
}

TEST_F(PostStepTest, RumbleStripRumblesEveryWheelEveryTickAboveTwoMetresPerSecond)
{
    CarOn("collision_rumble");
    Tick(60);
    // Any rumbles posted while landing are dropped.
    TakeRumbles();
    Tick(30);
    // At rest the speed stays at or below 2, so the strip stays quiet.
    EXPECT_EQ(TakeRumbles(), 0u) << "standing still";
    Tick(1, 5.0f);
    Tick(1, 5.0f);
    EXPECT_EQ(TakeRumbles(), 8u);
}

TEST_F(PostStepTest, FastOnOilRearWheelsPlayTheirEffectAndRumble)
{
    CarBody& car = CarOn("collision_oil");
    Tick(60);
    // Counters from landing are cleared so only the two fast ticks count.
    cZNTEventsWrapper::Get().ClearCounters();
    TakeRumbles();
    Tick(1, 12.0f);
    Tick(1, 12.0f);
    // The surface is recorded on front wheels too; only effects and rumble are limited to the
    // rear.
    EXPECT_EQ(car.wheelSurfaceStates[0], 5);
    EXPECT_EQ(cZNTEventsWrapper::Get().wheelEffects[5], 4) << "two rear wheels, two ticks";
    // Two rear wheels over two ticks, at 12, which is above 8.
    EXPECT_EQ(TakeRumbles(), 4u);
}

TEST_F(PostStepTest, TrackedPropsFollowTheirActors)
{
    CarOn("collision_tarmac");
    // Placed at x 10, height 3, away from the car.
    system->Factory().CreateTyreActor(kStepTyre, At(10, 3, 0));
    system->Core().FindActor(kStepTyre)->wakeUp();   // it starts asleep, as a level's prop does
    // The zero entry checks that empty slots are skipped.
    system->TrackedActorIds() = {0, kStepTyre};
    Tick(30);
    ASSERT_NE(spatial->GetWorldTransform(kStepTyre), nullptr);
    const float y = spatial->GetWorldTransform(kStepTyre)->m[1][3];
    // The prop fell, and its stored height follows its actor.
    EXPECT_LT(y, 3.0f);
    EXPECT_NEAR(y, system->Core().FindActor(kStepTyre)->getGlobalPosition().y, 1e-4f);
}

}  // namespace
