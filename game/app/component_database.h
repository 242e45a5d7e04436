#pragma once
// ComponentDatabase: the game system that keeps one ComponentStore per component-data type id
// (unsigned order) and counts the components made. Stores are made on demand by the data
// readers and the track; GameState's exit clears them all after every race. Main thread only.

#include "game/app/component_store.h"
#include "game/app/game_system_base.h"

#include <cstdint>
#include <map>
#include <memory>

class ComponentDatabase : public SingleGameSystem<ComponentDatabase> {
public:
    static constexpr const char* kName = "ComponentDatabase";

    // A new empty store under the type id, replacing (and releasing) one kept there.
    ComponentStore& CreateStore(uint32_t typeId);
    bool HasStore(uint32_t typeId) const { return m_stores.contains(typeId); }
    // The type's store; null when the type has none.
    ComponentStore* GetStore(uint32_t typeId) const;
    // Empties both lists of the type's store (free first, then bound); the store stays. Nothing
    // for a type without a store.
    void EmptyStore(uint32_t typeId);
    // Releases every store; the component count becomes 0.
    void Clear();

    // A new component without an owner in the free list of its type's store (made when missing).
    std::shared_ptr<Component> CreateComponent(uint8_t* dataRecord, uint32_t componentId, uint32_t typeId);
    uint32_t ComponentCount() const { return m_componentCount; }

private:
    std::map<uint32_t, std::shared_ptr<ComponentStore>> m_stores;
    uint32_t m_componentCount = 0;
};
