#pragma once
// c3DPrimitives: the process-wide holder of the engine's primitives, made by the 3D engine's
// class factory as its "3DPrimitives" member. Constructing one makes it the current instance;
// destroying it clears that. It keeps a map of 13 buckets whose entries hold two shared
// references each (nothing fills it yet) and a LOD preset made by that class's factory, which
// drops nothing below a factor of 1.

#include "engine/core/containers/hash_map.h"
#include "engine/core/object/object.h"

#include <cstdint>

class c3DLODPreset;

struct c3DPrimitiveEntry {
    uint32_t hash;
    cObject* first;    // counted
    cObject* second;   // counted
};

class c3DPrimitives : public cObject {
    BRISOLT_CLASS(c3DPrimitives, cObject);

public:
    static constexpr int32_t kBuckets = 13;

    c3DPrimitives();
    ~c3DPrimitives() override;

    static c3DPrimitives* Current();

    const cHashMap<c3DPrimitiveEntry>& Entries() const { return m_entries; }
    c3DLODPreset* LODPreset() const { return m_lodPreset; }

private:
    cHashMap<c3DPrimitiveEntry> m_entries;
    c3DLODPreset* m_lodPreset = nullptr;   // counted
};
