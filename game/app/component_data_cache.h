#pragma once
// ComponentDataCache: the holder a race system keeps for one type of loaded data records: the
// records per owner (a ComponentDataStore) and the owners in the order they were added, one
// entry per Add, which UnloadAll (and the destructor) removes again.

#include "game/app/component_data_store.h"

#include <cstdint>
#include <span>
#include <vector>

class ComponentDataCache {
public:
    explicit ComponentDataCache(std::size_t recordSize) : m_records(recordSize) {}
    virtual ~ComponentDataCache() { UnloadAll(); }

    // Adds the owner when new, hands the records to it when there is room for at least one
    // record (records is then left empty) and notes the owner.
    void Add(uint32_t ownerKey, GameVector<uint8_t>& records, std::span<const uint32_t> keys);
    // Removes every owner noted by Add.
    void UnloadAll();

    ComponentDataStore& Records() { return m_records; }
    const ComponentDataStore& Records() const { return m_records; }
    const std::vector<uint32_t>& LoadedOwners() const { return m_loadedOwners; }

private:
    ComponentDataStore m_records;
    std::vector<uint32_t> m_loadedOwners;
};
