#pragma once
// The program's lists of registered splines and race graphs, as weak references, so that tools,
// the race layer and the quick-time-event data find them by name. Order is registration order
// until a removal, which moves the last entry into the gap. These lists belong to the main
// target; they live here until the main target keeps them (same interface). Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"

class cRegisteredList {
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

cRegisteredList& RegisteredSplines();
cRegisteredList& RegisteredRaceGraphs();
