/*
 * Keeps the component stores by type id and makes components into them. CreateComponent finds or
 * makes the type's store, appends the new unowned component to its free list and counts it.
 * EmptyStore drops the entries of both lists but keeps the store.
 */
#include "game/app/component_database.h"

#include "game/app/unordered_removal.h"

ComponentStore& ComponentDatabase::CreateStore(uint32_t typeId)
{
    auto& store = m_stores[typeId];
    store = std::make_shared<ComponentStore>();
    return *store;
}

ComponentStore* ComponentDatabase::GetStore(uint32_t typeId) const
{
    const auto found = m_stores.find(typeId);
    return found != m_stores.end() ? found->second.get() : nullptr;
}

void ComponentDatabase::EmptyStore(uint32_t typeId)
{
    ComponentStore* store = GetStore(typeId);
    if (store == nullptr)
        return;
    for (ComponentStore::Components* list : {&store->Free(), &store->Bound()}) {
        // The loop walks a copy because the removals change the list it would otherwise be
        // walking.
        const ComponentStore::Components copy = *list;
        for (const auto& component : copy)
            RemoveFirstUnordered(*list, component);
    }
}

void ComponentDatabase::Clear()
{
    m_stores.clear();
    m_componentCount = 0;
}

std::shared_ptr<Component> ComponentDatabase::CreateComponent(uint8_t* dataRecord, uint32_t componentId,
                                                              uint32_t typeId)
{
    ComponentStore* store = GetStore(typeId);
    if (store == nullptr)
        store = &CreateStore(typeId);
    auto component = std::make_shared<Component>(Component{dataRecord, componentId, typeId, kInvalidEntityNameId});
    store->Free().push_back(component);
    // EmptyStore does not lower this count; only Clear sets it back to 0.
    ++m_componentCount;
    return component;
}
