#pragma once
// GameEntity: the game layer's object for one entity of a race (a car, a wheel, a prop), always
// held by shared pointer and filed in the EntityDatabase. It holds a weak reference to its
// engine entity (the level node it was spawned from, or the car's engine entity), the data record
// it was created from (none for level-node props) and its body, which it owns.
//
// An entity is active (in its type store's active list) from creation; Deactivate moves it and
// its children to the free list with their components stopped, Reactivate brings it back, and
// RemoveFromDatabase ends it. Main thread only.

#include "engine/core/object/weak_ptr.h"
#include "game/app/game_entity_body.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class cEntity;

class GameEntity : public std::enable_shared_from_this<GameEntity> {
public:
    using Children = std::vector<std::shared_ptr<GameEntity>>;
    using Components = std::map<uint32_t, std::shared_ptr<ComponentStore>>;

    GameEntity(std::unique_ptr<GameEntityBody> body, uint32_t id, uint32_t typeId, const uint8_t* creationRecord);
    ~GameEntity();
    GameEntity(const GameEntity&) = delete;
    GameEntity& operator=(const GameEntity&) = delete;

    std::shared_ptr<GameEntity> GetParent() const { return m_body->m_parent.lock(); }
    bool HasParent() const { return !m_body->m_parent.expired(); }
    void SetParent(const std::shared_ptr<GameEntity>& parent) { m_body->m_parent = parent; }
    const uint32_t& GetId() const { return m_body->m_id; }
    void SetId(uint32_t id) { m_body->m_id = id; }
    const uint32_t& GetTypeId() const { return m_body->m_typeId; }
    void SetTypeId(uint32_t typeId) { m_body->m_typeId = typeId; }

    const Children& GetChildren() const { return m_body->m_children; }
    void SetChildren(const Children& children) { m_body->m_children = children; }
    // Appends the child and makes this entity its parent; nothing when a child of that id is
    // already listed.
    void AddChild(const std::shared_ptr<GameEntity>& child);
    // Removes the first child of the id (the last child takes its place).
    void RemoveChild(uint32_t id);

    // The component store kept under the component-data type id; null when none.
    ComponentStore* GetComponent(uint32_t componentTypeId) const;
    const Components& GetComponents() const { return m_body->m_components; }
    void SetComponent(uint32_t componentTypeId, std::shared_ptr<ComponentStore> store);
    // BindAll / UnbindAll of every component store, in ascending type id order.
    void StartComponents();
    void StopComponents();

    // EntityDatabase::RemoveEntity of this entity.
    void RemoveFromDatabase();
    // Takes this entity back from its store's free list and hangs it under parent (a root when
    // empty).
    void Reactivate(const std::shared_ptr<GameEntity>& parent);
    // Deactivates the children, stops the components and moves this entity to its store's free
    // list.
    void Deactivate();

    cEntity* EngineEntity() const;
    void SetEngineEntity(cEntity* entity);
    const uint8_t* CreationRecord() const { return m_creationRecord; }
    GameEntityBody& Body() const { return *m_body; }
    template <typename Body>
    Body& BodyAs() const { return static_cast<Body&>(*m_body); }

private:
    cWPtr m_engineEntity;
    const uint8_t* m_creationRecord;
    std::unique_ptr<GameEntityBody> m_body;
};
