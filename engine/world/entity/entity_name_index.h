#pragma once
// The world's name map: entity names to weak references of the entities, 577 buckets (pool 8),
// bucket (h mod 577) with h = h*31 + byte over the name. A name may have several entries; an
// entry whose entity died reads null and is purged when a lookup meets it. Main thread only.

#include "engine/core/containers/hash_map.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cEntity;

class cEntityNameIndex {
public:
    static constexpr int32_t kBucketCount = 577;

    struct cEntry {
        uint32_t hash;
        cString name;
        cWPtr entity;
    };

    cEntityNameIndex();

    // Appends {name -> entity}; false when the bucket cannot grow.
    bool Insert(const cString& name, cEntity* entity);
    // Removes the first entry pairing the name with the entity.
    void Remove(const cString& name, const cEntity* entity);
    // True when the map holds an entry of the name, live or dead.
    bool Contains(const cString& name) const;
    // The first live entity of the name; dead entries met are purged.
    cEntity* Find(const cString& name);
    // True when every entry of the name is the entity itself or dead; dead entries are purged.
    bool IsFreeFor(const cString& name, const cEntity* entity);
    void Clear() { m_map.Destroy(); }
    int32_t Count() const { return m_map.Count(); }

private:
    cHashMap<cEntry> m_map;
};
