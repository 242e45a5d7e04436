#pragma once
// Builds the physical things of a race as actors of the physics core, each with its fixed
// shapes, sizes, materials and collision groups: water, oil and exploding barrels, traffic
// cones, loose tyres, the hot-spot trigger, cars with four wheels and the level's static
// collision meshes. A builder registers the shape descriptors, then the body, then the actor
// (and for an exploding barrel its force field); it returns the actor id, or the empty id
// when no actor was made, in which case it registers nothing more.
//
// Counted objects are named prefix + number (the first of a kind is 0); bodies name + "_body",
// shapes name + "_capsule_shape"[index], "_sphere_shape" or "_mesh_shape". Props keep the
// actor id their caller gives. Transforms are 4x4 rows with the translation in column 3.

#include "game/physics/core/physx_core.h"

#include <cstdint>
#include <string>
#include <vector>

struct VehicleComponentData;

class PhysXActorFactory {
public:
    static constexpr PhysXNameId kLateralTyreFunction = StringHash("LateralTyreFunction");
    static constexpr PhysXNameId kLongitudinalTyreFunction = StringHash("LongitudinalTyreFunction");
    static constexpr PhysXNameId kHotSpotActor = StringHash("HOT_SPOT");
    static constexpr PhysXNameId kExplosionKernel = StringHash("ExplodingBarrelExplosionLinearKernel");
    static constexpr float kWheelRadius = 0.356f;

    // Registers the lateral and longitudinal tyre functions.
    explicit PhysXActorFactory(PhysXCore& core);

    PhysXNameId CreateWaterBarrelActor(PhysXNameId actorId, const mat4x4& transform);
    PhysXNameId CreateOilBarrelActor(PhysXNameId actorId, const mat4x4& transform);
    PhysXNameId CreateExplodingBarrelActor(PhysXNameId actorId, const mat4x4& transform);
    PhysXNameId CreateTrafficConeActor(PhysXNameId actorId, const mat4x4& transform);
    PhysXNameId CreateTyreActor(PhysXNameId actorId, const mat4x4& transform);
    PhysXNameId CreateHotSpotActor();
    // ids: the car's id, then its four wheel ids (the last id stands in for missing ones); box:
    // min x, y, z, max x, y, z of the car model. A box too small for the car's capsules (a
    // non-positive height or width term) is refused.
    PhysXNameId CreateCarActor(const std::vector<PhysXNameId>& ids, const mat4x4& transform,
                               const VehicleComponentData& vehicle, const float box[6]);
    PhysXNameId CreateCollisionMeshActor(const uint8_t* bytes, size_t size, PhysXNameId group, PhysXNameId material);

    const std::vector<PhysXNameId>& GetPropActorIds() const { return m_propActorIds; }
    PhysXNameId GetLastWheelId() const { return m_lastWheelId; }

private:
    enum Kind { kWaterBarrels, kOilBarrels, kExplodingBarrels, kTrafficCones, kTyres = 5, kCars = 8, kWheels, kCollisionMeshes, kKindCount = 12 };
    struct PropSpec;

    std::string NextName(Kind kind, const char* prefix);
    PhysXNameId CreateSpilledBarrel(const PropSpec& spec, PhysXNameId actorId, const mat4x4& transform);
    PhysXNameId CreateProp(const PropSpec& spec, const std::string& name, PhysXNameId actorId, const mat4x4& transform);
    void AddExplosionField(const std::string& name, PhysXNameId actorId);

    int32_t m_counters[kKindCount];
    PhysXNameId m_lastWheelId = kNoPhysXName;
    std::vector<PhysXNameId> m_propActorIds;
    PhysXCore& m_core;
};
