/*
 * Keeps name-to-weak-reference entries in buckets chosen by NameHash31. Set and Find both hash the
 * name once and share FindEntry for the lookup, and the count changes only when Set appends a new
 * entry.
 */
#include "engine/scene/renderer/string_wptr_hash_map.h"

#include <cstring>

// Multiplies by 31 and adds each byte as unsigned, wrapping in 32 bits: "ab" gives 97 x 31 + 98 =
// 3105.
uint32_t NameHash31(const cString& name)
{
    uint32_t hash = 0;
    for (int32_t i = 0; i < name.Length(); ++i)
        hash = hash * 31 + static_cast<uint8_t>(name[i]);
    return hash;
}

cStringWPtrHashMap::cStringWPtrHashMap(int32_t buckets)
{
    // At least one bucket, so the hash modulo never divides by zero; with 8 buckets the hash 3105
    // lands in bucket 1.
    m_buckets.SetCount(buckets > 0 ? buckets : 1);
}

const cStringWPtrHashMap::cEntry* cStringWPtrHashMap::FindEntry(const cString& name, uint32_t hash) const
{
    for (const cEntry& entry : m_buckets[static_cast<int32_t>(hash % m_buckets.Count())]) {
        if (entry.hash == hash && entry.name.Length() == name.Length() &&
            std::memcmp(entry.name.Text(), name.Text(), static_cast<size_t>(name.Length())) == 0)
            return &entry;
    }
    return nullptr;
}

void cStringWPtrHashMap::Set(const cString& name, cObject* object)
{
    const uint32_t hash = NameHash31(name);
    if (const cEntry* entry = FindEntry(name, hash)) {
        // FindEntry is const, so its entry is cast back to repoint it; a duplicate name keeps its
        // one entry and the count stays the same.
        const_cast<cEntry*>(entry)->object = object;
        return;
    }
    if (BucketOf(hash).PushBack(cEntry{hash, name, cWPtr(object)}))
        ++m_count;
}

cObject* cStringWPtrHashMap::Find(const cString& name) const
{
    const cEntry* entry = FindEntry(name, NameHash31(name));
    return entry != nullptr ? entry->object.Get() : nullptr;
}

void cStringWPtrHashMap::Clear()
{
    for (cArray<cEntry>& bucket : m_buckets)
        bucket.SetCount(0);
    m_count = 0;
}
