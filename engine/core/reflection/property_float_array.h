#pragma once
// The float array kinds: an engine array of floats or float vectors in the owner (curves of
// points, lists of tuning values), or an accessor of the owner's class that every element
// operation goes through (property.h).
//
// Each element's text, parse, constraints and scale are those of the single float kinds
// (property_float.h). The binary form is the element count as a big-endian 32-bit word, then
// every element's components as big-endian words (floats as their bit patterns).
//
// Reading: with flag attribute 20 the stored elements are assigned by index while below the
// current count and the rest are read and dropped; otherwise the array is cleared, reserved
// and appended to. The stored count is not trusted: storage is reserved only for the elements
// the stream still holds (none when it cannot tell), and grows as elements arrive. A short read
// keeps the elements read so far and gives false. Copying: with flag attribute 29 source
// elements are assigned by index while below the destination's count; otherwise the
// destination is cleared, reserved and appended to.
//
// Declared one line each: declare.Add<cPropertyFloat3Array>("Points", &cFoo::m_points).

#include "engine/core/reflection/property_vector.h"

#include <cstdint>
#include <type_traits>

template <typename Element>
class cPropertyFloatVectorArray : public cProperty {
    static_assert(sizeof(Element) % sizeof(float) == 0 && sizeof(Element) <= 16);
    static_assert(std::is_trivially_copyable_v<Element>);

public:
    static constexpr int32_t kComponents = sizeof(Element) / sizeof(float);

    // The location from an engine array member or an accessor member function.
    template <typename Location>
    explicit cPropertyFloatVectorArray(const char* name, Location location) : cProperty(name), m_location(location)
    {
        SetFlags(kPropertyElements);
    }

    using cProperty::GetMemoryUsage;

    int32_t GetCount(const cObject* owner) const override;
    int32_t GetCapacity(const cObject* owner) const override;
    void Reserve(cObject* owner, int32_t count) const override;
    void Clear(cObject* owner) const override;
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
    // Replaces element `index` (nothing outside 0 .. count-1).
    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    // Inserts before `index`; -1 or any index outside 0 .. count-1 appends.
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    cStringW ToDisplayString(const cObject* owner, int32_t index) const override;
    void RemoveAt(cObject* owner, int32_t index) const override;
    // WriteBinary and ReadBinary on the saver's and loader's streams.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // The binary form; the stream's result.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    bool ReadBinary(cObject* owner, cStream& stream) const;

private:
    Element Parse(const cStringW& text) const;
    // Element `index` (zeros outside the array) as kComponents floats.
    void ReadComponents(const cObject* owner, int32_t index, float* components) const;

    cArrayLocation<Element> m_location;
};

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
