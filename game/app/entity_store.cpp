/*
 * Moves all of a type's entities between its active and free lists at once, starting or stopping
 * each entity's components as it moves.
 */
#include "game/app/entity_store.h"

#include "game/app/game_entity.h"

#include <utility>

void EntityStore::Clear()
{
    m_active = {};
    m_free = {};
}

void EntityStore::ActivateAll()
{
    // std::exchange empties the source list first, so the loop walks a local list while the member
    // lists are edited.
    const Entities moving = std::exchange(m_free, {});
    for (const auto& entity : moving) {
        m_active.push_back(entity);
        entity->StartComponents();
    }
}

void EntityStore::DeactivateAll()
{
    const Entities moving = std::exchange(m_active, {});
    for (const auto& entity : moving) {
        m_free.push_back(entity);
        entity->StopComponents();
    }
}
