#pragma once
// The key-array kinds: engine arrays held by an object, of spline keys (the curves that effects,
// particles and gadgets evaluate over time) and of 32-bit integers (property_int_array.h). One
// family: the members differ only in their element form.
//
// The value is an engine array in the owner (cArray or a key array derived from it), or an
// accessor of the owner's class that every element operation goes through (property.h).
//
// Element text: the spline keys write every float "%.8g" joined by ", " (time, then the value's
// components, then the tangents') and parse as many floats; no range or scale applies. The
// colour key's bytes are written as the numbers 0 to 255 and parsed rounded to the nearest byte.
//
// Binary form: the element count as a big-endian 32-bit word, then every element's words in
// index order (floats as their bit patterns; a colour key's time word, its four colour bytes,
// then its four tangent words).
//
// Reading: with flag attribute 20 the stored elements are assigned by index while below the
// current count and the rest are read and dropped; otherwise the array is cleared, reserved and
// appended to. The stored count is not trusted: storage is reserved only for the elements the
// stream still holds (none when it cannot tell), and grows as elements arrive. A short read keeps
// the elements read so far and gives false. Copying: with flag attribute 29 source elements are
// assigned by index while below the destination's count; otherwise the destination is cleared,
// reserved and appended to. Checksums follow the array rule over the element texts.
//
// Declared one line each: declare.Add<cPropertySplineArrayColor>("Colors", &cFoo::m_colors).

#include "engine/core/math/spline_array.h"
#include "engine/core/reflection/property.h"

#include <cstdint>
#include <type_traits>

class cStream;

// The family. Form gives the element: Array (the engine array type), kBinarySize (bytes of one
// element's binary form), Parse(property, text), Text(element), Write(stream, element) and
// Read(stream, element) (fills the element only when all of it could be read).
template <typename Form>
class cPropertyKeyArray : public cProperty {
public:
    using Array = typename Form::Array;
    using Element = typename Array::value_type;
    static_assert(std::is_trivially_copyable_v<Element>);

    // The location from an array member or an accessor member function.
    template <typename Location>
    explicit cPropertyKeyArray(const char* name, Location location) : cProperty(name), m_location(location)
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
    void RemoveAt(cObject* owner, int32_t index) const override;
    // The binary forms (WriteBinary, ReadBinary) on the saver's and loader's streams.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // The binary form; the stream's result.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    bool ReadBinary(cObject* owner, cStream& stream) const;

protected:
    const cArrayLocation<Element, Array>& Location() const { return m_location; }

private:
    cArrayLocation<Element, Array> m_location;
};

// Spline keys of floats: every component a float, written and parsed in memory order.
template <typename KeyArray>
struct cFloatKeyForm {
    using Array = KeyArray;
    using Key = typename Array::value_type;
    static constexpr int32_t kFloats = sizeof(Key) / sizeof(float);
    static constexpr int32_t kBinarySize = sizeof(Key);

    static Key Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const Key& key);
    static bool Write(cStream& stream, const Key& key);
    static bool Read(cStream& stream, Key& key);
};

// Colour keys: time, four colour bytes in memory order, four channel tangents.
struct cColorKeyForm {
    using Array = cSplineArrayColor;
    static constexpr int32_t kBinarySize = 4 + 4 + 16;

    // Nine floats; the four colour values each rounded to the nearest byte (0 to 255).
    static cSplineKeyColor Parse(const cProperty& property, const cStringW& text);
    static cStringW Text(const cSplineKeyColor& key);
    static bool Write(cStream& stream, const cSplineKeyColor& key);
    static bool Read(cStream& stream, cSplineKeyColor& key);
};

extern template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat>>;
extern template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat2>>;
extern template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat3>>;
extern template class cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat4>>;
extern template class cPropertyKeyArray<cColorKeyForm>;

class cPropertySplineArrayFloat : public cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat, cProperty);

public:
    using cPropertyKeyArray::cPropertyKeyArray;
};

class cPropertySplineArrayFloat2 : public cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat2>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat2, cProperty);

public:
    using cPropertyKeyArray::cPropertyKeyArray;
};

class cPropertySplineArrayFloat3 : public cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat3>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat3, cProperty);

public:
    using cPropertyKeyArray::cPropertyKeyArray;
};

class cPropertySplineArrayFloat4 : public cPropertyKeyArray<cFloatKeyForm<cSplineArrayFloat4>> {
    BRISOLT_CLASS(cPropertySplineArrayFloat4, cProperty);

public:
    using cPropertyKeyArray::cPropertyKeyArray;
};

class cPropertySplineArrayColor : public cPropertyKeyArray<cColorKeyForm> {
    BRISOLT_CLASS(cPropertySplineArrayColor, cProperty);

public:
    using cPropertyKeyArray::cPropertyKeyArray;
};
