#pragma once
// cLoaderClass: one class entry of an object file as the loader reads it: the live class of
// that name (null when this program has none) and, per stored property in the file's order,
// how its values are read.
//
// Invariants of a stored property: `reader` is never null; it is either the live class's
// property of that name and kind (`live` true: values go into the object) or the scratch
// template of the stored kind (`live` false: values go into the scratch object and are lost).
// `skipper` is the template of the stored kind (null when the kind cannot be skipped).
// `readAhead` is set only on the leading run of live properties with attribute 23: those values
// are read into the read-ahead object before the object is made.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"

class cClassRecord;
class cProperty;

struct cStoredProperty {
    const cProperty* reader = nullptr;
    const cProperty* skipper = nullptr;
    const cProperty* readAhead = nullptr;
    const cClassRecord* kind = nullptr;
    cString name;
    bool live = false;
};

struct cLoaderClass {
    const cClassRecord* cls = nullptr;
    bool deed = false;  // cls derives from cDeed
    cArray<cStoredProperty> properties;

    // Values read ahead from the front of each record.
    int32_t ReadAheadCount() const
    {
        int32_t n = 0;
        while (n < properties.Count() && properties[n].readAhead != nullptr) {
            ++n;
        }
        return n;
    }
};
