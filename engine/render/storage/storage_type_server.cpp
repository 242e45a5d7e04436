/*
 * Builds and caches the byte layouts of storage blocks. GetType checks the index list, hashes it
 * in list order and looks it up, under the lock, in one of 31 buckets. A match is returned with a
 * new reference. On a miss, MakeType builds the layout, and the entry keeps one reference for the
 * server and hands one to the caller. MakeUnsharedType builds a layout without touching any
 * server. The destructor releases only the server's own reference on each cached type.
 */
#include "engine/render/storage/storage_type_server.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/storage/storage_property_table.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cB3DStorageTypeArray);
BRISOLT_REGISTER_CLASS(cB3DStorageTypeServer);

namespace {

// Set by every constructor, so it names the latest server. A destructor clears it only when its
// server is still the current one.
cB3DStorageTypeServer* s_currentServer = nullptr;

// Rounds up to the next multiple of the alignment. For example, offset 12 with alignment 16 gives
// (12 + 15) / 16 * 16 = 16, and an offset already on a multiple stays as it is.
uint32_t AlignUp(uint32_t offset, uint32_t alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

}  // namespace

// Indices 10 and 11 are table rows with no slot, so they give -1 here, just like an absent
// property.
int32_t cB3DStorageTypeArray::Offset(int32_t index) const
{
    return index >= 0 && index < kSlotCount ? m_entries[index].offset : -1;
}

cB3DStorageTypeServer::cB3DStorageTypeServer()
{
    s_currentServer = this;
}

// Each cache entry holds exactly one reference taken in GetType. References handed to callers stay
// with the callers.
cB3DStorageTypeServer::~cB3DStorageTypeServer()
{
    if (s_currentServer == this)
        s_currentServer = nullptr;
    for (cArray<cTypeEntry>& bucket : m_buckets) {
        for (int32_t i = 0; i < bucket.Count(); ++i)
            bucket[i].type->Release();
    }
}

cB3DStorageTypeServer* cB3DStorageTypeServer::Current()
{
    return s_currentServer;
}

// The hash depends on order. For example, {1, 6} gives (2 * 31 + 1) * 31 + 6 = 1959, while {6, 1}
// gives (2 * 31 + 6) * 31 + 1 = 2109. Unsigned overflow wraps, which is well defined.
uint32_t cB3DStorageTypeServer::HashOf(const int32_t* indices, int32_t count)
{
    uint32_t hash = uint32_t(count);
    for (int32_t i = 0; i < count; ++i)
        hash = hash * 31 + uint32_t(indices[i]);
    return hash;
}

// The hash is compared first as a quick filter. Count and contents are then compared too, so two
// different lists that collide on their hash never share a type.
bool cB3DStorageTypeServer::Matches(const cTypeEntry& entry, uint32_t hash, const int32_t* indices, int32_t count)
{
    return entry.hash == hash && entry.count == count && std::equal(indices, indices + count, entry.indices);
}

// Uses no lock and no server state. It takes the same single caller AddRef that GetType gives.
cB3DStorageTypeArray* cB3DStorageTypeServer::MakeUnsharedType(const int32_t* indices, int32_t count)
{
    if (!IsValidList(indices, count))
        return nullptr;
    cB3DStorageTypeArray* type = MakeType(indices, count);
    if (type != nullptr)
        type->AddRef();
    return type;
}

// The layout is driven by slot index, not by list order. A present slot takes its property's value
// type, and an absent one takes Void. A second pass sets offset -1 for every slot whose value type
// has size 0, and records the remaining slots in m_properties.
cB3DStorageTypeArray* cB3DStorageTypeServer::MakeType(const int32_t* indices, int32_t count)
{
    SetCurrentPoolIndex(5);
    auto* type = new (5) cB3DStorageTypeArray();
    if (type == nullptr)
        return nullptr;
    uint32_t end = 0;
    for (int32_t slot = 0; slot < cB3DStorageTypeArray::kSlotCount; ++slot) {
        const bool present = std::find(indices, indices + count, slot) != indices + count;
        const eValueType valueType = present ? StorageProperty(slot)->type : eValueType::Void;
        const cValueType& row = ValueType(valueType);
        const uint32_t offset = AlignUp(end, row.alignment);
        // For example, the list {2, 1} puts slot 1 at offset 0. Slot 2 aligns to 16 after slot 1's
        // 16 bytes, giving a 64-byte block.
        type->m_entries[slot] = {int32_t(offset), valueType};
        end = offset + row.size;
    }
    // The block size is not rounded up to any alignment. For example, {7, 6} ends at 16 and {9, 8,
    // 7} ends at 12.
    type->m_blockSize = end;
    for (int32_t slot = 0; slot < cB3DStorageTypeArray::kSlotCount; ++slot) {
        cB3DStorageTypeArray::cEntry& entry = type->m_entries[slot];
        if (ValueType(entry.type).size == 0)
            entry.offset = -1;
        else
            type->m_properties.PushBack(slot);
    }
    return type;
}

// A null pointer is accepted only with count 0. Duplicate indices pass this check, and they change
// the hash but not the layout.
bool cB3DStorageTypeServer::IsValidList(const int32_t* indices, int32_t count)
{
    constexpr int32_t kSlots = cB3DStorageTypeArray::kSlotCount;
    return count >= 0 && count <= kSlots && (count == 0 || indices != nullptr) &&
           std::none_of(indices, indices + count, [](int32_t index) { return index < 0 || index >= kSlots; });
}

cB3DStorageTypeArray* cB3DStorageTypeServer::GetType(const int32_t* indices, int32_t count)
{
    if (!IsValidList(indices, count))
        return nullptr;
    // The lock covers both the lookup and the creation. Two threads asking for the same new list
    // therefore get one type between them.
    cThreadLockGuard guard(m_lock);
    const uint32_t hash = HashOf(indices, count);
    cArray<cTypeEntry>& bucket = m_buckets[hash % kBuckets];
    for (int32_t i = 0; i < bucket.Count(); ++i) {
        if (Matches(bucket[i], hash, indices, count)) {
            bucket[i].type->AddRef();
            return bucket[i].type;
        }
    }
    cB3DStorageTypeArray* type = MakeType(indices, count);
    if (type == nullptr)
        return nullptr;
    // The list is copied in its original order, because Matches compares lists element by element.
    cTypeEntry entry{hash, count, {}, type, type->BlockSize()};
    std::copy(indices, indices + count, entry.indices);
    type->AddRef();   // the server's
    type->AddRef();   // the caller's
    bucket.PushBack(entry);
    ++m_entryCount;
    return type;
}
