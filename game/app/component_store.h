#pragma once
// ComponentStore: the components of one component-data type, bound (owned by an entity) and free
// (made, not yet bound). The ComponentDatabase keeps one per type; each entity body keeps one per
// type of its own components. Binding and unbinding keep the database's bound lists in step.

#include "game/app/component.h"

#include <cstddef>
#include <memory>
#include <vector>

class ComponentStore {
public:
    using Components = std::vector<std::shared_ptr<Component>>;

    explicit ComponentStore(std::size_t room = 0)
    {
        m_bound.reserve(room);
        m_free.reserve(room);
    }
    virtual ~ComponentStore() = default;

    // Releases every component of both lists.
    virtual void Clear();
    // Moves every free component to the bound list, and appends it to the bound list of its
    // type's store in the ComponentDatabase.
    virtual void BindAll();
    // Moves every bound component to the free list, without an owner, and takes it out of the
    // bound list of its type's store in the ComponentDatabase.
    virtual void UnbindAll();

    Components& Bound() { return m_bound; }
    Components& Free() { return m_free; }
    const Components& Bound() const { return m_bound; }
    const Components& Free() const { return m_free; }

private:
    Components m_bound;
    Components m_free;
};
