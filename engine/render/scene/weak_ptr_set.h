#pragma once
// cWeakPtrSet: a set of engine objects held by weak pointer in a hash map keyed by address.
// An entry matches an object while its weak pointer still points at it, so the entry of a
// destroyed object matches nothing and is skipped by ForEach.

#include "engine/core/containers/hash_map.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

template <typename T>
class cWeakPtrSet {
public:
    static constexpr int32_t kBuckets = 211;

    explicit cWeakPtrSet(int32_t pool = 0) : m_map(kBuckets, cMemoryManager::GetPool(pool)) {}

    // Nothing when the object is there already.
    void Insert(T* object)
    {
        if (object != nullptr && !Contains(object))
            m_map.Append(cEntry{HashMapKeyHash(static_cast<const T*>(object)), cWPtr(object)});
    }
    // False when the object was not there.
    bool Remove(T* object)
    {
        return object != nullptr && m_map.RemoveFirst(HashMapKeyHash(static_cast<const T*>(object)), Is(object));
    }
    bool Contains(const T* object) const
    {
        return object != nullptr && m_map.FindFirst(HashMapKeyHash(object), Is(object)) != nullptr;
    }
    void Clear() { m_map.Destroy(); }
    // Entries, dead ones included.
    int32_t Count() const { return m_map.Count(); }

    // Calls visit(object) for every live object.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (int32_t bucket = 0; bucket < m_map.BucketCount(); ++bucket)
            for (const cEntry& entry : m_map.Bucket(bucket))
                if (cObject* object = entry.object.Get())
                    visit(static_cast<T*>(object));
    }

private:
    struct cEntry {
        uint32_t hash;
        cWPtr object;
    };

    static auto Is(const T* object)
    {
        return [object](const cEntry& entry) { return entry.object == object; };
    }

    cHashMap<cEntry> m_map;
};
