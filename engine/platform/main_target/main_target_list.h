#pragma once
// A list of the main target: weak references to the objects of one kind that exist. Order is
// registration order until a removal, which moves the last entry into the gap.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"

class cMainTargetList {
public:
    // False when the list cannot grow.
    bool Add(cObject* object);
    // Nothing when the object is not listed.
    void Remove(cObject* object);
    // The first listed named object called `name` (same length and bytes), or null.
    cObject* FindByName(const cString& name) const;

    int32_t Count() const { return m_entries.Count(); }
    cObject* At(int32_t index) const { return m_entries[index].Get(); }

private:
    cWPtrArray m_entries;
};
