#pragma once
// A 32-bit content checksum of an object graph: the object and every object it owns or shares
// through its properties, folded property by property from each property's own Checksum.
// It depends on values and on the shape of the graph, not on addresses: a referenced-only
// object (kPropertyReference) contributes its visiting number, its position in the walk.
//
// A checksummer lives for one computation: Clear, AddRecursive from the root (numbering the
// owned and shared graph depth-first in pre-order from 1, in property order), Compute of the
// root. Each object is computed once; later contributions are the cached value. An object
// reached again while its own computation is under way (a cycle through owned or shared
// properties) contributes its visiting number instead of recursing without end.
//
// Property lists walked: the class's stored properties (those with flag attribute 34 skipped),
// then its checksum-only properties.

#include "engine/core/containers/hash_map.h"
#include "engine/core/object/object.h"
#include "engine/core/reflection/property.h"

#include <cstdint>

class cObjectChecksum : public cObject, public cChecksummer {
    BRISOLT_CLASS(cObjectChecksum, cObject);

public:
    enum class cState : uint8_t { Entered, Computing, Computed };

    struct cEntry {
        uint32_t hash;              // of the object's address, the key
        const cObject* object;
        uint32_t checksum;          // valid once Computed
        uint32_t visitingNumber;    // 1 for the first object entered
        cState state;
    };

    cObjectChecksum();
    ~cObjectChecksum() override;

    // The notify option (header flag kObjectMarked): every object computed gets OnChecksum(true,
    // this) before and OnChecksum(false, this) after its computation.
    void SetNotify(bool notify);
    bool Notifies() const { return HasFlags(kObjectMarked); }

    // Enters the object and everything it owns or shares, numbering them. Null or an object
    // already entered: nothing.
    void AddRecursive(cObject* object);
    // The checksum of an entered object; 0 for null or an object never entered.
    uint32_t Compute(cObject* object) override;
    // 0 for null or an object never entered.
    uint32_t VisitingNumber(const cObject* object) const override;
    // Empties the set (live iterators of it end their walk) and restarts the numbering.
    void Clear();
    const cEntry* Find(const cObject* object) const;

private:
    cEntry* FindEntry(const cObject* object);
    // The objects a property holds (its elements, or its single object), entered recursively.
    void AddHeld(const cProperty& property, cObject* owner);
    uint32_t Fold(cObject* object);

    cHashMap<cEntry> m_objects;
    uint32_t m_counter = 0;
};

// The checksum of the object's graph, by a checksummer of its own with the notify option set.
uint32_t ComputeObjectChecksum(cObject* object);
