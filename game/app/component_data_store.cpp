/*
 * Keeps one byte block per owner, parallel to the owner keys, and one index of pointers into those
 * blocks, sorted by key. AddRecords replaces a block and re-sorts the index, AddRecord inserts one
 * entry in place, and RemoveOwner swap-removes the owner and its entries, then re-sorts.
 */
#include "game/app/component_data_store.h"


#include <algorithm>

bool ComponentDataStore::AddOwner(uint32_t ownerKey)
{
    m_ownerKeys.push_back(ownerKey);
    m_blocks.emplace_back();
    return true;
}

std::size_t ComponentDataStore::OwnerIndex(uint32_t ownerKey) const
{
    return static_cast<std::size_t>(std::find(m_ownerKeys.begin(), m_ownerKeys.end(), ownerKey) - m_ownerKeys.begin());
}

bool ComponentDataStore::AddRecords(GameVector<uint8_t>& records, uint32_t ownerKey, std::span<const uint32_t> keys)
{
    // The zero check prevents dividing by zero. Example with record size 8: 16 bytes hold 2
    // records, so 3 keys are refused and the records stay untouched.
    if (m_recordSize == 0 || records.Count() / m_recordSize < keys.size())
        return false;
    const std::size_t owner = OwnerIndex(ownerKey);
    if (owner == m_ownerKeys.size())
        return false;
    GameVector<uint8_t>& block = m_blocks[owner];
    // Old entries are dropped before the move, while the old block's address range is still known;
    // after the move they would point into released memory.
    if (!block.Empty()) {
        const uint8_t* begin = block.Data();
        const uint8_t* end = begin + block.Count();
        std::erase_if(m_index, [&](const DataIndexEntry& e) { return e.record >= begin && e.record < end; });
    }
    block = std::move(records);
    // Records beyond keys.size() stay in the block unindexed. The spare capacity taken over with
    // records is the only room AddRecord can later fill.
    for (std::size_t j = 0; j < keys.size(); ++j)
        m_index.push_back({keys[j], ownerKey, block.Data() + j * m_recordSize});
    SortIndex();
    return true;
}

bool ComponentDataStore::AddRecord(const uint8_t* record, uint32_t ownerKey, uint32_t recordKey)
{
    const std::size_t owner = OwnerIndex(ownerKey);
    if (owner == m_ownerKeys.size() || m_recordSize == 0)
        return false;
    GameVector<uint8_t>& block = m_blocks[owner];
    if (!block.Append({record, m_recordSize}))
        return false;
    // The index is sorted: the new entry goes straight to its place.
    const auto place = std::upper_bound(m_index.begin(), m_index.end(), recordKey,
                                        [](uint32_t key, const DataIndexEntry& e) { return key < e.recordKey; });
    // With equal keys, the new entry goes after them, and Find returns the first one, so an
    // earlier record with the same key stays the one found.
    m_index.insert(place, {recordKey, ownerKey, block.Data() + block.Count() - m_recordSize});
    return true;
}

bool ComponentDataStore::RemoveOwner(uint32_t ownerKey)
{
    const std::size_t owner = OwnerIndex(ownerKey);
    if (owner == m_ownerKeys.size())
        return false;
    for (std::size_t i = 0; i < m_index.size();) {
        if (m_index[i].ownerKey != ownerKey) {
            ++i;
            continue;
        }
        // Called before the slot is overwritten. i is not advanced, so the entry swapped in from
        // the back is examined next.
        OnRecordRemoved(m_index[i].record);
        m_index[i] = m_index.back();
        m_index.pop_back();
    }
    if (owner != m_blocks.size() - 1) {
        m_blocks[owner] = std::move(m_blocks.back());
        m_ownerKeys[owner] = m_ownerKeys.back();
    }
    m_blocks.pop_back();
    m_ownerKeys.pop_back();
    // Assigning empty containers releases their storage once no owner remains.
    if (m_ownerKeys.empty()) {
        m_blocks = {};
        m_ownerKeys = {};
        m_index = {};
    }
    // The swaps above leave the index unordered, so it is sorted again for Find's binary search.
    SortIndex();
    return true;
}

const DataIndexEntry* ComponentDataStore::Find(uint32_t recordKey) const
{
    const auto found = std::lower_bound(m_index.begin(), m_index.end(), recordKey,
                                        [](const DataIndexEntry& e, uint32_t key) { return e.recordKey < key; });
    // lower_bound gives the first entry whose key is not below the one asked for; the equality
    // check turns a near miss into null.
    return found != m_index.end() && found->recordKey == recordKey ? &*found : nullptr;
}

void ComponentDataStore::SortIndex()
{
    std::sort(m_index.begin(), m_index.end(),
              [](const DataIndexEntry& a, const DataIndexEntry& b) { return a.recordKey < b.recordKey; });
}
