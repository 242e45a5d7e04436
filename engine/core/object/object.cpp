/*
 * Implements the reflected root object: pool-tagged construction, member setup with member-owned
 * counts, ordered initialisation, owner pointers, path resolution, memory accounting and
 * pool-backed allocation. Most algorithms walk one of the class's property lists, chosen through
 * PropertiesOf. SetupProperties walks the member objects, Init walks the object properties, and
 * RelinkGlobalRefs, GetMemoryUsage and ResolvePath walk all properties. After creation the
 * expected order is SetupProperties, which links members to their owner, then Init, which
 * initialises members before re-linking global references.
 */
#include "engine/core/object/object.h"

#include "engine/core/containers/array.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/object_set.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"
#include "engine/core/text/string.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cObject);

namespace {

const cPropertyList& PropertiesOf(const cObject* object, const cPropertyList& (cClassPropertyTable::*list)() const)
{
    // The member-function pointer picks which list of the object's class to return, so one helper
    // serves every list.
    return (object->GetClass()->Properties().*list)();
}

void SetupMember(cObject* member, int flag, cObject* owner)
{
    if (member != nullptr) {
        member->MarkMemberOwned();
        member->SetupProperties(flag);
        cObject::SetOwner(member, owner);
    }
}

// The members one object property holds; with `skipInitialised`, those whose Init has run stay.
void InitMembers(cObject* owner, const cProperty& property, bool skipInitialised)
{
    if (!property.IsArray()) {
        cObject* member = property.GetObject(owner, -1);
        if (member != nullptr && !(skipInitialised && member->HasFlags(kObjectInitialised))) {
            member->Init();
        }
        return;
    }
    int32_t count = property.GetCount(owner);
    // Gathered into a contiguous array because InitArrayMembers takes a plain pointer range, while
    // the property hands out elements only by index.
    cArray<cObject*> elements;
    elements.Reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        elements.PushBack(property.GetObject(owner, i));
    }
    cObject::InitArrayMembers(elements.begin(), elements.Count(), skipInitialised);
}

// The object that the single object property or global reference named by the segment holds.
cObject* FollowSegment(const cObject* current, const char* segment, int32_t length)
{
    const cProperty* property =
        cClassPropertyTable::FindPropertyIn(PropertiesOf(current, &cClassPropertyTable::All), segment, length);
    // Arrays, and properties that hold neither an object nor a global reference, end the walk with
    // null.
    if (property == nullptr || property->IsArray() ||
        (property->Flags() & (kPropertyObject | kPropertyGlobal)) == 0) {
        return nullptr;
    }
    return property->GetObject(current, -1);
}

}  // namespace

// The pool index is copied from the current pool word and masked to five bits. With current pool
// 3, the header starts as 3 with every flag clear.
cObject::cObject() : m_header(static_cast<uint32_t>(GetCurrentPoolIndex()) & kObjectPoolMask) {}

cObject::~cObject()
{
    ResetWeakPtrs();
    SetFlags(kObjectDestroyed);
}

const cClassRecord* cObject::GetClass() const
{
    return s_class;
}

void cObject::SetupProperties(int flag)
{
    for (const cProperty* property : PropertiesOf(this, &cClassPropertyTable::MemberObjects)) {
        if (property->IsArray()) {
            for (int32_t i = 0, count = property->GetCount(this); i < count; ++i) {
                SetupMember(property->GetObject(this, i), 0, this);
            }
        } else {
            SetupMember(property->GetObject(this, -1), flag, this);
        }
    }
}

void cObject::Init()
{
    // Set before the members run, so any skipInitialised check reached during their Init already
    // sees this object as initialised.
    SetFlags(kObjectInitialised);
    for (const cProperty* property : PropertiesOf(this, &cClassPropertyTable::ObjectProperties)) {
        if (!property->HasAttribute(kPropAttrInitLeaveAlone)) {
            InitMembers(this, *property, property->HasAttribute(kPropAttrInitSkipInitialised));
        }
    }
    RelinkGlobalRefs();
}

// A stored reference whose object is missing or no longer holds the stored id is looked up by
// the id again: the global objects, then the resources; null when nothing holds it.
void cObject::RelinkGlobalRefs()
{
    for (const cProperty* property : PropertiesOf(this, &cClassPropertyTable::All)) {
        if ((property->Flags() & kPropertyGlobal) == 0 || !property->HasAttribute(kPropAttrRelinkAtInit)) {
            continue;
        }
        const auto* location = dynamic_cast<const cGlobalRefLocation*>(property);
        cGlobalRef* ref = location != nullptr ? location->GlobalRef(this) : nullptr;
        if (ref == nullptr || (ref->object != nullptr && ref->object->GetGlobalID() == ref->id)) {
            continue;
        }
        cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
        // Without a global object manager the reference is set to null.
        ref->object = manager != nullptr ? manager->FindObject(ref->id) : nullptr;
    }
}

void cObject::Destroy()
{
    delete this;
}

const cString& cObject::GetText() const
{
    static const cString empty;
    return empty;
}

void cObject::OnSave(bool, cObjectSaver*) {}
void cObject::OnLoad(bool, cObjectLoader*) {}
void cObject::OnChecksum(bool, cObjectChecksum*) {}
void cObject::OnCopy(bool, const cObject*) {}

uint32_t cObject::GetMemoryUsage(cObjectSet* visited, uint32_t flags) const
{
    // A set of its own, so shared or cyclic objects reached through properties are still counted
    // only once within this call.
    if (visited == nullptr) {
        cObjectSet own;
        return GetMemoryUsage(&own, flags);
    }
    // Add fails for an object already in the set. That object then counts 0 and its properties are
    // not walked again, which also ends cycles.
    if (!visited->Add(this)) {
        return 0;
    }
    uint32_t bytes = GetClass()->InstanceSize();
    bool countShared = (flags & kMemoryUsageShared) != 0;
    for (const cProperty* property : PropertiesOf(this, &cClassPropertyTable::All)) {
        if (countShared || !property->HasAttribute(kPropAttrSharedReference)) {
            bytes += property->GetMemoryUsage(this, visited, flags);
        }
    }
    return bytes;
}

void cObject::SetOwner(cObject* member, cObject* owner)
{
    const cProperty* pointer = member->GetClass()->Properties().OwnerPointer();
    if (pointer == nullptr) {
        return;
    }
    const auto* required = pointer->Attributes().FindAs<cAttributeClass>(kPropAttrOwnerClass);
    if (owner != nullptr && required != nullptr) {
        const cClassRecord* cls = required->Record();
        // The owner is kept when its class is the required one. Otherwise it is kept only for a
        // non-exact requirement with a record the owner derives from. Example: a required Base,
        // not exact, with an owner of class Derived from Base keeps the owner; marked exact, the
        // owner is replaced by null.
        if (owner->GetClass() != cls && (required->IsExact() || cls == nullptr || !owner->IsA(cls))) {
            owner = nullptr;
        }
    }
    pointer->SetObject(member, -1, owner);
}

cObject* cObject::ResolvePath(const char* path, cObject* start, int32_t levels)
{
    cObject* current = start;
    // Climbing stops early at a null owner or at an object whose class has no owner pointer. With
    // levels 0 the walk begins at start itself.
    for (int32_t level = 0; level < levels && current != nullptr; ++level) {
        const cProperty* pointer = current->GetClass()->Properties().OwnerPointer();
        current = pointer != nullptr ? pointer->GetObject(current, -1) : nullptr;
    }
    if (current == nullptr || path == nullptr || *path == '\0') {
        return current;
    }
    // Example: "body/wheel" follows the property body (length 4), then wheel on the object body
    // holds. A null at any step ends the loop with null.
    for (const char* segment = path; current != nullptr;) {
        const char* end = std::strchr(segment, '/');
        int32_t length = static_cast<int32_t>(end != nullptr ? end - segment : std::strlen(segment));
        current = FollowSegment(current, segment, length);
        if (end == nullptr) {
            break;
        }
        segment = end + 1;
    }
    return current;
}

void cObject::ResetWeakPtrs()
{
    // Each Unlink has to take the head out of the list; the loop ends only when the list is empty.
    while (m_weakHead != nullptr) {
        m_weakHead->Unlink();
    }
}

void cObject::InitArrayMembers(cObject* const* elements, int32_t count, bool skipInitialised)
{
    struct cOrdered {
        int32_t order;
        cObject* object;
    };
    cArray<cOrdered> ordered;
    for (int32_t i = 0; i < count; ++i) {
        cObject* element = elements[i];
        if (element != nullptr && !(skipInitialised && element->HasFlags(kObjectInitialised))) {
            ordered.PushBack({element->GetClass()->Attributes().GetValue(kClassAttrInitOrder, 0), element});
        }
    }
    // Descending and stable: orders 0, 5, 0 run the 5 first, then both 0s in their array order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const cOrdered& a, const cOrdered& b) { return a.order > b.order; });
    for (const cOrdered& entry : ordered) {
        entry.object->Init();
    }
}

void* cObject::operator new(std::size_t size) noexcept
{
    return AllocFromPool(0, size);
}

void* cObject::operator new(std::size_t size, int pool) noexcept
{
    return AllocFromPool(pool, size);
}

void cObject::operator delete(void* block) noexcept
{
    FreeToPool(block);
}

// Matches the pool form of new, so a constructor that throws there gives its block back to the
// pool.
void cObject::operator delete(void* block, int) noexcept
{
    FreeToPool(block);
}
