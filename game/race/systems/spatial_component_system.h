#pragma once
// SpatialComponentSystem: the race system that owns the placement of the race's entities. It
// keeps the race's SpatialComponentData records (48 bytes: position, 3 float32, at byte 0;
// rotation by rows, 9 float32, at byte 12) in its component-data cache, and the last known world
// transform of each entity id. A transform is a 4x4 matrix by rows, the translation in the
// fourth column of the first three rows. Writing a transform updates the entity's spatial record
// and hands its engine entity A x M x A with A = diag(1, 1, -1): the scene's z is mirrored.

#include "engine/core/math/mat4x4.h"
#include "game/ui/base/string_ids.h"
#include "game/app/component_system_base.h"
#include "game/app/spatial_record.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ComponentDataCache;
class GameEntity;

class SpatialComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "SpatialComponentSystem";
    static constexpr uint32_t kDataTypeId = kSpatialComponentDataId;
    static constexpr std::size_t kRecordSize = 48;

    SpatialComponentSystem();
    ~SpatialComponentSystem() override;

    // Recomputes the world transform (own record times the parent's) of every entity of the
    // updated types that has a parent and spatial records on both.
    void Update() override;
    // Empties the records, the transforms and the updated types.
    void Reset() override;

    // The cached transform; when none, the one built from the entity's own spatial record (its
    // parent not counted) and cached. Null when no entity of the id has a spatial record. Stays
    // valid until Reset.
    const mat4x4* GetWorldTransform(uint32_t id);
    // Writes M into the entity's spatial record (when it has one), caches it and places the
    // entity's engine entity.
    void SetWorldTransform(GameEntity& entity, const mat4x4& transform);
    // SetWorldTransform of the registered entity of the id; without one only caches M.
    void SetWorldTransformById(uint32_t id, const mat4x4& transform);

    ComponentDataCache& Records() { return *m_records; }
    std::vector<uint32_t>& UpdatedTypes() { return m_updatedTypes; }

private:
    std::vector<uint32_t> m_updatedTypes;
    std::map<uint32_t, mat4x4> m_transforms;
    ComponentDataCache* m_records;   // held in the component-data caches
};
