#pragma once
// Binding a component to a game entity and releasing it again, keeping the entity's own store
// of the component's type and the ComponentDatabase's store of that type in step. Main thread
// only.

#include <cstdint>
#include <memory>

class GameEntity;
struct Component;

// The component joins the bound list of the entity's store of the type (leaving its free list
// when there), takes the entity's id as owner, and joins the database store's bound list,
// leaving its free list. The entity's store of the type must exist.
void BindComponent(GameEntity& entity, const std::shared_ptr<Component>& component, uint32_t typeId);
// The other way: the component moves to the free list of the entity's store, has no owner and
// leaves the database store's bound list.
void ReleaseComponent(GameEntity& entity, const std::shared_ptr<Component>& component, uint32_t typeId);
