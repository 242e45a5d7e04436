#include "engine/core/reflection/property_object.h"

#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"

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

bool cPropertyMObj::Write(const cObject*, cObjectSaver&) const
{
    return false;
}

bool cPropertyMObj::Read(cObject*, cObjectLoader&) const
{
    return false;
}

void cPropertyMObj::Copy(const cObject* source, cObject*, cObjectCopy& context, int) const
{
    context.FixUp(m_location.Get(source));
}
