#pragma once
// cPropertyVector: what the single-value numeric kinds share (cPropertyFloat ... cPropertyFloat4
// in property_float.h, cPropertyInt ... cPropertyInt4 in property_int.h).
//
// The value is kComponents 32-bit components (float or signed 32-bit) in one plain aggregate,
// located in the owner by a cValueLocation: a member; a member and a setter; or a getter and a
// setter. Single floats and integers pass to getter and setter by value, vectors by reference.
// The binary form is the components as big-endian 32-bit words (floats as their bit patterns).
// The text forms belong to the families.

#include "engine/core/math/vector.h"
#include "engine/core/reflection/property.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class cStream;

// `count` (1 to 4) 32-bit components (floats or integers) as big-endian words, floats as their bit
// patterns; the stream's result.
bool WriteWords(cStream& stream, const void* components, int32_t count);
// Fills `components` only when all `count` words could be read.
bool ReadWords(cStream& stream, void* components, int32_t count);

template <typename Value, typename Component>
class cPropertyVector : public cProperty {
    static_assert(sizeof(Component) == 4 && sizeof(Value) % sizeof(Component) == 0 && sizeof(Value) <= 16);
    static_assert(std::is_trivially_copyable_v<Value>);

public:
    static constexpr int32_t kComponents = sizeof(Value) / sizeof(Component);

    // The location from the arguments of a cValueLocation constructor.
    template <typename... Location>
    cPropertyVector(const char* name, uint32_t flags, Location... location) : cProperty(name), m_location(location...)
    {
        SetFlags(flags);
    }

    // WriteBinary and ReadBinary on the saver's and loader's streams.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    // The binary form: kComponents big-endian words; the stream's result.
    bool WriteBinary(const cObject* owner, cStream& stream) const;
    // Reads kComponents words into the value. A short read leaves the value and gives false.
    bool ReadBinary(cObject* owner, cStream& stream) const;

    const cValueLocation<Value>& Location() const { return m_location; }

protected:
    void GetComponents(const cObject* owner, Component* components) const
    {
        const Value& value = m_location.Get(owner);
        std::memcpy(components, &value, sizeof(Value));
    }
    void SetComponents(cObject* owner, const Component* components) const
    {
        Value value;
        std::memcpy(&value, components, sizeof(Value));
        m_location.Set(owner, value);
    }

private:
    cValueLocation<Value> m_location;
};

extern template class cPropertyVector<float, float>;
extern template class cPropertyVector<float2, float>;
extern template class cPropertyVector<float3, float>;
extern template class cPropertyVector<float4, float>;
extern template class cPropertyVector<int32_t, int32_t>;
extern template class cPropertyVector<int2, int32_t>;
extern template class cPropertyVector<int3, int32_t>;
extern template class cPropertyVector<int4, int32_t>;
