/*
 * Implements cPropertyGPtrArray on top of the 32-bit integer array family. The array stores raw
 * ids, and every object access resolves an id through FindGlobal on demand, so nothing is cached
 * and an unknown id stays stored while reading as null. ByResource (kPropAttrResourceByName)
 * decides whether ids are looked up in the manager's name table or its object table, and whether
 * text uses the "FFFFFFFF" name form.
 */
#include "engine/core/reflection/property_global_ptr_array.h"

#include "engine/core/object/global_object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/attribute_range.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/text/value_text.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyGPtrArray);

bool cPropertyGPtrArray::ByResource() const
{
    return HasAttribute(kPropAttrResourceByName);
}

uint32_t cPropertyGPtrArray::GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const
{
    if ((mode & kMemoryUsageShared) == 0) {
        return 0;
    }
    int32_t count = GetCount(owner);
    // Four bytes for each stored id, plus the usage of every target that resolves. For example, 3
    // ids of which one resolves give 12 bytes plus that target's usage.
    uint32_t bytes = 4 * static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        if (const cObject* target = GetObject(owner, i)) {
            bytes += target->GetMemoryUsage(visited, mode);
        }
    }
    return bytes;
}

void cPropertyGPtrArray::FromString(cObject* owner, int32_t index, const cStringW& text) const
{
    // Unlike InsertFromString, replacement reads only a number: it parses no name and applies no
    // range.
    Location().Replace(owner, index, U32FromText(text));
}

void cPropertyGPtrArray::InsertFromString(cObject* owner, int32_t index, const cStringW& text) const
{
    uint32_t id = 0;
    if (!ByResource()) {
        id = U32FromText(text);
    } else if (text.StartsWithFFFFFFFF()) {
        id = GlobalIdOf(FindResourceNamed(text));
    } else {
        id = U32FromText(text);
        // A number that the name table finds is replaced by the key of that resource's name. A
        // number that finds nothing is stored as it is.
        if (const cGlobalObject* resource = FindGlobal(id, true)) {
            id = ResourceNameKey(resource->GetName());
        }
    }
    // The cast through int32_t means a range attribute sees ids of 2^31 and above as negative, for
    // example 4294967295 as -1.
    id = static_cast<uint32_t>(ApplyRange(Attributes(), static_cast<int64_t>(static_cast<int32_t>(id))));
    Location().Insert(owner, index, id);
}

cStringW cPropertyGPtrArray::ToString(const cObject* owner, int32_t index) const
{
    if (ByResource()) {
        const cObject* resource = GetObject(owner, index);
        // An element whose id finds no resource is written as "0", so its stored id is not kept in
        // the text.
        return resource != nullptr ? NamedReferenceText(resource) : IdText(0);
    }
    return IdText(Location().Read(owner, index));
}

cStringW cPropertyGPtrArray::ToDisplayString(const cObject* owner, int32_t index) const
{
    return ReferenceDisplayText(GetObject(owner, index), Location().Read(owner, index));
}

cObject* cPropertyGPtrArray::GetObject(const cObject* owner, int32_t index) const
{
    // Resolved on every call, so an object added to the manager later is found without touching
    // the array.
    return FindGlobal(Location().Read(owner, index), ByResource());
}

void cPropertyGPtrArray::SetObject(cObject* owner, int32_t index, cObject* object) const
{
    // Stores the object's global id; for resource arrays this is not the name key.
    Location().Replace(owner, index, GlobalIdOf(object));
}

void cPropertyGPtrArray::InsertObjectAt(cObject* owner, int32_t index, cObject* object) const
{
    if (object == nullptr && HasAttribute(kPropAttrIgnoreNullInsert)) {
        return;
    }
    Location().Insert(owner, index, GlobalIdOf(object));
}
