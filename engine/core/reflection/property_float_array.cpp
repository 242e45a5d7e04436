#include "engine/core/reflection/property_float_array.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloatArray);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat2Array);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat3Array);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat4Array);

template <typename Element>
int32_t cPropertyFloatVectorArray<Element>::GetCount(const cObject* owner) const
{
    return m_location.Count(owner);
}

template <typename Element>
int32_t cPropertyFloatVectorArray<Element>::GetCapacity(const cObject* owner) const
{
    return m_location.Capacity(owner);
}

template <typename Element>
void cPropertyFloatVectorArray<Element>::Reserve(cObject* owner, int32_t count) const
{
    m_location.Reserve(owner, count);
}

template <typename Element>
void cPropertyFloatVectorArray<Element>::Clear(cObject* owner) const
{
    m_location.Clear(owner);
}

template <typename Element>
uint32_t cPropertyFloatVectorArray<Element>::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    return m_location.MemoryUsage(owner);
}

template <typename Element>
void cPropertyFloatVectorArray<Element>::FromString(cObject* owner, int32_t index, const cStringW& text) const
{
    m_location.Replace(owner, index, Parse(text));
}

template <typename Element>
void cPropertyFloatVectorArray<Element>::InsertFromString(cObject* owner, int32_t index, const cStringW& text) const
{
    m_location.Insert(owner, index, Parse(text));
}

template <typename Element>
cStringW cPropertyFloatVectorArray<Element>::ToString(const cObject* owner, int32_t index) const
{
    float components[kComponents];
    ReadComponents(owner, index, components);
    return FloatsToString(components, kComponents);
}

template <typename Element>
cStringW cPropertyFloatVectorArray<Element>::ToDisplayString(const cObject* owner, int32_t index) const
{
    float components[kComponents];
    ReadComponents(owner, index, components);
    return FloatsToDisplayString(components, kComponents);
}

template <typename Element>
void cPropertyFloatVectorArray<Element>::RemoveAt(cObject* owner, int32_t index) const
{
    m_location.Remove(owner, index);
}

template <typename Element>
bool cPropertyFloatVectorArray<Element>::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

template <typename Element>
bool cPropertyFloatVectorArray<Element>::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream());
}

template <typename Element>
void cPropertyFloatVectorArray<Element>::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    m_location.CopyElements(source, destination, HasAttribute(kPropAttrCopyIntoExisting));
}

template <typename Element>
bool cPropertyFloatVectorArray<Element>::WriteBinary(const cObject* owner, cStream& stream) const
{
    const int32_t count = m_location.Count(owner);
    bool written = stream.WriteU32(static_cast<uint32_t>(count));
    for (int32_t i = 0; written && i < count; ++i) {
        const Element element = m_location.Read(owner, i);
        written = WriteWords(stream, &element, kComponents);
    }
    return written;
}

template <typename Element>
bool cPropertyFloatVectorArray<Element>::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    const bool keepCount = HasAttribute(kPropAttrKeepArrayCount);
    const uint32_t kept = keepCount ? static_cast<uint32_t>(m_location.Count(owner)) : 0;
    if (!keepCount) {
        m_location.Clear(owner);
        m_location.Reserve(owner, stream.ReservableCount(count, sizeof(Element)));
    }
    for (uint32_t i = 0; i < count; ++i) {
        Element element;
        if (!ReadWords(stream, &element, kComponents)) {
            return false;
        }
        if (!keepCount) {
            m_location.Insert(owner, -1, element);
        } else if (i < kept) {
            m_location.Replace(owner, static_cast<int32_t>(i), element);
        }
    }
    return true;
}

template <typename Element>
void cPropertyFloatVectorArray<Element>::ReadComponents(const cObject* owner, int32_t index, float* components) const
{
    const Element element = m_location.Read(owner, index);
    std::memcpy(components, &element, sizeof(Element));
}

template <typename Element>
Element cPropertyFloatVectorArray<Element>::Parse(const cStringW& text) const
{
    float components[kComponents];
    ParseFloats(text, components, kComponents);
    Element element;
    std::memcpy(&element, components, sizeof(Element));
    return element;
}

template class cPropertyFloatVectorArray<float>;
template class cPropertyFloatVectorArray<float2>;
template class cPropertyFloatVectorArray<float3>;
template class cPropertyFloatVectorArray<float4>;
