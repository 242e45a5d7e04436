#pragma once
// cPropertyMObj: an engine object embedded in its owner as a member (or reached through a
// getter that returns the member's address). The owner owns it: it is set up, initialised,
// stored, checksummed and deep-copied with the owner, and never replaced.
//
// Flags 0x24 (object, owned); flag attributes 18 (set up with the owner), 20 (a load reads into
// the existing member) and 29 (a deep copy fills the destination's own member).
//
// Declared one line: declare.Add<cPropertyMObj>("Transform", &cFoo::m_transform).

#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_object_location.h"

class cPropertyMObj : public cProperty {
    BRISOLT_CLASS(cPropertyMObj, cProperty);

public:
    template <typename Location>
    cPropertyMObj(const char* name, Location location) : cProperty(name), m_location(location)
    {
        Construct();
    }

    // The member's address.
    cObject* GetObject(const cObject* owner, int32_t index) const override;
    // An owned reference (binary record or XML element); a load reads it into the member.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const override;
    // The destination's member (entered as the copy of the source's member) gets its values.
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

private:
    void Construct();

    cMemberLocation<cObject> m_location;
};
