#pragma once
// The race's physics system: owns the physics core and its actor factory and runs the physics
// half of every race tick. Update removes deleted cars, synchronises cars and barrels with
// their actors and starts the next step of 1/60 s; after the frame is drawn,
// UpdateCarWheelVisuals waits for the step and brings poses, skids and wheel surfaces back into
// the race records. The constructor sets which collision-group pairs report contacts (and how)
// and switches off collision between the second cone group and car bodies. While the simulation
// flag is clear (the race loading) Update does nothing. While it lives, the effects' physical
// particles live in its scene: their queued commands run before each step, the clones of their
// physics objects follow them after it, and their fluids and objects are released before the
// scene goes. Main thread only.

#include "game/app/component_system_base.h"
#include "game/app/race_physics.h"
#include "game/physics/builders/physx_actor_factory.h"
#include "game/physics/system/race_effect_physics.h"

#include <cstdint>
#include <memory>
#include <vector>

class SpatialComponentSystem;
struct CarBody;

class PhysXComponentSystem : public ComponentSystemBase, public RacePhysics {
public:
    static constexpr const char* kName = "PhysXComponentSystem";

    struct GroupPair {
        const char* a;
        const char* b;
        uint32_t flags;   // 2 start of touch, 8 touch, 0x80 forces
    };
    static const GroupPair kContactPairs[20];

    PhysXComponentSystem();
    ~PhysXComponentSystem() override;

    void Update() override;
    // Rebuilds the core with an empty scene and drops pending car deletions.
    void Reset() override;
    // The post-step pass.
    void UpdateCarWheelVisuals();

    void RegisterSurfaceMaterials() override;
    void CreateHotSpotActor() override;
    void CreatePropActor(PropActorKind kind, uint32_t entityId, const mat4x4& transform) override;
    bool CreateCarActor(const std::vector<uint32_t>& ids, const mat4x4& transform, const VehicleComponentData& vehicle,
                        const float box[6]) override;

    PhysXCore& Core() { return m_core; }
    PhysXActorFactory& Factory() { return m_factory; }
    bool Ready() const { return m_ready; }
    // Whether Update steps the physics; set at construction, cleared while a race loads.
    bool Simulating() const { return m_simulating != 0; }
    void SetSimulating(bool simulating) { m_simulating = simulating ? 1 : 0; }
    // Actors whose poses the post-step pass copies; removed ones stay as 0.
    std::vector<uint32_t>& TrackedActorIds() { return m_trackedActorIds; }

private:
    void RemoveDeletedCars();
    void SynchroniseCars();
    void UpdateBarrels();
    void ReleaseEffectFluids();
    void ForgetTracked(uint32_t id);
    void UpdateCarPose(CarBody& car);
    void UpdateWheel(CarBody& car, int wheel, float speed);

    PhysXCore m_core;
    PhysXActorFactory m_factory{m_core};
    RaceEffectPhysicsPort m_effectPort{m_core};
    cEffectPhysicsPort* m_previousEffectPort = nullptr;
    float m_stepTime = 0.0f;
    float m_now = 0.0f;
    bool m_ready = true;
    uint8_t m_simulating = 1;
    std::shared_ptr<SpatialComponentSystem> m_spatialSystem;
    std::vector<uint32_t> m_trackedActorIds;
};

// The collision material name id of a surface kind (tarmac for unknown kinds).
uint32_t GetSurfaceMaterialName(int32_t surfaceKind);

// Holds the race's car light state; nothing to update yet.
class CarLightComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "CarLightComponentSystem";
    struct State {};

    void Update() override {}
    void Reset() override {}

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
