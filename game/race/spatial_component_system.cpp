/*
 * Keeps one 4x4 transform record per id and a map from id to the engine entity that id places.
 * Applying a record copies its top three rows into the entity's 4x3 matrix.
 */
#include "game/race/spatial_component_system.h"

#include "engine/world/entity/entity.h"

void SpatialComponentSystem::Reset()
{
    m_transforms.clear();
    m_entities.clear();
}

mat4x4& SpatialComponentSystem::GetTransform(uint32_t id)
{
    // try_emplace inserts the identity only for a new id, so an existing record comes back
    // unchanged and callers may write through the reference.
    return m_transforms.try_emplace(id, kMat4x4Identity).first->second;
}

void SpatialComponentSystem::Bind(uint32_t id, cEntity* entity)
{
    if (entity)
        m_entities[id] = entity;
    else
        m_entities.erase(id);
}

void SpatialComponentSystem::ApplyTransform(cEntity* entity, const mat4x4& record)
{
    if (entity == nullptr)
        return;
    mat4x3 matrix;
    // Row 3 of the record is dropped, and the translation in column 3 of rows 0 to 2 carries over.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            matrix.m[row][column] = record.m[row][column];
    entity->SetMatrix(matrix);
}

void SpatialComponentSystem::ApplyTransformById(uint32_t id, const mat4x4& record)
{
    const auto found = m_entities.find(id);
    if (found != m_entities.end())
        ApplyTransform(found->second, record);
}
