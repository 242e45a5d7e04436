#pragma once
// GameEntityBody: the type-specific part of a game entity (game_entity.h). Its common part holds
// the entity's id and type id, its component stores by component-data type id, its children
// and its parent; cars and props derive their race records from it. Inline only, so that the
// race records below the game application can derive it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ComponentStore;
class GameEntity;

class GameEntityBody {
public:
    GameEntityBody() = default;
    // The common part is the entity's place in the database: a copy belongs to no entity, and
    // assigning a derived body's values keeps the target's place.
    GameEntityBody(const GameEntityBody&) {}
    GameEntityBody& operator=(const GameEntityBody&) { return *this; }
    virtual ~GameEntityBody() = default;

    // Sets the body up from the data record the entity is created from.
    virtual void Create(const uint8_t* /*creationRecord*/) {}

    // The game entity that holds this body.
    GameEntity& Entity() const { return *m_entity; }
    uint32_t Id() const { return m_id; }
    uint32_t TypeId() const { return m_typeId; }

private:
    friend class GameEntity;

    GameEntity* m_entity = nullptr;
    uint32_t m_id = 0;
    uint32_t m_typeId = 0;
    std::map<uint32_t, std::shared_ptr<ComponentStore>> m_components;
    std::vector<std::shared_ptr<GameEntity>> m_children;
    // Weak: the parent holds its children, and a shared link back would keep both alive forever.
    std::weak_ptr<GameEntity> m_parent;
};
