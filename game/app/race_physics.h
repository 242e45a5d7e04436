#pragma once
// RacePhysics: what the track, the cars and the props ask of the race's physics system (the
// race system "PhysXComponentSystem", which implements it above them): the surface materials,
// the hot-spot trigger, a prop's actor and a car's actor. Transforms are 4x4 rows with the
// translation in the fourth column, in the physics frame. Main thread only.

#include "engine/core/math/mat4x4.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"

#include <cstdint>
#include <memory>
#include <vector>

struct VehicleComponentData;

enum class PropActorKind { kExplodingBarrel, kOilBarrel, kWaterBarrel, kTrafficCone, kTyre };

class RacePhysics {
public:
    static constexpr uint32_t kSystemId = kPhysXComponentSystemId;

    virtual ~RacePhysics() = default;

    // Registers every material of the surface materials server; known names keep their first.
    virtual void RegisterSurfaceMaterials() = 0;
    virtual void CreateHotSpotActor() = 0;
    virtual void CreatePropActor(PropActorKind kind, uint32_t entityId, const mat4x4& transform) = 0;
    // ids: the car's id, then its wheels'; box: the car model's minimum and maximum corners.
    // False when no actor was made.
    virtual bool CreateCarActor(const std::vector<uint32_t>& ids, const mat4x4& transform,
                                const VehicleComponentData& vehicle, const float box[6]) = 0;

    // The race's physics system; empty when the game has none.
    static std::shared_ptr<RacePhysics> Find()
    {
        return std::dynamic_pointer_cast<RacePhysics>(GetGameSystem(kSystemId));
    }
};
