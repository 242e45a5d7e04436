/*
 * Implements GameEntity over its body, which holds the id, type id, children, weak parent link and
 * component stores. Activation moves an entity between the Active and Free lists of the
 * EntityDatabase store for its type id, starting or stopping its component stores. Deactivate
 * recurses into the children first; Reactivate restores only the entity itself and hangs it under
 * a parent or among the roots.
 */
#include "game/app/game_entity.h"

#include "engine/world/entity/entity.h"
#include "game/app/component_store.h"
#include "game/app/entity_database.h"
#include "game/app/unordered_removal.h"

#include <algorithm>

GameEntity::GameEntity(std::unique_ptr<GameEntityBody> body, uint32_t id, uint32_t typeId,
                       const uint8_t* creationRecord)
    : m_creationRecord(creationRecord), m_body(std::move(body))
{
    // body must not be null, and this back pointer is what GameEntityBody::Entity() returns.
    m_body->m_entity = this;
    m_body->m_id = id;
    m_body->m_typeId = typeId;
}

GameEntity::~GameEntity()
{
    m_body.reset();
    m_engineEntity = nullptr;
}

void GameEntity::AddChild(const std::shared_ptr<GameEntity>& child)
{
    Children& children = m_body->m_children;
    const uint32_t id = child->GetId();
    // A linear check by id means a child whose id is already listed is neither added again nor
    // reparented.
    if (std::any_of(children.begin(), children.end(), [&](const auto& c) { return c->GetId() == id; }))
        return;
    children.push_back(child);
    // shared_from_this needs this entity to be owned by a shared_ptr already.
    child->SetParent(shared_from_this());
}

void GameEntity::RemoveChild(uint32_t id)
{
    // Only the list entry is removed; the removed child's parent link is left as it was.
    RemoveFirstUnorderedIf(m_body->m_children, [&](const auto& c) { return c->GetId() == id; });
}

ComponentStore* GameEntity::GetComponent(uint32_t componentTypeId) const
{
    const auto found = m_body->m_components.find(componentTypeId);
    return found != m_body->m_components.end() ? found->second.get() : nullptr;
}

void GameEntity::SetComponent(uint32_t componentTypeId, std::shared_ptr<ComponentStore> store)
{
    m_body->m_components[componentTypeId] = std::move(store);
}

void GameEntity::StartComponents()
{
    for (const auto& [type, store] : m_body->m_components)
        store->BindAll();
}

void GameEntity::StopComponents()
{
    for (const auto& [type, store] : m_body->m_components)
        store->UnbindAll();
}

void GameEntity::RemoveFromDatabase()
{
    if (EntityDatabase* database = EntityDatabase::Instance())
        database->RemoveEntity(shared_from_this());
}

void GameEntity::Reactivate(const std::shared_ptr<GameEntity>& parent)
{
    EntityDatabase* database = EntityDatabase::Instance();
    EntityStore* store = database != nullptr ? database->GetEntitiesOfType(GetTypeId()) : nullptr;
    if (store == nullptr)
        return;
    EntityStore::Entities& free = store->Free();
    const auto found = std::find_if(free.begin(), free.end(), [&](const auto& e) { return e->GetId() == GetId(); });
    // Nothing happens when the type has no store or the id is not in the free list, as for an
    // entity that is already active.
    if (found == free.end())
        return;
    const std::shared_ptr<GameEntity> entity = *found;
    free.erase(found);
    store->Active().push_back(entity);
    entity->StartComponents();

    // A parentless entity leaves the roots, and a different parent drops it. Under the same parent
    // it stays listed, and AddChild below then finds it already there.
    const std::shared_ptr<GameEntity> oldParent = entity->GetParent();
    if (!oldParent)
        database->RemoveRoot(entity->GetId());
    else if (oldParent != parent)
        oldParent->RemoveChild(entity->GetId());
    entity->SetParent(parent);
    if (parent)
        parent->AddChild(entity);
    else
        database->AddRoot(entity);
}

void GameEntity::Deactivate()
{
    // The loop runs over a copy, so it does not depend on the child list while children
    // deactivate; children stop before their parent does.
    const Children children = m_body->m_children;
    for (const auto& child : children)
        child->Deactivate();
    StopComponents();
    EntityDatabase* database = EntityDatabase::Instance();
    EntityStore* store = database != nullptr ? database->GetEntitiesOfType(GetTypeId()) : nullptr;
    if (store == nullptr)
        return;
    const std::shared_ptr<GameEntity> self = shared_from_this();
    // Free gets the entity only when it was taken out of Active, so a second Deactivate does not
    // list it twice.
    if (RemoveFirstUnordered(store->Active(), self))
        store->Free().push_back(self);
}

cEntity* GameEntity::EngineEntity() const
{
    return static_cast<cEntity*>(m_engineEntity.Get());
}

void GameEntity::SetEngineEntity(cEntity* entity)
{
    m_engineEntity = entity;
}
