#pragma once
// Storage types: the byte layout of a block holding the values of a list of storage property
// indices, made and shared by the storage type server (one type per distinct list, in list
// order). A type has ten slots, one per property 0 to 9, laid out by property index: a slot
// starts at the first multiple of its value type's alignment after the previous slot; absent
// properties take no room and have offset -1. The server is used from the game thread and the
// visualization thread and locks its map.

#include "engine/core/app/thread_lock.h"
#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/reflection/value_type.h"

#include <cstdint>

class cB3DStorageTypeArray : public cObject {
    BRISOLT_CLASS(cB3DStorageTypeArray, cObject);

public:
    static constexpr int32_t kSlotCount = 10;

    struct cEntry {
        int32_t offset = -1;
        eValueType type = eValueType::Void;
    };

    int32_t EntryCount() const { return kSlotCount; }
    const cEntry& Entry(int32_t slot) const { return m_entries[slot]; }
    // The byte offset of property `index` in the block; -1 when the type lacks it or the index is
    // not a slot.
    int32_t Offset(int32_t index) const;
    uint32_t BlockSize() const { return m_blockSize; }
    // The indices of the properties the type holds, in index order.
    const cArray<int32_t>& Properties() const { return m_properties; }

private:
    friend class cB3DStorageTypeServer;

    cEntry m_entries[kSlotCount];
    uint32_t m_blockSize = 0;
    cArray<int32_t> m_properties;
};

class cB3DStorageTypeServer : public cObject {
    BRISOLT_CLASS(cB3DStorageTypeServer, cObject);

public:
    static constexpr int32_t kBuckets = 31;

    cB3DStorageTypeServer();
    ~cB3DStorageTypeServer() override;

    // The server the 3D hub made; null when there is none.
    static cB3DStorageTypeServer* Current();

    // The type of `count` property indices, with a reference for the caller; made on first
    // request. Null (refused) for an index outside 0 to 9 or more than ten indices.
    cB3DStorageTypeArray* GetType(const int32_t* indices, int32_t count);
    // A type of its own for a valid list (one reference, shared with nobody), for a storage made
    // while no server exists; null for a refused list.
    static cB3DStorageTypeArray* MakeUnsharedType(const int32_t* indices, int32_t count);
    // The number of types made.
    int32_t TypeCount() const { return m_entryCount; }

    // At most ten indices, each 0 to 9: the lists a type can be made for.
    static bool IsValidList(const int32_t* indices, int32_t count);
    // h = n, then h * 31 + index for each index in list order.
    static uint32_t HashOf(const int32_t* indices, int32_t count);

private:
    struct cTypeEntry {
        uint32_t hash;
        int32_t count;
        int32_t indices[cB3DStorageTypeArray::kSlotCount];
        cB3DStorageTypeArray* type;   // counted
        uint32_t blockSize;
    };

    static bool Matches(const cTypeEntry& entry, uint32_t hash, const int32_t* indices, int32_t count);
    static cB3DStorageTypeArray* MakeType(const int32_t* indices, int32_t count);

    cArray<cTypeEntry> m_buckets[kBuckets];
    int32_t m_entryCount = 0;
    cThreadLock m_lock;
};
