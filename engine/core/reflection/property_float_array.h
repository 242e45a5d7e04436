#pragma once
// The float array kinds: an engine array of floats or float vectors in the owner (curves of
// points, lists of tuning values), or an accessor of the owner's class that every element
// operation goes through (property.h).
//
// Each element's text, parse, constraints and scale are those of the single float kinds
// (property_float.h). Binary form, reading and copying: the array rules (property_array.h), each
// element its components as big-endian words (floats as their bit patterns).
//
// Declared one line each: declare.Add<cPropertyFloat3Array>("Points", &cFoo::m_points).

#include "engine/core/reflection/property_array.h"
#include "engine/core/reflection/property_vector.h"

#include <cstdint>
#include <type_traits>

// The float array form: an element is kComponents floats, parsed and shown by the float rules.
template <typename Element>
struct cFloatVectorForm {
    static_assert(sizeof(Element) % sizeof(float) == 0 && sizeof(Element) <= 16);
    static_assert(std::is_trivially_copyable_v<Element>);

    using Array = cArray<Element>;
    static constexpr int32_t kComponents = sizeof(Element) / sizeof(float);
    static constexpr int32_t kBinarySize = sizeof(Element);

    static Element Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const cProperty& property, const Element& element);
    static cStringW DisplayText(const cProperty& property, const Element& element);
    static bool Write(cStream& stream, const Element& element);
    static bool Read(cStream& stream, Element& element);
};

template <typename Element>
class cPropertyFloatVectorArray : public cPropertyArray<cFloatVectorForm<Element>> {
public:
    using cPropertyArray<cFloatVectorForm<Element>>::cPropertyArray;

    cStringW ToDisplayString(const cObject* owner, int32_t index) const override;
};

extern template class cPropertyArray<cFloatVectorForm<float>>;
extern template class cPropertyArray<cFloatVectorForm<float2>>;
extern template class cPropertyArray<cFloatVectorForm<float3>>;
extern template class cPropertyArray<cFloatVectorForm<float4>>;
extern template class cPropertyFloatVectorArray<float>;
extern template class cPropertyFloatVectorArray<float2>;
extern template class cPropertyFloatVectorArray<float3>;
extern template class cPropertyFloatVectorArray<float4>;

class cPropertyFloatArray : public cPropertyFloatVectorArray<float> {
    BRISOLT_CLASS(cPropertyFloatArray, cProperty);

public:
    using cPropertyFloatVectorArray::cPropertyFloatVectorArray;
};

class cPropertyFloat2Array : public cPropertyFloatVectorArray<float2> {
    BRISOLT_CLASS(cPropertyFloat2Array, cProperty);

public:
    using cPropertyFloatVectorArray::cPropertyFloatVectorArray;
};

class cPropertyFloat3Array : public cPropertyFloatVectorArray<float3> {
    BRISOLT_CLASS(cPropertyFloat3Array, cProperty);

public:
    using cPropertyFloatVectorArray::cPropertyFloatVectorArray;
};

// Element storage is 16-byte aligned, as every engine array's.
class cPropertyFloat4Array : public cPropertyFloatVectorArray<float4> {
    BRISOLT_CLASS(cPropertyFloat4Array, cProperty);

public:
    using cPropertyFloatVectorArray::cPropertyFloatVectorArray;
};
