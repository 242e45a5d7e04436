#pragma once
// EntityStore: the game entities of one entity type, active and free (deactivated, kept for
// reuse). The EntityDatabase keeps one per registered type.

#include <memory>
#include <vector>

class GameEntity;

class EntityStore {
public:
    using Entities = std::vector<std::shared_ptr<GameEntity>>;

    virtual ~EntityStore() = default;

    // Empties both lists.
    virtual void Clear();
    // Moves every free entity to the active list and starts its components.
    virtual void ActivateAll();
    // Moves every active entity to the free list and stops its components.
    virtual void DeactivateAll();

    Entities& Active() { return m_active; }
    Entities& Free() { return m_free; }
    const Entities& Active() const { return m_active; }
    const Entities& Free() const { return m_free; }

private:
    Entities m_active;
    Entities m_free;
};
