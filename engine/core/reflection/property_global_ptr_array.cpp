#include "engine/core/reflection/property_global_ptr_array.h"

#include "engine/core/io/stream.h"
#include "engine/core/object/global_object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/attribute_range.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyGPtrArray);

bool cPropertyGPtrArray::ByResource() const
{
    return HasAttribute(kPropAttrResourceByName);
}

int32_t cPropertyGPtrArray::GetCount(const cObject* owner) const
{
    return m_location.Count(owner);
}

int32_t cPropertyGPtrArray::GetCapacity(const cObject* owner) const
{
    return m_location.Capacity(owner);
}

void cPropertyGPtrArray::Reserve(cObject* owner, int32_t count) const
{
    m_location.Reserve(owner, count);
}

void cPropertyGPtrArray::Clear(cObject* owner) const
{
    m_location.Clear(owner);
}

uint32_t cPropertyGPtrArray::GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const
{
    if ((mode & kMemoryUsageShared) == 0) {
        return 0;
    }
    int32_t count = GetCount(owner);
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
    m_location.Replace(owner, index, U32FromText(text));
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
        if (const cGlobalObject* resource = FindGlobal(id, true)) {
            id = ResourceNameKey(resource->GetName());
        }
    }
    id = static_cast<uint32_t>(ApplyRange(Attributes(), static_cast<int64_t>(static_cast<int32_t>(id))));
    m_location.Insert(owner, index, id);
}

cStringW cPropertyGPtrArray::ToString(const cObject* owner, int32_t index) const
{
    if (ByResource()) {
        const cObject* resource = GetObject(owner, index);
        return resource != nullptr ? NamedReferenceText(resource) : IdText(0);
    }
    return IdText(m_location.Read(owner, index));
}

cStringW cPropertyGPtrArray::ToDisplayString(const cObject* owner, int32_t index) const
{
    return ReferenceDisplayText(GetObject(owner, index), m_location.Read(owner, index));
}

void cPropertyGPtrArray::RemoveAt(cObject* owner, int32_t index) const
{
    m_location.Remove(owner, index);
}

cObject* cPropertyGPtrArray::GetObject(const cObject* owner, int32_t index) const
{
    return FindGlobal(m_location.Read(owner, index), ByResource());
}

void cPropertyGPtrArray::SetObject(cObject* owner, int32_t index, cObject* object) const
{
    m_location.Replace(owner, index, GlobalIdOf(object));
}

void cPropertyGPtrArray::InsertObjectAt(cObject* owner, int32_t index, cObject* object) const
{
    if (object == nullptr && HasAttribute(kPropAttrIgnoreNullInsert)) {
        return;
    }
    m_location.Insert(owner, index, GlobalIdOf(object));
}

bool cPropertyGPtrArray::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyGPtrArray::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream());
}

void cPropertyGPtrArray::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    m_location.CopyElements(source, destination, HasAttribute(kPropAttrCopyIntoExisting));
}

bool cPropertyGPtrArray::WriteBinary(const cObject* owner, cStream& stream) const
{
    int32_t count = GetCount(owner);
    bool ok = stream.WriteU32(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count && ok; ++i) {
        ok = stream.WriteU32(m_location.Read(owner, i));
    }
    return ok;
}

bool cPropertyGPtrArray::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    const bool keepCount = HasAttribute(kPropAttrKeepArrayCount);
    const uint32_t kept = keepCount ? static_cast<uint32_t>(GetCount(owner)) : 0;
    if (!keepCount) {
        Clear(owner);
        Reserve(owner, stream.ReservableCount(count, sizeof(uint32_t)));
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!stream.ReadU32(id)) {
            return false;
        }
        if (!keepCount) {
            m_location.Insert(owner, -1, id);
        } else if (i < kept) {
            m_location.Replace(owner, static_cast<int32_t>(i), id);
        }
    }
    return true;
}
