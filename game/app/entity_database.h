#pragma once
// EntityDatabase: the game system in which every game entity of a race lives (cars and wheels,
// props, level objects). It keeps one EntityStore per entity type id (unsigned order), the root
// entities (those without a parent, in registration order until removals), the parent-to-children
// links still to be made (made by ResolveLinks once the level's entities exist), and the ids of
// all registered entities with their types. GameState's exit clears it after every race. Lookups
// of an unregistered type find nothing. Main thread only.

#include "engine/platform/string_hash.h"
#include "game/app/entity_bodies.h"
#include "game/app/entity_store.h"
#include "game/app/game_entity.h"
#include "game/app/game_system_base.h"
#include "game/race/car_body.h"
#include "game/race/prop_entity_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class EntityDatabase : public SingleGameSystem<EntityDatabase> {
public:
    static constexpr const char* kName = "EntityDatabase";

    // The instance, made by its creator on first use.
    static EntityDatabase& Get();

    // A new empty store for the type, replacing (and releasing) one kept there.
    EntityStore& RegisterType(uint32_t typeId);
    bool HasType(uint32_t typeId) const { return m_types.contains(typeId); }
    // The type's store; null when the type is not registered.
    EntityStore* GetEntitiesOfType(uint32_t typeId) const;

    // Makes an active entity of the type (registering the type when new) around the body, with
    // the creation record (the body's Create runs with it when given), and registers it under
    // parent (a root when empty).
    std::shared_ptr<GameEntity> CreateEntity(std::unique_ptr<GameEntityBody> body, uint32_t typeId, uint32_t id,
                                             const uint8_t* creationRecord, const std::shared_ptr<GameEntity>& parent);
    // The database's side of an entity's creation: the link to its parent is recorded for
    // ResolveLinks (or the entity becomes a root), its id is listed and counted.
    void RegisterEntity(const std::shared_ptr<GameEntity>& entity, uint32_t typeId,
                        const std::shared_ptr<GameEntity>& parent);

    // The first active entity of the type with the id; empty when none, for the invalid type and
    // for a type not registered.
    std::shared_ptr<GameEntity> FindEntity(uint32_t typeId, uint32_t id) const;
    bool HasActiveEntity(uint32_t typeId, uint32_t id) const { return FindEntity(typeId, id) != nullptr; }
    // Depth first in pre-order from start (from the roots when empty): an entity before its
    // children, the subtrees in list order. Empty when none has the id.
    std::shared_ptr<GameEntity> FindInTree(uint32_t id, const std::shared_ptr<GameEntity>& start) const;
    // The active entity of the id under the type the id was registered with (the first
    // registration that has one); empty when none.
    std::shared_ptr<GameEntity> FindById(uint32_t id) const;
    // Makes the recorded links in ascending parent id order: each child goes under its parent
    // and leaves the roots. Parent and child are looked for in the tree, else among the
    // registered entities (a child registered under a parent is no root, so not in the tree
    // yet); a link whose parent or child is not found is skipped. The links are emptied.
    void ResolveLinks();
    // Records a link for ResolveLinks: the child goes under the parent.
    void AddLink(uint32_t parentId, uint32_t childId) { m_links[parentId].push_back(childId); }

    // Clears the entity's component stores, takes it out of its store's active list, its
    // parent's children, the roots and the id list. Its free-list entry stays.
    void RemoveEntity(const std::shared_ptr<GameEntity>& entity);
    void RemoveRoot(uint32_t id);
    void RemoveId(uint32_t id);
    // Forgets every entity, link and type; the count becomes 0.
    void Clear();

    void AddRoot(const std::shared_ptr<GameEntity>& entity) { m_roots.push_back(entity); }
    uint32_t EntityCount() const { return m_entityCount; }
    const std::vector<std::shared_ptr<GameEntity>>& Roots() const { return m_roots; }
    const std::map<uint32_t, std::vector<uint32_t>>& PendingLinks() const { return m_links; }
    const std::vector<std::pair<uint32_t, uint32_t>>& Ids() const { return m_ids; }

    // Race records of one kind, Body deriving GameEntityBody with its type id in Body::kTypeId.
    template <typename Body>
    std::shared_ptr<Body> CreateBody(uint32_t id, const std::shared_ptr<GameEntity>& parent = nullptr)
    {
        const auto entity = CreateEntity(std::make_unique<Body>(), Body::kTypeId, id, nullptr, parent);
        return std::shared_ptr<Body>(entity, &entity->template BodyAs<Body>());
    }
    // The record of the first active entity of the kind with the id; it keeps its entity alive.
    template <typename Body>
    std::shared_ptr<Body> FindBody(uint32_t id) const
    {
        const auto entity = FindEntity(Body::kTypeId, id);
        return entity ? std::shared_ptr<Body>(entity, &entity->template BodyAs<Body>()) : nullptr;
    }
    std::shared_ptr<CarBody> FindCar(uint32_t id) const { return FindBody<CarBody>(id); }
    std::shared_ptr<TyreEntityType> FindTyre(uint32_t id) const { return FindBody<TyreEntityType>(id); }
    std::shared_ptr<ConeEntityType> FindCone(uint32_t id) const { return FindBody<ConeEntityType>(id); }
    // The records of the active entities of the kind, in list order.
    template <typename Body>
    EntityBodies<Body> ActiveBodies() const
    {
        const EntityStore* store = GetEntitiesOfType(Body::kTypeId);
        return EntityBodies<Body>(store != nullptr ? store->Active() : kNoEntities);
    }

private:
    static inline const EntityStore::Entities kNoEntities;

    // FindInTree from the roots, else FindById.
    std::shared_ptr<GameEntity> FindRegistered(uint32_t id) const;

    uint32_t m_entityCount = 0;
    std::map<uint32_t, std::shared_ptr<EntityStore>> m_types;
    std::vector<std::shared_ptr<GameEntity>> m_roots;
    std::map<uint32_t, std::vector<uint32_t>> m_links;
    std::vector<std::pair<uint32_t, uint32_t>> m_ids;
};
