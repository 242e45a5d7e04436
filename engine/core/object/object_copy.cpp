/*
 * Deep-copies engine objects through a context that records, per source object, its copy, whether
 * the context created it and whether it is fixed up. Copy-new and copy-into enter a source before
 * walking its object properties, so members met again or through cycles resolve to the existing
 * entry. Fix-up then runs each property's Copy between the OnCopy notifications, and property
 * kinds call back into MapReference and FixedUpCopyOf to reach further copies. RunCopy drives one
 * context per clone and keeps the result alive past the context's destructor.
 */
#include "engine/core/object/object_copy.h"

#include "engine/core/object/object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"

#include <algorithm>

namespace {

// Bucket count for the source-to-copy map.
constexpr int32_t kCopyMapBuckets = 571;

}  // namespace

cObjectCopy::cObjectCopy(uint32_t flags, int pool)
    : m_map(kCopyMapBuckets, cMemoryManager::GetPool(0)), m_flags(flags), m_pool(pool)
{
}

cObjectCopy::~cObjectCopy()
{
    // Only copies this context created, never fixed up and held by nobody are destroyed; given
    // destinations and shared sources are left alone. The references taken for
    // created-by-reference copies are dropped afterwards.
    for (cHashMapIterator<cEntry> it(m_map); it.Next();) {
        const cEntry& entry = it.Current();
        if (entry.created && !entry.fixedUp && entry.copy->RefCount() == 0) {
            entry.copy->Destroy();
        }
    }
    for (cObject* held : m_held) {
        held->Release();
    }
}

cObjectCopy::cEntry* cObjectCopy::Find(const cObject* source) const
{
    // Entries are matched by pointer identity; the const_cast only lets the const lookup reach the
    // map's FindFirst.
    return const_cast<cHashMap<cEntry>&>(m_map).FindFirst(
        HashMapKeyHash(source), [source](const cEntry& entry) { return entry.source == source; });
}

cObjectCopy::cEntry* cObjectCopy::Enter(const cObject* source, cObject* copy, bool created)
{
    return m_map.Append(cEntry{HashMapKeyHash(source), source, copy, false, created});
}

cObject* cObjectCopy::CopyOf(const cObject* source) const
{
    const cEntry* entry = Find(source);
    return entry != nullptr ? entry->copy : nullptr;
}

cObject* cObjectCopy::CopyNew(const cObject* source, int pool)
{
    if (source == nullptr) {
        return nullptr;
    }
    if (const cEntry* entry = Find(source)) {
        return entry->copy;
    }
    const cClassRecord* cls = source->GetClass();
    // Example: a source in pool 9 copied with pool -1 lands in pool 9, and with pool 14 lands in
    // pool 14.
    int copyPool = pool == -1 ? source->PoolIndex() : pool;
    cObject* copy = nullptr;
    // Classes with this attribute are created through a reference kept in m_held, so the copy
    // lives at least until the context ends.
    if (cls->Attributes().Has(kClassAttrCreateByReference)) {
        cClassRecord::CreateInstanceInto(cls, copy, copyPool);
        if (copy != nullptr) {
            m_held.PushBack(copy);
        }
    } else {
        copy = cClassRecord::CreateInstance(cls, copyPool);
    }
    if (copy == nullptr) {
        return nullptr;
    }
    // CopyInto enters the source before walking members; if entering failed no entry exists, so
    // the fresh copy is destroyed when nobody holds it and null is returned.
    CopyInto(source, copy);
    cEntry* entry = Find(source);
    if (entry == nullptr) {
        if (copy->RefCount() == 0) {
            copy->Destroy();
        }
        return nullptr;
    }
    // Set only now that the entry exists, so the destructor can tell this copy from a caller's
    // destination.
    entry->created = true;
    return copy;
}

cObject* cObjectCopy::CopyInto(const cObject* source, cObject* destination)
{
    if (source == nullptr || destination == nullptr) {
        return nullptr;
    }
    if (const cEntry* entry = Find(source)) {
        return entry->copy;
    }
    // Entered before members are walked, so a cycle back to this source returns the destination
    // instead of recursing.
    cEntry* entry = Enter(source, destination, false);
    if (entry == nullptr) {
        return nullptr;
    }
    // Copying into itself marks the entry fixed up so FixUp does nothing: no OnCopy and no
    // kObjectCopied flag.
    if (source == destination) {
        entry->fixedUp = true;
        return destination;
    }
    const cClassRecord* common = cClassRecord::NearestCommonClass(source->GetClass(), destination->GetClass());
    // Only object properties are walked here, to make copies of members; plain values wait for
    // FixUp.
    for (const cProperty* property : common->Properties().ObjectProperties()) {
        if (TakesPart(*property)) {
            CopyMembers(*property, source, destination);
        }
    }
    return destination;
}

bool cObjectCopy::TakesPart(const cProperty& property) const
{
    return (m_flags & kCopyOnRequestProperties) != 0 || !property.HasAttribute(kPropAttrCopyOnRequest);
}

// Arrays go element by element, with attribute 29 only up to the destination's count. A member
// met before (copied into the destination's own) is left by Share and CopyNew.
void cObjectCopy::CopyMembers(const cProperty& property, const cObject* source, cObject* destination)
{
    // With attribute 29, CopyInto fills the destination's own member and enters it, so the
    // following Share or CopyNew finds the entry and does nothing; where the destination's member
    // is null, CopyInto enters nothing and CopyNew makes a new copy.
    bool intoExisting = property.HasAttribute(kPropAttrCopyIntoExisting);
    bool shared = property.HasAttribute(kPropAttrSharedReference);
    auto copyMember = [&](int32_t index) {
        const cObject* member = property.GetObject(source, index);
        if (intoExisting) {
            CopyInto(member, property.GetObject(destination, index));
        }
        if (shared) {
            Share(member);
        } else {
            CopyNew(member, m_pool);
        }
    };
    if (!property.IsArray()) {
        copyMember(-1);
        return;
    }
    int32_t count = property.GetCount(source);
    if (intoExisting) {
        // Example: 3 source slots into a destination with 2 copies indices 0 and 1 only.
        count = std::min(count, property.GetCount(destination));
    }
    for (int32_t i = 0; i < count; ++i) {
        copyMember(i);
    }
}

cObject* cObjectCopy::FixedUpCopyOf(const cObject* source)
{
    cObject* copy = CopyOf(source);
    if (copy != nullptr) {
        FixUp(source);
    }
    return copy;
}

cObject* cObjectCopy::MapReference(cObject* target)
{
    // A target without a copy lies outside the copied graph, so the reference keeps pointing at
    // it.
    cObject* copy = FixedUpCopyOf(target);
    return copy != nullptr ? copy : target;
}

void cObjectCopy::Share(const cObject* source)
{
    if (source != nullptr && Find(source) == nullptr) {
        if (cEntry* entry = Enter(source, const_cast<cObject*>(source), false)) {
            entry->fixedUp = true;
        }
    }
}

void cObjectCopy::FixUp(const cObject* source)
{
    cEntry* entry = Find(source);
    if (entry == nullptr || entry->copy == nullptr || entry->fixedUp) {
        return;
    }
    // Set before walking properties, so a property that reaches this source again through a cycle
    // returns at the check above.
    entry->fixedUp = true;
    cObject* copy = entry->copy;
    copy->OnCopy(true, source);
    const cClassRecord* common = cClassRecord::NearestCommonClass(source->GetClass(), copy->GetClass());
    // Unlike CopyInto, every property takes part here, plain values included.
    for (const cProperty* property : common->Properties().All()) {
        if (TakesPart(*property)) {
            property->Copy(source, copy, *this, m_pool);
        }
    }
    // Only the copy's flags change; the source keeps kObjectFromFile, and OnCopy(false) already
    // sees the new state.
    copy->ClearFlags(kObjectFromFile);
    copy->SetFlags(kObjectCopied);
    copy->OnCopy(false, source);
}

namespace {

// Runs a copy and keeps its result alive through the context's release: an object created
// through a held reference would otherwise die with that reference.
cObject* RunCopy(const cObject* source, cObject* target, int pool, uint32_t flags)
{
    cObject* result = nullptr;
    {
        cObjectCopy context(flags, pool);
        if (target != nullptr) {
            context.CopyInto(source, target);
        } else {
            context.CopyNew(source, pool);
        }
        // Read back from the context rather than from the call, so copy-into and copy-new end the
        // same way.
        result = context.CopyOf(source);
        if (result == nullptr) {
            return nullptr;
        }
        context.FixUp(source);
        // The extra reference keeps a result created through a held reference alive when the
        // context releases m_held on destruction.
        result->AddRef();
    }
    // DropRef takes the extra count back off; the clone tests expect a count of 0 afterwards with
    // the object still alive.
    result->DropRef();
    return result;
}

}  // namespace

cObject* CloneObject(const cObject* source, cObject* target, int pool)
{
    return RunCopy(source, target, pool, 0);
}

void CloneObjectShared(const cObject* source, uint32_t flags, cObject*& slot)
{
    cObject* result = RunCopy(source, nullptr, -1, flags);
    // The same object already in the slot keeps its single counted reference.
    if (result == slot) {
        return;
    }
    if (result != nullptr) {
        // The new occupant gains its reference before the old one is released.
        result->AddRef();
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = result;
}
