#pragma once
// A reference to a global object kept as the object and its global id.
//
// The id stays when no object holds it (yet): a reference read before its owner is initialised
// (property attribute 26) keeps only the id, and the owner's Init links the object from it.

#include <cstdint>

class cGlobalObject;
class cObject;

struct cGlobalRef {
    cGlobalObject* object = nullptr;
    uint32_t id = 0;
};

// Implemented by the property kinds that can store a global reference as a cGlobalRef inside
// its owner; object initialisation re-links those pairs.
class cGlobalRefLocation {
public:
    // The pair inside `owner`, or null when this record stores its reference otherwise.
    virtual cGlobalRef* GlobalRef(cObject* owner) const = 0;

protected:
    ~cGlobalRefLocation() = default;
};
