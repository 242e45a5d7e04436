/*
 * Computes a checksum of an object graph in two passes over one hash map keyed by object address.
 * AddRecursive enters the root and every object its stored and checksum-only properties hold,
 * numbering them as they are entered. Compute then folds each object's property checksums and
 * caches the results in the entries. Compute finds nothing for an object AddRecursive did not
 * enter, so entering must come first.
 */
#include "engine/core/object/object_checksum.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_property_table.h"

BRISOLT_REGISTER_CLASS(cObjectChecksum);

namespace {

constexpr int32_t kObjectChecksumBuckets = 4091;

auto Is(const cObject* object)
{
    // Entries match by address; the hash only picks the bucket.
    return [object](const cObjectChecksum::cEntry& entry) { return entry.object == object; };
}

}  // namespace

cObjectChecksum::cObjectChecksum() : m_objects(kObjectChecksumBuckets, cMemoryManager::GetPool(0)) {}

cObjectChecksum::~cObjectChecksum() = default;

void cObjectChecksum::SetNotify(bool notify)
{
    if (notify) {
        // The option lives in the checksummer's own header flags, so it needs no extra field.
        SetFlags(kObjectMarked);
    } else {
        ClearFlags(kObjectMarked);
    }
}

void cObjectChecksum::AddRecursive(cObject* object)
{
    if (object == nullptr || FindEntry(object) != nullptr) {
        return;
    }
    // Entered before its properties are walked, so a path back to it stops at the FindEntry check
    // above, and the root gets number 1. If the map cannot append, the object and everything it
    // holds stay out.
    if (m_objects.Append(cEntry{HashMapKeyHash(object), object, 0, ++m_counter, cState::Entered}) == nullptr) {
        return;
    }
    const cClassPropertyTable& table = object->GetClass()->Properties();
    for (const cProperty* property : table.Stored()) {
        if (property->HoldsObject() && !property->HasAttribute(kPropAttrTablePlacement2)) {
            AddHeld(*property, object);
        }
    }
    for (const cProperty* property : table.ChecksumOnly()) {
        if (property->HoldsObject()) {
            AddHeld(*property, object);
        }
    }
}

void cObjectChecksum::AddHeld(const cProperty& property, cObject* owner)
{
    if (!property.IsArray()) {
        AddRecursive(property.GetObject(owner, -1));
        return;
    }
    for (int32_t i = 0; i < property.GetCount(owner); ++i) {
        AddRecursive(property.GetObject(owner, i));
    }
}

uint32_t cObjectChecksum::Compute(cObject* object)
{
    cEntry* entry = FindEntry(object);
    if (entry == nullptr) {
        return 0;
    }
    switch (entry->state) {
    case cState::Computed:
        return entry->checksum;
    case cState::Computing:
        // Reached again through a cycle while its own fold runs. The visiting number stands in,
        // for example 1 when the cycle leads back to the root.
        return entry->visitingNumber;
    case cState::Entered:
        break;
    }
    // Computing enters nothing, so the entry stays where it is.
    entry->state = cState::Computing;
    if (Notifies()) {
        object->OnChecksum(true, this);
    }
    const uint32_t h = Fold(object);
    if (Notifies()) {
        object->OnChecksum(false, this);
    }
    entry->checksum = h;
    entry->state = cState::Computed;
    return h;
}

uint32_t cObjectChecksum::Fold(cObject* object)
{
    const cClassPropertyTable& table = object->GetClass()->Properties();
    // Starts from the seed and folds properties in list order, so reordering properties changes
    // the result.
    uint32_t h = kChecksumSeed;
    for (const cProperty* property : table.Stored()) {
        if (!property->HasAttribute(kPropAttrTablePlacement2)) {
            h = FoldChecksum(h, property->Checksum(object, *this));
        }
    }
    for (const cProperty* property : table.ChecksumOnly()) {
        h = FoldChecksum(h, property->Checksum(object, *this));
    }
    return h;
}

uint32_t cObjectChecksum::VisitingNumber(const cObject* object) const
{
    const cEntry* entry = Find(object);
    return entry != nullptr ? entry->visitingNumber : 0;
}

void cObjectChecksum::Clear()
{
    m_objects.Destroy();
    // Reset so the next root entered is numbered 1 again.
    m_counter = 0;
}

const cObjectChecksum::cEntry* cObjectChecksum::Find(const cObject* object) const
{
    return object != nullptr ? m_objects.FindFirst(HashMapKeyHash(object), Is(object)) : nullptr;
}

cObjectChecksum::cEntry* cObjectChecksum::FindEntry(const cObject* object)
{
    return object != nullptr ? m_objects.FindFirst(HashMapKeyHash(object), Is(object)) : nullptr;
}

uint32_t ComputeObjectChecksum(cObject* object)
{
    cObjectChecksum checksummer;
    checksummer.SetNotify(true);
    checksummer.Clear();
    checksummer.AddRecursive(object);
    return checksummer.Compute(object);
}
