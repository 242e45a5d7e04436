#pragma once
// The base of every race system: the objects a race's game state creates by name, updates from
// its task lists and resets when it is left. They are filed in GameSystem's system map under the
// string ids of their names (game/ui/game_system.h); the key is their only name. A race system
// that loads data keeps its component-data caches in the first map and its entity-type caches
// in the second, each by type id (unsigned order).

#include <cstdint>
#include <map>
#include <memory>

class ComponentDataCache;

class ComponentSystemBase {
public:
    using Caches = std::map<uint32_t, std::shared_ptr<ComponentDataCache>>;

    virtual ~ComponentSystemBase() = default;
    virtual void Update() = 0;
    virtual void Reset() = 0;

    Caches& ComponentDataCaches() { return m_componentDataCaches; }
    Caches& EntityTypeCaches() { return m_entityTypeCaches; }

private:
    Caches m_componentDataCaches;
    Caches m_entityTypeCaches;
};
