/*
 * Implements the reflection properties for single object-pointer members. A shared base reads the
 * pointer through its cObjectPointerLocation and supplies the copy and memory-usage helpers. The
 * owned, shared and weak kinds each decide how storing a new object treats the old one, and which
 * saver and loader calls carry the pointer. Each kind's Copy ends in its own SetObject, so a copy
 * follows the same ownership rules as a direct store.
 */
#include "engine/core/reflection/property_pointer.h"

#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyMPtr);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySPtr);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyWPtr);

// Owned properties are decided by kMemoryUsageOwned alone. Any other property needs
// kMemoryUsageSharedObjects, and one carrying kPropAttrSharedReference also needs
// kMemoryUsageShared. For example, a shared pointer without that attribute counts under
// kMemoryUsageSharedObjects alone; with the attribute it counts only when both bits are set.
bool CountsObjects(const cProperty& property, uint32_t mode)
{
    if ((property.Flags() & kPropertyOwned) != 0) {
        return (mode & kMemoryUsageOwned) != 0;
    }
    if ((mode & kMemoryUsageSharedObjects) == 0) {
        return false;
    }
    return !property.HasAttribute(kPropAttrSharedReference) || (mode & kMemoryUsageShared) != 0;
}

cPropertyPointer::cPropertyPointer(const char* name, uint32_t flags, const cObjectPointerLocation& location)
    : cProperty(name), m_location(location)
{
    SetFlags(flags);
    // The property is its own target-class source, so TargetClass answers from the location.
    SetObjectTarget(this);
}

cObject* cPropertyPointer::GetObject(const cObject* owner, int32_t) const
{
    // The index is ignored because a single pointer has one slot.
    return m_location.Get(owner);
}

void cPropertyPointer::CopyMember(const cObject* source, cObject* destination, cObjectCopy& context) const
{
    cObject* member = m_location.Get(source);
    cObject* copy = context.CopyOf(member);
    // Without a copy (including a null member) the destination is left untouched and FixUp is
    // skipped.
    if (copy == nullptr) {
        return;
    }
    cObject* current = m_location.Get(destination);
    // The store goes through the kind's SetObject, so an owned destination destroys its old object
    // and a shared one releases it. With kPropAttrCopyIntoExisting, a destination that already
    // holds an object keeps it.
    if (current != copy && (current == nullptr || !HasAttribute(kPropAttrCopyIntoExisting))) {
        SetObject(destination, -1, copy);
    }
    // Runs after the store, so the copy is already linked into the destination when it gets the
    // source's values.
    context.FixUp(member);
}

uint32_t cPropertyPointer::MemberUsage(const cObject* owner, cObjectSet* visited, uint32_t mode, bool counted) const
{
    cObject* object = m_location.Get(owner);
    // When counted is false the object is not visited at all, so visited is left as it was.
    return counted && object != nullptr ? object->GetMemoryUsage(visited, mode) : 0;
}

void cPropertyMPtr::SetObject(cObject* owner, int32_t, cObject* object) const
{
    const cObjectPointerLocation& location = Location();
    if (!location.Accepts(object)) {
        // A rejected object is handled as null, so the store below still clears the member.
        object = nullptr;
    }
    if (location.HasSetter()) {
        // A setter receives the object as is; nothing is destroyed or marked owned here.
        location.Set(owner, object);
    } else {
        cObject* old = location.Get(owner);
        if (old != object) {
            // The new pointer is stored before the old object is destroyed, so the member never
            // points at a destroyed object.
            location.Set(owner, object);
            if (old != nullptr) {
                old->Destroy();
            }
            if (object != nullptr) {
                object->MarkMemberOwned();
            }
        }
    }
    if (object != nullptr) {
        // Also runs with a setter and for a repeated object, so the owner link is always
        // refreshed.
        cObject::SetOwner(object, owner);
    }
}

bool cPropertyMPtr::Write(const cObject* owner, cObjectSaver& saver) const
{
    return saver.WriteOwnedObject(GetObject(owner, -1));
}

bool cPropertyMPtr::Read(cObject* owner, cObjectLoader& loader) const
{
    return loader.ReadOwnedObject(*this, owner);
}

bool cPropertyMPtr::ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const
{
    return loader.ReadOwnedElement(*this, owner, element);
}

void cPropertyMPtr::Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const
{
    CopyMember(source, destination, context);
}

uint32_t cPropertyMPtr::GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const
{
    return MemberUsage(owner, visited, mode, CountsObjects(*this, mode));
}

void cPropertySPtr::SetObject(cObject* owner, int32_t, cObject* object) const
{
    const cObjectPointerLocation& location = Location();
    if (!location.Accepts(object)) {
        object = nullptr;
    }
    if (location.HasSetter()) {
        location.Set(owner, object);
        return;
    }
    cObject* old = location.Get(owner);
    if (old == object) {
        return;
    }
    // The early return above keeps a repeated store from releasing the object it keeps. Here the
    // new reference is taken before the old one is dropped.
    location.Set(owner, object);
    if (object != nullptr) {
        object->AddRef();
    }
    if (old != nullptr) {
        old->Release();
    }
}

bool cPropertySPtr::Write(const cObject* owner, cObjectSaver& saver) const
{
    return saver.WriteSharedObject(GetObject(owner, -1));
}

bool cPropertySPtr::Read(cObject* owner, cObjectLoader& loader) const
{
    return loader.ReadSharedObject(*this, owner);
}

bool cPropertySPtr::ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const
{
    return loader.ReadSharedElement(*this, owner, element);
}

void cPropertySPtr::Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const
{
    CopyMember(source, destination, context);
}

uint32_t cPropertySPtr::GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const
{
    return MemberUsage(owner, visited, mode, CountsObjects(*this, mode));
}

void cPropertyWPtr::SetObject(cObject* owner, int32_t, cObject* object) const
{
    // No class check and no reference count: the location alone links the weak pointer.
    Location().Set(owner, object);
}

bool cPropertyWPtr::Write(const cObject* owner, cObjectSaver& saver) const
{
    return saver.WriteObjectReference(GetObject(owner, -1));
}

bool cPropertyWPtr::Read(cObject* owner, cObjectLoader& loader) const
{
    return loader.ReadObjectReference(*this, owner);
}

bool cPropertyWPtr::ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const
{
    return loader.ReadReferenceElement(*this, owner, element);
}

void cPropertyWPtr::Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const
{
    // Stored through SetObject, so the weak link is registered with the mapped target.
    SetObject(destination, -1, context.MapReference(Location().Get(source)));
}
