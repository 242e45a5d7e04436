/*
 * Keeps entities' world transforms. Spatial records hold the transforms, and m_transforms caches a
 * matrix per id. Update recomputes entities of the registered types that have a parent, from their
 * record and their parent's. GetWorldTransform falls back to the entity's own record and caches
 * it. SetWorldTransform writes the record, the cache and the engine entity's scene matrix. Reset,
 * also run by the destructor, empties all three stores.
 */
#include "game/race/systems/spatial_component_system.h"

#include "engine/core/math/mat4x3.h"
#include "engine/world/entity/entity.h"
#include "game/app/component_data_cache.h"
#include "game/app/component_store.h"
#include "game/app/entity_database.h"

#include <memory>

namespace {

// Converts between the race's and the scene's coordinates.
constexpr mat4x3 kAxis{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}}};

// The data record of the first bound component of the entity's spatial store; null when none.
uint8_t* SpatialRecord(const GameEntity& entity)
{
    const ComponentStore* store = entity.GetComponent(SpatialComponentSystem::kDataTypeId);
    if (store == nullptr || store->Bound().empty())
        return nullptr;
    return store->Bound().front()->dataRecord;
}

}  // namespace

SpatialComponentSystem::SpatialComponentSystem()
{
    // The shared ComponentDataCaches map owns the cache; m_records is only a raw pointer into it.
    auto records = std::make_shared<ComponentDataCache>(kRecordSize);
    m_records = records.get();
    ComponentDataCaches()[kDataTypeId] = std::move(records);
}

SpatialComponentSystem::~SpatialComponentSystem()
{
    Reset();
}

void SpatialComponentSystem::Update()
{
    const EntityDatabase* database = EntityDatabase::Instance();
    if (database == nullptr)
        return;
    for (const uint32_t type : m_updatedTypes) {
        const EntityStore* store = database->GetEntitiesOfType(type);
        if (store == nullptr)
            continue;
        for (const auto& entity : store->Active()) {
            const std::shared_ptr<GameEntity> parent = entity->GetParent();
            const uint8_t* own = SpatialRecord(*entity);
            const uint8_t* parents = parent ? SpatialRecord(*parent) : nullptr;
            // Entities without a parent, or without a record on either side, keep whatever the
            // cache already holds.
            if (own != nullptr && parents != nullptr)
                m_transforms[entity->GetId()] =
                    Mat4x4Multiply(SpatialRecordTransform(own), SpatialRecordTransform(parents));
        }
    }
}

void SpatialComponentSystem::Reset()
{
    m_records->UnloadAll();
    m_transforms.clear();
    m_updatedTypes.clear();
}

const mat4x4* SpatialComponentSystem::GetWorldTransform(uint32_t id)
{
    const auto cached = m_transforms.find(id);
    if (cached != m_transforms.end())
        return &cached->second;
    const EntityDatabase* database = EntityDatabase::Instance();
    const std::shared_ptr<GameEntity> entity = database != nullptr ? database->FindById(id) : nullptr;
    const uint8_t* record = entity ? SpatialRecord(*entity) : nullptr;
    // A miss reads the record once. Later calls return the cached matrix even if the record
    // changes, until Update or SetWorldTransform refreshes it.
    return record != nullptr ? &(m_transforms[id] = SpatialRecordTransform(record)) : nullptr;
}

void SpatialComponentSystem::SetWorldTransform(GameEntity& entity, const mat4x4& transform)
{
    if (uint8_t* record = SpatialRecord(entity))
        WriteSpatialRecord(record, transform);
    m_transforms[entity.GetId()] = transform;
    cEntity* engineEntity = entity.EngineEntity();
    if (engineEntity == nullptr)
        return;
    mat4x3 scene;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            scene.m[row][column] = transform.m[row][column];
    // The scene's z axis points the other way, so the transform is multiplied by kAxis on both
    // sides to flip z in its basis and translation. The 4x4's fourth row is dropped.
    engineEntity->SetMatrix(Mat4x3Multiply(Mat4x3Multiply(kAxis, scene), kAxis));
}

void SpatialComponentSystem::SetWorldTransformById(uint32_t id, const mat4x4& transform)
{
    const EntityDatabase* database = EntityDatabase::Instance();
    if (const std::shared_ptr<GameEntity> entity = database != nullptr ? database->FindById(id) : nullptr)
        SetWorldTransform(*entity, transform);
    else
        m_transforms[id] = transform;
}
