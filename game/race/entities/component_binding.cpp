/*
 * Moves a component between the free and bound lists of two stores of its type, the game entity's
 * own and the ComponentDatabase's, setting or clearing its owner id as it goes. Either store may
 * be absent, and is then skipped.
 */
#include "game/race/entities/component_binding.h"

#include "game/app/component.h"
#include "game/app/component_database.h"
#include "game/app/component_store.h"
#include "game/app/game_entity.h"
#include "game/app/unordered_removal.h"

void BindComponent(GameEntity& entity, const std::shared_ptr<Component>& component, uint32_t typeId)
{
    if (ComponentStore* own = entity.GetComponent(typeId)) {
        RemoveFirstUnordered(own->Free(), component);
        own->Bound().push_back(component);
    }
    component->ownerEntityId = entity.GetId();
    if (ComponentStore* store = ComponentDatabase::Instance() != nullptr ? ComponentDatabase::Instance()->GetStore(typeId) : nullptr) {
        store->Bound().push_back(component);
        RemoveFirstUnordered(store->Free(), component);
    }
}

void ReleaseComponent(GameEntity& entity, const std::shared_ptr<Component>& component, uint32_t typeId)
{
    // RemoveFirstUnordered removes at most one match, and the component joins the free list only
    // when it was found bound, so a second release adds nothing.
    if (ComponentStore* own = entity.GetComponent(typeId); own != nullptr && RemoveFirstUnordered(own->Bound(), component))
        own->Free().push_back(component);
    component->ownerEntityId = kInvalidEntityNameId;
    if (ComponentStore* store = ComponentDatabase::Instance() != nullptr ? ComponentDatabase::Instance()->GetStore(typeId) : nullptr)
        RemoveFirstUnordered(store->Bound(), component);
}
