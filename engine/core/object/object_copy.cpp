#include "engine/core/object/object_copy.h"

#include "engine/core/object/object.h"
#include "engine/core/reflection/attribute.h"

namespace {

constexpr int32_t kCopyMapBuckets = 571;

}  // namespace

cObjectCopy::cObjectCopy(uint32_t flags) : m_map(kCopyMapBuckets, cMemoryManager::GetPool(0)), m_flags(flags) {}

cObjectCopy::~cObjectCopy()
{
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
    int copyPool = pool == -1 ? source->PoolIndex() : pool;
    cObject* copy = nullptr;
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
    CopyInto(source, copy);
    cEntry* entry = Find(source);
    if (entry == nullptr) {
        if (copy->RefCount() == 0) {
            copy->Destroy();
        }
        return nullptr;
    }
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
    cEntry* entry = Enter(source, destination, false);
    if (entry == nullptr) {
        return nullptr;
    }
    if (source == destination) {
        entry->fixedUp = true;
        return destination;
    }
    // The owned members are copied here by walking the object-property list of the nearest
    // common class, once the object property kinds exist.
    return destination;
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
    entry->fixedUp = true;
    cObject* copy = entry->copy;
    copy->OnCopy(true, source);
    // Every property's copy operation runs here, over the nearest common class of source and
    // copy, once the property kinds exist.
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
        cObjectCopy context(flags);
        if (target != nullptr) {
            context.CopyInto(source, target);
        } else {
            context.CopyNew(source, pool);
        }
        result = context.CopyOf(source);
        if (result == nullptr) {
            return nullptr;
        }
        context.FixUp(source);
        result->AddRef();
    }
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
    if (result == slot) {
        return;
    }
    if (result != nullptr) {
        result->AddRef();
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = result;
}
