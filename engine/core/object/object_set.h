#pragma once
// A set of engine objects, used to visit each object of a graph once. Keyed by address; the
// set holds no references.

#include "engine/core/containers/hash_map.h"

#include <cstdint>

class cObject;

class cObjectSet {
public:
    cObjectSet();

    // True when the object was added, false when it already was in the set (or the pool ran out).
    bool Add(const cObject* object);
    bool Contains(const cObject* object) const;
    int32_t Count() const { return m_objects.Count(); }

private:
    struct cEntry {
        uint32_t hash;
        const cObject* object;
    };
    static auto Is(const cObject* object)
    {
        return [object](const cEntry& entry) { return entry.object == object; };
    }

    cHashMap<cEntry> m_objects;
};
