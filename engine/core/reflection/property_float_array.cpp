/*
 * Defines the float array element form: each element is copied into a buffer of kComponents floats
 * so the single float kinds' parse, text and display rules apply per element. Binary writing and
 * reading pass the element straight to WriteWords and ReadWords as kComponents words. Then it
 * instantiates the form, the generic array property and the float array wrapper for one to four
 * components, matching the header's extern declarations.
 */
#include "engine/core/reflection/property_float_array.h"

#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloatArray);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat2Array);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat3Array);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat4Array);

template <typename Element>
Element cFloatVectorForm<Element>::Parse(const cProperty& property, const cStringW& text)
{
    float components[kComponents];
    property.ParseFloats(text, components, kComponents);
    Element element;
    // Allowed because Element is trivially copyable and exactly kComponents floats wide, as the
    // header's static_asserts require.
    std::memcpy(&element, components, sizeof(Element));
    return element;
}

template <typename Element>
cStringW cFloatVectorForm<Element>::Text(const cProperty& property, const Element& element)
{
    float components[kComponents];
    std::memcpy(components, &element, sizeof(Element));
    return property.FloatsToString(components, kComponents);
}

template <typename Element>
cStringW cFloatVectorForm<Element>::DisplayText(const cProperty& property, const Element& element)
{
    float components[kComponents];
    std::memcpy(components, &element, sizeof(Element));
    return property.FloatsToDisplayString(components, kComponents);
}

template <typename Element>
bool cFloatVectorForm<Element>::Write(cStream& stream, const Element& element)
{
    // kComponents words per element, so a float3 element is 12 bytes.
    return WriteWords(stream, &element, kComponents);
}

template <typename Element>
bool cFloatVectorForm<Element>::Read(cStream& stream, Element& element)
{
    return ReadWords(stream, &element, kComponents);
}

template <typename Element>
cStringW cPropertyFloatVectorArray<Element>::ToDisplayString(const cObject* owner, int32_t index) const
{
    // Location().Read fetches the element at index, from the member array directly or through the
    // owner's accessor.
    return cFloatVectorForm<Element>::DisplayText(*this, this->Location().Read(owner, index));
}

template struct cFloatVectorForm<float>;
template struct cFloatVectorForm<float2>;
template struct cFloatVectorForm<float3>;
template struct cFloatVectorForm<float4>;

template class cPropertyArray<cFloatVectorForm<float>>;
template class cPropertyArray<cFloatVectorForm<float2>>;
template class cPropertyArray<cFloatVectorForm<float3>>;
template class cPropertyArray<cFloatVectorForm<float4>>;

template class cPropertyFloatVectorArray<float>;
template class cPropertyFloatVectorArray<float2>;
template class cPropertyFloatVectorArray<float3>;
template class cPropertyFloatVectorArray<float4>;
