#include "engine/core/reflection/property_class_array.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyClassArray);

namespace {

constexpr int32_t kGrowth = 4;
constexpr int64_t kStoredIdSize = 2;

}  // namespace

int32_t cPropertyClassArray::GetCount(const cObject* owner) const
{
    return m_location.Count(owner);
}

int32_t cPropertyClassArray::GetCapacity(const cObject* owner) const
{
    return m_location.Capacity(owner);
}

void cPropertyClassArray::Reserve(cObject* owner, int32_t count) const
{
    m_location.Reserve(owner, count);
}

void cPropertyClassArray::Clear(cObject* owner) const
{
    m_location.Clear(owner);
}

void cPropertyClassArray::FromString(cObject* owner, int32_t index, const cStringW& text) const
{
    m_location.Replace(owner, index, FindClassByText(text));
}

void cPropertyClassArray::InsertFromString(cObject* owner, int32_t index, const cStringW& text) const
{
    Insert(owner, index, FindClassByText(text));
}

cStringW cPropertyClassArray::ToString(const cObject* owner, int32_t index) const
{
    return ClassNameText(m_location.Read(owner, index));
}

void cPropertyClassArray::RemoveAt(cObject* owner, int32_t index) const
{
    m_location.Remove(owner, index);
}

bool cPropertyClassArray::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyClassArray::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream(), loader);
}

void cPropertyClassArray::CollectClasses(const cObject* owner, cObjectSaver& saver) const
{
    EnterClasses(owner, saver);
}

void cPropertyClassArray::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    m_location.CopyElements(source, destination, HasAttribute(kPropAttrCopyIntoExisting));
}

bool cPropertyClassArray::WriteBinary(const cObject* owner, cStream& stream) const
{
    const int32_t count = m_location.Count(owner);
    bool written = stream.WriteU32(static_cast<uint32_t>(count));
    for (int32_t i = 0; written && i < count; ++i) {
        written = stream.WriteU16(StoredClassNumber(m_location.Read(owner, i)));
    }
    return written;
}

bool cPropertyClassArray::ReadBinary(cObject* owner, cStream& stream, cClassIdTranslator& classes) const
{
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    const bool keepCount = HasAttribute(kPropAttrKeepArrayCount);
    const uint32_t kept = keepCount ? static_cast<uint32_t>(m_location.Count(owner)) : 0;
    if (!keepCount) {
        m_location.Clear(owner);
        m_location.Reserve(owner, stream.ReservableCount(count, kStoredIdSize));
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        const cClassRecord* cls = nullptr;
        if (!stream.ReadU16(id) || !classes.TranslateClassId(id, cls)) {
            return false;
        }
        if (!keepCount) {
            Insert(owner, -1, cls);
        } else if (i < kept) {
            m_location.Replace(owner, static_cast<int32_t>(i), cls);
        }
    }
    return true;
}

void cPropertyClassArray::EnterClasses(const cObject* owner, cClassCollector& collector) const
{
    for (int32_t i = 0, count = m_location.Count(owner); i < count; ++i) {
        if (const cClassRecord* cls = m_location.Read(owner, i)) {
            collector.CollectClass(cls);
        }
    }
}

void cPropertyClassArray::Insert(cObject* owner, int32_t index, const cClassRecord* cls) const
{
    const int32_t count = m_location.Count(owner);
    if (!m_location.HasAccessor() && count == m_location.Capacity(owner)) {
        m_location.Reserve(owner, count + kGrowth);
    }
    m_location.Insert(owner, index, cls);
}
