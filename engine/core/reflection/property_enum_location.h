#pragma once
// cEnumLocation: where a 32-bit enumeration value lives in its owner, read and written as a
// signed 32-bit integer whatever its declared type (int32_t or an enumeration of 4 bytes with
// a fixed underlying type).
//
// It keeps a cValueLocation of the field's own type and two functions that convert through it,
// so enumeration fields, getters and setters need no casts at the declaration.

#include "engine/core/reflection/property.h"

#include <cstdint>
#include <new>
#include <type_traits>

namespace enum_location {

// The value type of a location's first argument: a member, or a getter's result.
template <typename Argument>
struct cLocatedValue;
template <typename C, typename T>
struct cLocatedValue<T C::*> {
    using Type = T;
};
template <typename C, typename T>
struct cLocatedValue<T (C::*)() const> {
    using Type = T;
};

}  // namespace enum_location

// A field an enumeration value can live in: a 32-bit integer, or a 32-bit enumeration with a
// fixed underlying type, which holds any stored value (one without may hold only the values
// of its enumerators' bit range, and a file may store any word).
template <typename T>
concept EnumField = sizeof(T) == sizeof(int32_t) &&
                    (std::is_integral_v<T> || (std::is_enum_v<T> && requires { T{std::underlying_type_t<T>{}}; }));

class cEnumLocation {
public:
    // The arguments of a cValueLocation constructor for the field's own type.
    template <typename First, typename... Rest>
    cEnumLocation(First first, Rest... rest)
    {
        using Value = typename enum_location::cLocatedValue<First>::Type;
        static_assert(EnumField<Value>);
        using Typed = cValueLocation<Value>;
        static_assert(sizeof(Typed) <= sizeof(m_storage) && std::is_trivially_destructible_v<Typed>);
        new (m_storage) Typed(first, rest...);
        m_get = [](const void* storage, const cObject* owner) {
            return static_cast<int32_t>(std::launder(static_cast<const Typed*>(storage))->Get(owner));
        };
        m_set = [](const void* storage, cObject* owner, int32_t value) {
            std::launder(static_cast<const Typed*>(storage))->Set(owner, static_cast<Value>(value));
        };
    }

    int32_t Get(const cObject* owner) const { return m_get(m_storage, owner); }
    void Set(cObject* owner, int32_t value) const { m_set(m_storage, owner, value); }

private:
    alignas(cValueLocation<int32_t>) unsigned char m_storage[sizeof(cValueLocation<int32_t>)];
    int32_t (*m_get)(const void* storage, const cObject* owner);
    void (*m_set)(const void* storage, cObject* owner, int32_t value);
};
