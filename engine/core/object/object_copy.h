#pragma once
// Deep copies of engine objects.
//
// A copy context maps every source object it meets to its copy and whether that copy is fixed
// up yet, so an object referred to twice is copied once and cycles end. Copies are made first
// (copy-new, copy-into), then fixed up from the root: each fixed-up copy gets OnCopy(true),
// its property values, the kObjectCopied flag (kObjectFromFile cleared) and OnCopy(false).
//
// Copy-into walks the object-property list of the nearest common class of source and
// destination: a property with attribute 29 first copies each member into the destination's
// member of the same index (arrays up to the destination's count); then every member not met
// yet is shared (attribute 30) or copied new, so a destination without a member of its own at
// that index gets a new copy (or the shared source), which the kind stores there. Fix-up
// runs every property's Copy over that class's properties; the object kinds map the objects they
// hold through the context and fix up the copies they reach. Properties with attribute 28 take
// part only with kCopyOnRequestProperties.

#include "engine/core/containers/array.h"
#include "engine/core/containers/hash_map.h"

#include <cstdint>

class cObject;
class cProperty;

// Context flag: also copy the properties that carry property attribute 28.
inline constexpr uint32_t kCopyOnRequestProperties = 1;

class cObjectCopy {
public:
    // Members copied new go to `pool` (-1: each source's own pool).
    explicit cObjectCopy(uint32_t flags, int pool = -1);
    // Destroys the copies that were created but never fixed up and are held by nobody, then
    // releases the references held for the copy.
    ~cObjectCopy();
    cObjectCopy(const cObjectCopy&) = delete;
    cObjectCopy& operator=(const cObjectCopy&) = delete;

    uint32_t Flags() const { return m_flags; }
    int Pool() const { return m_pool; }

    // A new instance of the source's class in `pool` (-1: the source's own pool), filled from
    // the source. A source met before gives its existing copy. Null for a null source or when
    // the class has no factory.
    cObject* CopyNew(const cObject* source, int pool);
    // Fills `destination` from `source`; a source met before gives its existing copy. Copying an
    // object into itself shares it.
    cObject* CopyInto(const cObject* source, cObject* destination);
    // Enters the source as its own copy (a shared reference, not copied).
    void Share(const cObject* source);
    // Fixes up the source's copy once: notifications, property values, flags.
    void FixUp(const cObject* source);
    // The copy made for a source, or null.
    cObject* CopyOf(const cObject* source) const;
    // The copy made for a source, fixed up; null when none was made.
    cObject* FixedUpCopyOf(const cObject* source);
    // What a reference to `target` refers to in the copy: the target's copy (fixed up) when one
    // was made, else the target itself.
    cObject* MapReference(cObject* target);

private:
    struct cEntry {
        uint32_t hash;
        const cObject* source;
        cObject* copy;
        bool fixedUp;
        bool created;   // made by CopyNew, not a given destination
    };
    cEntry* Find(const cObject* source) const;
    cEntry* Enter(const cObject* source, cObject* copy, bool created);
    bool TakesPart(const cProperty& property) const;
    void CopyMembers(const cProperty& property, const cObject* source, cObject* destination);

    cHashMap<cEntry> m_map;
    cArray<cObject*> m_held;
    uint32_t m_flags;
    int m_pool;
};

// A deep copy of `source`: into `target` when given, else a new object in `pool` (-1: the
// source's pool).
cObject* CloneObject(const cObject* source, cObject* target, int pool);
// A deep copy in the source's pool with the given context flags, stored in `slot` with
// reference counting (the old occupant released when it differs).
void CloneObjectShared(const cObject* source, uint32_t flags, cObject*& slot);
