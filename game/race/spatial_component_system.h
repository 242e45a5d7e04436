#pragma once
// The race's spatial records: one transform record per entity id (4x4 rows, translation in
// column 3), created on first use, and the engine entity each id places. Applying a record
// moves that entity.

#include "engine/core/math/mat4x4.h"
#include "game/app/component_system_base.h"

#include <cstdint>
#include <map>

class cEntity;

class SpatialComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "SpatialComponentSystem";

    void Update() override {}
    void Reset() override;

    mat4x4& GetTransform(uint32_t id);
    // The engine entity that records of the id move (null: none).
    void Bind(uint32_t id, cEntity* entity);
    void ApplyTransform(cEntity* entity, const mat4x4& record);
    void ApplyTransformById(uint32_t id, const mat4x4& record);

private:
    std::map<uint32_t, mat4x4> m_transforms;
    std::map<uint32_t, cEntity*> m_entities;
};
