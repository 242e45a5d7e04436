#pragma once
// EntityBodies: the records (bodies) of a list of game entities of one kind, seen in list order
// without copying the list: for range loops, the standard range algorithms and indexing. The
// list must outlive the view and stay unchanged while it is used.

#include "game/app/entity_store.h"
#include "game/app/game_entity.h"

#include <cstddef>

template <typename Body>
class EntityBodies {
public:
    using Entities = EntityStore::Entities;

    class Iterator {
    public:
        using value_type = Body;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(Entities::const_iterator at) : m_at(at) {}

        Body& operator*() const { return (*m_at)->template BodyAs<Body>(); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        Entities::const_iterator m_at;
    };

    explicit EntityBodies(const Entities& entities) : m_entities(&entities) {}

    Iterator begin() const { return Iterator(m_entities->begin()); }
    Iterator end() const { return Iterator(m_entities->end()); }
    size_t size() const { return m_entities->size(); }
    bool empty() const { return m_entities->empty(); }
    Body& operator[](size_t index) const { return (*m_entities)[index]->template BodyAs<Body>(); }

private:
    const Entities* m_entities;
};
