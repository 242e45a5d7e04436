#pragma once
// Whole race ticks on the physics stand-in at 60 Hz for one car: the car handling, the physics
// system's update (synchronisation, forces, the step) and the post-step pass, on a cooked flat
// tarmac ground with walls of "collision_wall" and, when asked, a cone, a tyre and a water
// barrel. The car's frame is right-handed with y up and z forward, so its right side is -x.

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/handling/car_handler_component_system.h"
#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_actor.h"
#include "host/physx/nx_shape.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace race_track {

constexpr uint32_t kCar = 100, kCone = 400, kTyre = 300, kWater = 500;
inline const float kCarBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

// A wall 3 m high standing on the ground from (x0, z0) to (x1, z1).
struct Wall {
    float x0, z0, x1, z1;
};

struct Layout {
    float groundHalfSize = 200.0f;
    std::vector<Wall> walls;
    NxVec3 cone, tyre, water;   // prop positions, when `props`
    bool props = false;
};

// The spawn pose at (x, 0.5, z), turned by `yaw` radians from +z towards +x.
inline mat4x4 Spawn(float x, float z, float yaw = 0.0f)
{
    mat4x4 m = At(x, 0.5f, z);
    if (yaw == 0.0f)
        return m;
    m.m[0][0] = m.m[2][2] = std::cos(yaw);
    m.m[0][2] = std::sin(yaw);
    m.m[2][0] = -std::sin(yaw);
    return m;
}

inline void ClearGameState()
{
    EntityDatabase::Get().Clear();
    cZNTEventsWrapper::Get().ClearCounters();
    DropCarForceMessages();
    GetCarDeleteMessageQueue().clear();
    GetRumbleMessageQueue().clear();
    GetHealthChangeMessageQueue().clear();
    GetWheelMaterialChangeMessageQueue().clear();
    GetWaterBarrelChangeMessageQueue().clear();
}

class Track {
public:
    Track(const Layout& layout, const mat4x4& spawn, const VehicleComponentData& tuning = DrivingTestVehicle())
        : vehicle(tuning)
    {
        ClearGameState();
        cPRGame::SetTickTime(1.0f / 60.0f);
        cPRGame::SetGameTime(0.0f);
        AddGameSystem(StringHash(SpatialComponentSystem::kName), m_spatial);
        m_physics = std::make_unique<PhysXComponentSystem>();
        AddGroundAndWalls(layout);
        if (layout.props)
            AddProps(layout);
        auto car = EntityDatabase::Get().CreateBody<CarBody>(kCar);
        car->memberIds = {kCar, kCar + 1, kCar + 2, kCar + 3, kCar + 4};
        car->vehicleRecord = &vehicle;
        m_physics->Factory().CreateCarActor({kCar, kCar + 1, kCar + 2, kCar + 3, kCar + 4}, spawn, vehicle, kCarBox);
        m_physics->TrackedActorIds() = {kCone, kTyre, kWater};
        this->car = car.get();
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
    // Throttle that holds the car near `speed` (m/s) without braking.
    void HoldSpeed(float speed)
    {
        car->control.accelerate = std::clamp((speed - Length(vehicle.linearVelocity)) * 0.5f, 0.0f, 1.0f);
    }
    float Time() const { return m_time; }
    NxActor& Body() { return *m_physics->Core().FindActor(kCar); }
    NxVec3 Position() { return Body().getGlobalPosition(); }
    NxVec3 Velocity() { return Body().getLinearVelocity(); }
    mat4x4 Pose()
    {
        mat4x4 pose = kMat4x4Identity;
        m_physics->Core().ReadActorPose(kCar, pose);
        return pose;
    }
    // Degrees between the car's heading and its velocity on the ground.
    float SlipDegrees() const
    {
        return std::fabs(std::atan2(vehicle.linearVelocity.x, vehicle.linearVelocity.z)) * 57.29578f;
    }
    // The lowest point of the car's body shapes (its capsules) above the ground.
    float LowestBodyPoint()
    {
        float lowest = INFINITY;
        NxActor& body = Body();
        for (NxU32 s = 0; s < body.getNbShapes(); ++s) {
            if (const NxCapsuleShape* capsule = body.getShapes()[s]->isCapsule()) {
                const NxMat34 pose = capsule->getGlobalPose();
                const float axisY = (pose.M * NxVec3(0.0f, 1.0f, 0.0f)).y;
                lowest = std::min(lowest, pose.t.y - std::fabs(axisY) * capsule->getHeight() * 0.5f - capsule->getRadius());
            }
        }
        return lowest;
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

    VehicleComponentData vehicle;
    CarBody* car = nullptr;
    std::shared_ptr<ConeEntityType> cone;

private:
    void AddGroundAndWalls(const Layout& layout)
    {
        PhysXMaterialRecord material;
        material.name = StringHash("collision_tarmac");
        material.dynamicFriction = material.staticFriction = 1.0f;
        m_physics->Core().AddMaterial(material);
        const std::vector<uint8_t> ground = CookFlatSquare(layout.groundHalfSize);
        m_physics->Factory().CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, material.name);
        if (layout.walls.empty())
            return;

        material.name = StringHash("collision_wall");
        material.dynamicFriction = material.staticFriction = 0.5f;
        m_physics->Core().AddMaterial(material);
        std::vector<NxVec3> vertices;
        std::vector<uint32_t> indices;
        for (const Wall& wall : layout.walls) {
            const uint32_t first = uint32_t(vertices.size());
            vertices.insert(vertices.end(), {{wall.x0, 0, wall.z0}, {wall.x1, 0, wall.z1}, {wall.x1, 3, wall.z1}, {wall.x0, 3, wall.z0}});
            indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
        }
        const std::vector<uint8_t> walls = CookTriangleMesh(vertices, indices);
        m_physics->Factory().CreateCollisionMeshActor(walls.data(), walls.size(), StringHash("CollisionGroup_Wall"), material.name);
    }
    void AddProps(const Layout& layout)
    {
        EntityDatabase& entities = EntityDatabase::Get();
        m_physics->Factory().CreateTrafficConeActor(kCone, At(layout.cone.x, layout.cone.y, layout.cone.z));
        cone = entities.CreateBody<ConeEntityType>(kCone);
        m_physics->Factory().CreateTyreActor(kTyre, At(layout.tyre.x, layout.tyre.y, layout.tyre.z));
        entities.CreateBody<TyreEntityType>(kTyre);
        m_physics->Factory().CreateWaterBarrelActor(kWater, At(layout.water.x, layout.water.y, layout.water.z));
        entities.CreateBody<WaterBarrelEntityType>(kWater);
    }

    std::shared_ptr<SpatialComponentSystem> m_spatial = std::make_shared<SpatialComponentSystem>();
    std::unique_ptr<PhysXComponentSystem> m_physics;
    CarHandlerComponentSystem m_handling;
    float m_time = 0.0f;
};

}  // namespace race_track
