#pragma once
// ComponentDataStore: the loaded data records of one type (records of a block database's
// ".objects", used where they lie), grouped in one block per owner (a car, the track), with an
// index sorted by record key (unsigned order) for binary search. Index entries point into the
// blocks: they never keep a record alive, so an entry must not be used after its owner was
// removed. Main thread only.

#include "game/app/game_vector.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct DataIndexEntry {
    uint32_t recordKey;
    uint32_t ownerKey;
    uint8_t* record;
};

class ComponentDataStore {
public:
    explicit ComponentDataStore(std::size_t recordSize) : m_recordSize(recordSize) {}
    virtual ~ComponentDataStore() = default;
    ComponentDataStore(const ComponentDataStore&) = delete;
    ComponentDataStore& operator=(const ComponentDataStore&) = delete;

    // A new owner with an empty block.
    bool AddOwner(uint32_t ownerKey);
    // The owner's block takes over records (left empty) and its first keys.size() records are
    // indexed under the keys. False, nothing changed, when the owner is unknown or there are
    // fewer records than keys. Records of a block that this replaces leave the index.
    bool AddRecords(GameVector<uint8_t>& records, uint32_t ownerKey, std::span<const uint32_t> keys);
    // Appends a copy of one record (RecordSize bytes) to the owner's block and indexes it. False
    // when the owner is unknown or its block is full: blocks are reserved beforehand and never
    // grow, so that the index's record pointers stay valid.
    bool AddRecord(const uint8_t* record, uint32_t ownerKey, uint32_t recordKey);
    // Drops the owner's index entries (OnRecordRemoved for each) and frees its block; the last
    // owner takes its place. False when the owner is unknown.
    bool RemoveOwner(uint32_t ownerKey);
    // The index entry of the key; null when none.
    const DataIndexEntry* Find(uint32_t recordKey) const;

    std::size_t RecordSize() const { return m_recordSize; }
    std::size_t OwnerCount() const { return m_ownerKeys.size(); }
    const std::vector<uint32_t>& OwnerKeys() const { return m_ownerKeys; }
    std::size_t IndexSize() const { return m_index.size(); }

protected:
    // Called for each index entry RemoveOwner drops.
    virtual void OnRecordRemoved(uint8_t*) {}

private:
    // The owner's position; OwnerCount() when unknown.
    std::size_t OwnerIndex(uint32_t ownerKey) const;
    void SortIndex();

    std::size_t m_recordSize;
    std::vector<uint32_t> m_ownerKeys;
    std::vector<GameVector<uint8_t>> m_blocks;   // parallel to m_ownerKeys
    std::vector<DataIndexEntry> m_index;
};
