// The whole race tick on the physics stand-in, at 60 Hz: the car handling, the physics system's
// update (synchronisation, forces, the step) and the post-step pass, for one car on a cooked
// flat track with two walls, a cone, a tyre and a water barrel in their own lanes. The car's
// frame is right-handed with y up and z forward, so its right side is -x.

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/handling/car_handler_component_system.h"
#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/spatial_component_system.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_actor.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kCar = 100, kCone = 400, kTyre = 300, kWater = 500;
const float kBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};
// Lanes, spawn x of the car.
constexpr float kOpenLane = 0.0f, kConeLane = -6.0f, kWaterLane = 6.0f, kTyreLane = -12.0f;
constexpr float kPropZ = 15.0f, kWallZ = 50.0f;

void ClearGameState()
{
    EntityDatabase::Get().Clear();
    cZNTEventsWrapper::Get().Reset();
    DropCarForceMessages();
    GetCarDeleteMessageQueue().clear();
    GetRumbleMessageQueue().clear();
    GetHealthChangeMessageQueue().clear();
    GetWheelMaterialChangeMessageQueue().clear();
    GetWaterBarrelChangeMessageQueue().clear();
}

// The track with its props and one car, run through whole race ticks.
class Track {
public:
    explicit Track(float lane, float start = 0.0f)
    {
        ClearGameState();
        cPRGame::SetTickTime(1.0f / 60.0f);
        cPRGame::SetGameTime(0.0f);
        AddGameSystem(StringHash(SpatialComponentSystem::kName), m_spatial);
        m_physics = std::make_unique<PhysXComponentSystem>();
        AddGroundAndWalls();
        AddProps();
        auto car = std::make_shared<CarEntityType>();
        car->carId = kCar;
        car->wheelIds = {kCar + 1, kCar + 2, kCar + 3, kCar + 4};
        car->vehicle = &vehicle;
        m_physics->Factory().CreateCarActor({kCar, kCar + 1, kCar + 2, kCar + 3, kCar + 4}, At(lane, 0.5f, start), vehicle, kBox);
        m_physics->TrackedActorIds() = {kCone, kTyre, kWater};
        this->car = EntityDatabase::Get().cars.Add(car).get();
        Run(60);   // settles on its wheels
    }
    ~Track()
    {
        m_physics.reset();
        RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
        ClearGameState();
    }

    void Run(int ticks)
    {
        for (int t = 0; t < ticks; ++t) {
            m_time += 1.0f / 60.0f;
            cPRGame::SetGameTime(m_time);
            m_handling.Update();
            m_physics->Update();
            m_physics->UpdateCarWheelVisuals();
        }
    }
    // Runs until `done` holds, at most `ticks`; false when it never did.
    template <typename Done>
    bool RunUntil(int ticks, Done done)
    {
        for (int t = 0; t < ticks; ++t) {
            if (done())
                return true;
            Run(1);
        }
        return done();
    }
    NxVec3 Position() { return m_physics->Core().FindActor(kCar)->getGlobalPosition(); }
    mat4x4 Pose()
    {
        mat4x4 pose = kMat4x4Identity;
        m_physics->Core().ReadActorPose(kCar, pose);
        return pose;
    }
    int HealthChanges(int32_t kind) const
    {
        int count = 0;
        for (const auto& m : GetHealthChangeMessageQueue())
            count += m->entityId == kCar && m->kind == kind;
        return count;
    }
    bool AllWheelsDown() const
    {
        for (float contact : vehicle.wheelContact)
            if (!(contact > 0.02f))
                return false;
        return true;
    }

    VehicleComponentData vehicle = DrivingTestVehicle();
    CarEntityType* car = nullptr;
    std::shared_ptr<ConeEntityType> cone;

private:
    void AddGroundAndWalls()
    {
        PhysXMaterialRecord material;
        material.name = StringHash("collision_tarmac");
        material.dynamicFriction = material.staticFriction = 1.0f;
        m_physics->Core().AddMaterial(material);
        const std::vector<uint8_t> ground = CookFlatSquare(200.0f);
        m_physics->Factory().CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, material.name);

        material.name = StringHash("collision_wall");
        material.dynamicFriction = material.staticFriction = 0.5f;
        m_physics->Core().AddMaterial(material);
        // Across the track ahead, and along its right side.
        const std::vector<uint8_t> walls =
            CookTriangleMesh({{-25, 0, kWallZ}, {25, 0, kWallZ}, {25, 3, kWallZ}, {-25, 3, kWallZ},
                              {-25, 0, -10}, {-25, 0, kWallZ}, {-25, 3, kWallZ}, {-25, 3, -10}},
                             {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
        m_physics->Factory().CreateCollisionMeshActor(walls.data(), walls.size(), StringHash("CollisionGroup_Wall"), material.name);
    }
    void AddProps()
    {
        EntityDatabase& entities = EntityDatabase::Get();
        m_physics->Factory().CreateTrafficConeActor(kCone, At(kConeLane, 0.0f, kPropZ));
        cone = entities.cones.Add(std::make_shared<ConeEntityType>());
        cone->id = kCone;
        m_physics->Factory().CreateTyreActor(kTyre, At(kTyreLane, 0.0f, kPropZ));
        entities.tyres.Add(std::make_shared<TyreEntityType>())->id = kTyre;
        m_physics->Factory().CreateWaterBarrelActor(kWater, At(kWaterLane, 0.0f, kPropZ));
        entities.waterBarrels.Add(std::make_shared<WaterBarrelEntityType>())->barrelId = kWater;
    }

    std::shared_ptr<SpatialComponentSystem> m_spatial = std::make_shared<SpatialComponentSystem>();
    std::unique_ptr<PhysXComponentSystem> m_physics;
    CarHandlerComponentSystem m_handling;
    float m_time = 0.0f;
};

TEST(RaceTickScenario, FullThrottleForThreeSecondsReachesItsSpeedUprightOnFourWheels)
{
    Track track(kOpenLane);
    track.car->accelerate = 1.0f;
    track.Run(180);
    // About 7 m/s² from the handling's drive at first, easing towards the top speed of 25 m/s.
    EXPECT_GT(track.vehicle.linearVelocity.z, 18.0f);
    EXPECT_LT(track.vehicle.linearVelocity.z, 24.0f);
    EXPECT_LT(std::fabs(track.vehicle.linearVelocity.x), 0.5f);
    EXPECT_TRUE(track.AllWheelsDown());
    EXPECT_GT(track.vehicle.upAxis.y, 0.99f);
    EXPECT_GT(track.vehicle.forwardAxis.z, 0.99f) << "straight on";
    EXPECT_EQ(GetHealthChangeMessageQueue().size(), 0u);
}

TEST(RaceTickScenario, SteeringTurnsTheCarTowardsItsSide)
{
    for (const float steering : {1.0f, -1.0f}) {
        SCOPED_TRACE(steering > 0 ? "right" : "left");
        Track track(kOpenLane);
        track.car->accelerate = 1.0f;
        track.Run(120);
        track.car->steering = steering;
        track.Run(60);
        EXPECT_LT(track.vehicle.forwardAxis.x * steering, -0.3f) << "heading towards the side";
        EXPECT_LT(track.Position().x * steering, -1.0f);
        EXPECT_TRUE(track.AllWheelsDown());
    }
}

TEST(RaceTickScenario, BrakingStopsTheCarThenHoldingTheBrakeReverses)
{
    Track track(kOpenLane);
    track.car->accelerate = 1.0f;
    track.Run(120);
    EXPECT_GT(track.vehicle.linearVelocity.z, 10.0f);
    track.car->accelerate = 0.0f;
    track.car->brake = 1.0f;
    EXPECT_TRUE(track.RunUntil(180, [&] { return track.vehicle.linearVelocity.z < 1.0f; })) << "the brake slows it within 3 s";
    EXPECT_FALSE(track.vehicle.reverseEngaged);
    EXPECT_TRUE(track.RunUntil(60, [&] { return track.vehicle.linearVelocity.z < 0.1f; })) << "and it stops";
    track.Run(120);
    EXPECT_TRUE(track.vehicle.reverseEngaged);
    EXPECT_LT(track.vehicle.linearVelocity.z, -1.0f) << "backwards after the brake was held";
}

TEST(RaceTickScenario, DrivingThroughAConeKnocksItWithoutHarm)
{
    Track track(kConeLane);
    track.car->accelerate = 1.0f;
    EXPECT_TRUE(track.RunUntil(300, [&] { return track.cone->knockTimer > 0.0f; }));
    EXPECT_EQ(track.cone->knockTimer, 8.0f);
    track.Run(30);
    EXPECT_EQ(GetHealthChangeMessageQueue().size(), 0u) << "cones do no damage";
}

TEST(RaceTickScenario, HittingTheWallCostsHealthOnce)
{
    Track track(kOpenLane, kWallZ - 12.0f);
    track.car->accelerate = 1.0f;
    EXPECT_TRUE(track.RunUntil(300, [&] { return track.HealthChanges(HealthChangeMessage::kWall) > 0; }));
    track.car->accelerate = 0.0f;
    track.car->brake = 0.5f;
    track.Run(60);
    EXPECT_EQ(track.HealthChanges(HealthChangeMessage::kWall), 1);
    EXPECT_GT(track.Position().z, kWallZ - 4.0f);
}

TEST(RaceTickScenario, TheWaterBarrelBurstsAndTheCarEntersItsSpill)
{
    Track track(kWaterLane);
    track.car->accelerate = 1.0f;
    const auto posted = [] {
        std::vector<std::pair<uint32_t, int32_t>> messages;
        for (const auto& m : GetWaterBarrelChangeMessageQueue())
            messages.emplace_back(m->id, m->state);
        return messages;
    };
    EXPECT_TRUE(track.RunUntil(300, [&] { return posted().size() >= 2; }));
    const std::vector<std::pair<uint32_t, int32_t>> expected = {{kWater, 0}, {kCar, 1}};
    EXPECT_EQ(posted(), expected);
}

TEST(RaceTickScenario, TwoRunsGiveByteIdenticalCarPoses)
{
    const auto drive = [] {
        std::vector<mat4x4> poses;
        Track track(kConeLane);
        const struct {
            float accelerate, brake, steering;
            int ticks;
        } script[] = {{1, 0, 0, 90}, {1, 0, -0.6f, 30}, {1, 0, 0.4f, 60}, {0, 1, 0, 90}, {0, 1, 0, 60}};
        for (const auto& step : script) {
            track.car->accelerate = step.accelerate;
            track.car->brake = step.brake;
            track.car->steering = step.steering;
            for (int t = 0; t < step.ticks; ++t) {
                track.Run(1);
                poses.push_back(track.Pose());
            }
        }
        return poses;
    };
    const std::vector<mat4x4> first = drive();
    const std::vector<mat4x4> second = drive();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(mat4x4)), 0);
}

}  // namespace
