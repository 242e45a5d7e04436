#pragma once
// EntityDatabase: the game system of the race records of every entity, one list per entity type,
// in the order they were added. So far the types the physics works on.

#include "game/app/game_system_base.h"
#include "game/race/car_entity_type.h"
#include "game/race/prop_entity_types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class EntityList {
public:
    using Entries = std::vector<std::shared_ptr<T>>;

    std::shared_ptr<T> Add(std::shared_ptr<T> entity)
    {
        m_entries.push_back(entity);
        return entity;
    }
    // The first entity with that id, empty when none.
    template <typename IdOf>
    std::shared_ptr<T> Find(uint32_t id, IdOf idOf) const
    {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return idOf(*e) == id; });
        return found != m_entries.end() ? *found : nullptr;
    }
    void Remove(const std::shared_ptr<T>& entity) { std::erase(m_entries, entity); }
    const Entries& Entities() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

private:
    Entries m_entries;
};

class EntityDatabase : public SingleGameSystem<EntityDatabase> {
public:
    static constexpr const char* kName = "EntityDatabase";

    // The instance, made by its creator on first use.
    static EntityDatabase& Get();

    std::shared_ptr<CarEntityType> FindCar(uint32_t id) const { return cars.Find(id, [](const CarEntityType& c) { return c.carId; }); }
    std::shared_ptr<TyreEntityType> FindTyre(uint32_t id) const { return tyres.Find(id, KnockableId); }
    std::shared_ptr<ConeEntityType> FindCone(uint32_t id) const { return cones.Find(id, KnockableId); }
    void Clear();

    EntityList<CarEntityType> cars;
    EntityList<OilBarrelEntityType> oilBarrels;
    EntityList<WaterBarrelEntityType> waterBarrels;
    EntityList<ExplodingBarrelEntityType> explodingBarrels;
    EntityList<TyreEntityType> tyres;
    EntityList<ConeEntityType> cones;

private:
    static uint32_t KnockableId(const KnockableEntityType& prop) { return prop.id; }
};
