#pragma once
// cStringWPtrHashMap: names to weak references, in a fixed number of buckets. Hash:
// h = h x 31 + byte over the name's bytes; bucket = hash mod bucket count; names compare by hash,
// then length, then bytes. Main thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

uint32_t NameHash31(const cString& name);

class cStringWPtrHashMap {
public:
    explicit cStringWPtrHashMap(int32_t buckets);

    // Points the name's entry (appended when new) at the object.
    void Set(const cString& name, cObject* object);
    // The object of the name; null when the name is unknown or its object is gone.
    cObject* Find(const cString& name) const;
    int32_t Count() const { return m_count; }
    void Clear();

private:
    struct cEntry {
        uint32_t hash;
        cString name;
        cWPtr object;
    };

    cArray<cEntry>& BucketOf(uint32_t hash) { return m_buckets[static_cast<int32_t>(hash % m_buckets.Count())]; }
    const cEntry* FindEntry(const cString& name, uint32_t hash) const;

    cArray<cArray<cEntry>> m_buckets;
    int32_t m_count = 0;
};
