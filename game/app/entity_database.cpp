/*
 * Keeps game entities in one store per type and in a parent-child tree whose links are queued at
 * creation and made later. CreateEntity finds or makes the type's store, builds the entity,
 * appends it to the store's active list and passes it to RegisterEntity. RegisterEntity either
 * queues a parent link or makes the entity a root, and lists its id with its type. ResolveLinks
 * turns the queued links into children, finding each entity first in the tree and then through the
 * id list and the type stores. RemoveEntity undoes each of these places with swap-with-last
 * removals, so list order changes after any removal.
 */
#include "game/app/entity_database.h"

#include "game/app/component_store.h"
#include "game/app/unordered_removal.h"
#include "game/ui/base/string_ids.h"

EntityDatabase& EntityDatabase::Get()
{
    // Create's result is dereferenced directly, so Create must yield a non-null instance for this
    // name.
    return *Create(StringHash(kName));
}

EntityStore& EntityDatabase::RegisterType(uint32_t typeId)
{
    // operator[] inserts an empty pointer for a new id, and the assignment below drops any store
    // already there, so that store's entities can no longer be reached through the database.
    auto& store = m_types[typeId];
    store = std::make_shared<EntityStore>();
    return *store;
}

EntityStore* EntityDatabase::GetEntitiesOfType(uint32_t typeId) const
{
    const auto found = m_types.find(typeId);
    return found != m_types.end() ? found->second.get() : nullptr;
}

std::shared_ptr<GameEntity> EntityDatabase::CreateEntity(std::unique_ptr<GameEntityBody> body, uint32_t typeId,
                                                         uint32_t id, const uint8_t* creationRecord,
                                                         const std::shared_ptr<GameEntity>& parent)
{
    EntityStore* store = GetEntitiesOfType(typeId);
    if (store == nullptr)
        store = &RegisterType(typeId);
    // The record pointer itself is kept by the entity (CreationRecord returns it), so the record
    // must stay valid as long as that accessor is used.
    auto entity = std::make_shared<GameEntity>(std::move(body), id, typeId, creationRecord);
    if (creationRecord != nullptr)
        entity->Body().Create(creationRecord);
    // Appended before RegisterEntity, so FindEntity and FindById can reach a child whose link is
    // still pending, while it is neither a root nor in any parent's children.
    store->Active().push_back(entity);
    RegisterEntity(entity, typeId, parent);
    return entity;
}

void EntityDatabase::RegisterEntity(const std::shared_ptr<GameEntity>& entity, uint32_t typeId,
                                    const std::shared_ptr<GameEntity>& parent)
{
    // Only the ids are stored for a child, not the parent pointer, so ResolveLinks must find the
    // parent again by id.
    if (parent)
        m_links[parent->GetId()].push_back(entity->GetId());
    else
        m_roots.push_back(entity);
    // Duplicate ids are not checked: each registration adds another pair and raises the count
    // again.
    m_ids.emplace_back(entity->GetId(), typeId);
    ++m_entityCount;
}

std::shared_ptr<GameEntity> EntityDatabase::FindEntity(uint32_t typeId, uint32_t id) const
{
    // The invalid type id returns before the map lookup, so it finds nothing even if a store were
    // registered under it.
    const EntityStore* store = typeId != kInvalidEntityTypeId ? GetEntitiesOfType(typeId) : nullptr;
    if (store == nullptr)
        return nullptr;
    // Linear scan of the active list only, so entities sitting in the free list are never
    // returned.
    for (const auto& entity : store->Active())
        if (entity->GetId() == id)
            return entity;
    return nullptr;
}

std::shared_ptr<GameEntity> EntityDatabase::FindInTree(uint32_t id, const std::shared_ptr<GameEntity>& start) const
{
    if (start && start->GetId() == id)
        return start;
    // The child list, or the roots, is copied by value before the loop, and null entries are
    // skipped. Example: roots [1, 3] with 1→2→3 below; a search for 3 visits 1, 2 and then the
    // grandchild 3, before the second root.
    const GameEntity::Children candidates = start ? start->GetChildren() : m_roots;
    for (const auto& candidate : candidates)
        if (candidate)
            if (auto found = FindInTree(id, candidate))
                return found;
    return nullptr;
}

void EntityDatabase::ResolveLinks()
{
    // Std::map iteration gives ascending parent ids. A child is found through FindById while its
    // link is pending; a parent resolved by an earlier link is already in the tree.
    for (const auto& [parentId, childIds] : m_links) {
        const std::shared_ptr<GameEntity> parent = FindRegistered(parentId);
        if (!parent)
            continue;
        for (const uint32_t childId : childIds) {
            const std::shared_ptr<GameEntity> child = FindRegistered(childId);
            if (!child)
                continue;
            parent->AddChild(child);
            RemoveRoot(childId);
        }
    }
    // Cleared after the whole pass, including skipped links, so an unresolved link is dropped
    // rather than retried.
    m_links.clear();
}

std::shared_ptr<GameEntity> EntityDatabase::FindRegistered(uint32_t id) const
{
    if (auto found = FindInTree(id, nullptr))
        return found;
    return FindById(id);
}

std::shared_ptr<GameEntity> EntityDatabase::FindById(uint32_t id) const
{
    // Pairs are tried in registration order. A pair whose entity is no longer in that type's
    // active list falls through to the next pair with the same id.
    for (const auto& [entityId, typeId] : m_ids)
        if (entityId == id)
            if (auto found = FindEntity(typeId, id))
                return found;
    return nullptr;
}

void EntityDatabase::RemoveEntity(const std::shared_ptr<GameEntity>& entity)
{
    if (!entity)
        return;
    // A local owning copy, because the caller's reference may point into one of the lists edited
    // below and must not be destroyed partway through.
    const std::shared_ptr<GameEntity> keep = entity;
    // Every component store attached to the entity is emptied before the entity leaves any list.
    for (const auto& [type, store] : entity->GetComponents())
        store->Clear();
    if (EntityStore* store = GetEntitiesOfType(entity->GetTypeId()))
        RemoveFirstUnordered(store->Active(), keep);
    if (const std::shared_ptr<GameEntity> parent = entity->GetParent())
        parent->RemoveChild(entity->GetId());
    RemoveRoot(entity->GetId());
    RemoveId(entity->GetId());
    // The guard stops the unsigned count from wrapping below zero when removals outnumber
    // registrations.
    if (m_entityCount > 0)
        --m_entityCount;
}

void EntityDatabase::RemoveRoot(uint32_t id)
{
    RemoveFirstUnorderedIf(m_roots, [&](const auto& root) { return root->GetId() == id; });
}

void EntityDatabase::RemoveId(uint32_t id)
{
    RemoveFirstUnorderedIf(m_ids, [&](const auto& pair) { return pair.first == id; });
}

void EntityDatabase::Clear()
{
    // Dropping the stores, roots and ids releases the database's references; entities survive only
    // while held elsewhere.
    m_entityCount = 0;
    m_roots = {};
    m_links.clear();
    m_ids = {};
    m_types.clear();
}
