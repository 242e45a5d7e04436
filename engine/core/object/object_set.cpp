/*
 * Tracks visited object addresses in a hash map of {hash, pointer} entries from pool 0. Add
 * refuses a pointer already present among the entries that share its hash.
 */
#include "engine/core/object/object_set.h"

namespace {

constexpr int32_t kObjectSetBuckets = 571;

}  // namespace

cObjectSet::cObjectSet() : m_objects(kObjectSetBuckets, cMemoryManager::GetPool(0)) {}

bool cObjectSet::Add(const cObject* object)
{
    uint32_t hash = HashMapKeyHash(object);
    if (m_objects.FindFirst(hash, Is(object)) != nullptr) {
        return false;
    }
    return m_objects.Append(cEntry{hash, object}) != nullptr;
}

bool cObjectSet::Contains(const cObject* object) const
{
    return m_objects.FindFirst(HashMapKeyHash(object), Is(object)) != nullptr;
}
