/*
 * Add avoids adding an owner twice but notes the owner once per call. UnloadAll removes each noted
 * entry; a repeated entry is then just reported unknown by RemoveOwner.
 */
#include "game/app/component_data_cache.h"

#include <algorithm>

void ComponentDataCache::Add(uint32_t ownerKey, GameVector<uint8_t>& records, std::span<const uint32_t> keys)
{
    const std::vector<uint32_t>& owners = m_records.OwnerKeys();
    if (std::find(owners.begin(), owners.end(), ownerKey) == owners.end())
        m_records.AddOwner(ownerKey);
    // Checks capacity, not count: a vector with room for one record is handed over even when
    // empty. Otherwise the records stay in the caller's vector.
    if (m_records.RecordSize() != 0 && records.Capacity() >= m_records.RecordSize())
        m_records.AddRecords(records, ownerKey, keys);
    m_loadedOwners.push_back(ownerKey);
}

void ComponentDataCache::UnloadAll()
{
    for (const uint32_t owner : m_loadedOwners)
        m_records.RemoveOwner(owner);
    m_loadedOwners = {};
}
