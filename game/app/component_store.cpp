/*
 * Moves components between a store's free and bound lists and repeats each move in the database's
 * store for the same type. That repeat is skipped when this store is the database's own, so that
 * store does not get each component twice.
 */
#include "game/app/component_store.h"

#include "game/app/component_database.h"
#include "game/app/unordered_removal.h"

void ComponentStore::Clear()
{
    m_bound = {};
    m_free = {};
}

void ComponentStore::BindAll()
{
    ComponentDatabase* database = ComponentDatabase::Instance();
    for (const auto& component : m_free) {
        m_bound.push_back(component);
        // Without a database instance, only this store's own lists change.
        ComponentStore* shared = database != nullptr ? database->GetStore(component->typeId) : nullptr;
        if (shared != nullptr && shared != this)
            shared->Bound().push_back(component);
    }
    // Emptied only after the loop, since the loop walks this list.
    m_free = {};
}

void ComponentStore::UnbindAll()
{
    ComponentDatabase* database = ComponentDatabase::Instance();
    for (const auto& component : m_bound) {
        m_free.push_back(component);
        component->ownerEntityId = kInvalidEntityNameId;
        ComponentStore* shared = database != nullptr ? database->GetStore(component->typeId) : nullptr;
        if (shared != nullptr && shared != this)
            RemoveFirstUnordered(shared->Bound(), component);
    }
    m_bound = {};
}
