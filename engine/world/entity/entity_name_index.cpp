/*
 * Wraps a bucketed hash map of name entries that hold weak entity references. Every lookup hashes
 * the name, walks that one bucket, and compares the stored hash before the string. Find and
 * IsFreeFor remove entries whose entity has died as they meet them, while Contains leaves such
 * entries in place and counts them.
 */
#include "engine/world/entity/entity_name_index.h"

#include "engine/world/entity/entity.h"

#include <cstring>

namespace {

constexpr int kNameIndexPool = 8;

auto NameIs(const cString& name)
{
    return [&name](const cEntityNameIndex::cEntry& entry) { return entry.name == name; };
}

}  // namespace

cEntityNameIndex::cEntityNameIndex() : m_map(kBucketCount, cMemoryManager::GetPool(kNameIndexPool)) {}

bool cEntityNameIndex::Insert(const cString& name, cEntity* entity)
{
    // Duplicates are not checked, so the same name may be inserted for several entities.
    return m_map.Append({name.Hash(), name, cWPtr(entity)}) != nullptr;
}

void cEntityNameIndex::Remove(const cString& name, const cEntity* entity)
{
    // Matching the entity as well as the name leaves other entities' entries of that name in
    // place.
    m_map.RemoveFirst(name.Hash(), [&](const cEntry& entry) { return entry.name == name && entry.entity == entity; });
}

bool cEntityNameIndex::Contains(const cString& name) const
{
    return m_map.FindFirst(name.Hash(), NameIs(name)) != nullptr;
}

cEntity* cEntityNameIndex::Find(const cString& name)
{
    const uint32_t hash = name.Hash();
    for (cHashMapIterator<cEntry> it(m_map, m_map.BucketOf(hash)); it.Next();) {
        cEntry& entry = it.Current();
        if (entry.hash != hash || !(entry.name == name)) {
            continue;
        }
        if (entry.entity.Get() == nullptr) {
            it.RemoveCurrent();
            continue;
        }
        return static_cast<cEntity*>(entry.entity.Get());
    }
    return nullptr;
}

bool cEntityNameIndex::IsFreeFor(const cString& name, const cEntity* entity)
{
    const uint32_t hash = name.Hash();
    bool free = true;
    // The walk does not stop at the first conflict, so every dead entry of the name in the bucket
    // is purged.
    for (cHashMapIterator<cEntry> it(m_map, m_map.BucketOf(hash)); it.Next();) {
        cEntry& entry = it.Current();
        if (entry.hash != hash || !(entry.name == name)) {
            continue;
        }
        if (entry.entity.Get() == nullptr) {
            it.RemoveCurrent();
        } else if (entry.entity != entity) {
            free = false;
        }
    }
    return free;
}
