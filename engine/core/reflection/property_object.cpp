/*
 * Implements the embedded-member object property. Construction sets the object and owned flags
 * plus three flag attributes. Reads and writes go through the saver's and loader's owned-object
 * calls. Copying hands the source member to the copy context instead of assigning to the
 * destination.
 */
#include "engine/core/reflection/property_object.h"

#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyMObj);

void cPropertyMObj::Construct()
{
    SetFlags(kPropertyObject | kPropertyOwned);
    Attributes().Set(kPropAttrMemberObject);
    Attributes().Set(kPropAttrCopyIntoExisting);
    Attributes().Set(kPropAttrKeepArrayCount);
}

cObject* cPropertyMObj::GetObject(const cObject* owner, int32_t) const
{
    return m_location.Get(owner);
}

bool cPropertyMObj::Write(const cObject* owner, cObjectSaver& saver) const
{
    return saver.WriteOwnedObject(m_location.Get(owner));
}

bool cPropertyMObj::Read(cObject* owner, cObjectLoader& loader) const
{
    return loader.ReadOwnedObject(*this, owner);
}

bool cPropertyMObj::ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const
{
    return loader.ReadOwnedElement(*this, owner, element);
}

void cPropertyMObj::Copy(const cObject* source, cObject*, cObjectCopy& context, int) const
{
    // Nothing is assigned here, because the destination member is embedded and never replaced.
    // Only the context is given the source member.
    context.FixUp(m_location.Get(source));
}
