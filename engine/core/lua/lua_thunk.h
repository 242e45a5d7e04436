#pragma once
// Call thunks: the Lua C functions through which scripts call reflected functions. One thunk per
// family and signature (result type, then argument types, rows of the value-type table); it
// checks and converts the Lua arguments, calls the native function on its object and pushes
// the result.
//
// The native function is the closure's first upvalue (a light userdata). The object is Lua
// argument 1 for a method thunk (obj:Method(a, b)), which must be a non-null light userdata, and
// the third upvalue for a bound thunk (null when the closure has fewer). A bad object or
// argument raises Lua's argument error and calls nothing; so does an object that is not of the
// native function's class, a destroyed object (lua_object_table.h), or no object at all.
//
// Called with a null state, a thunk answers its signature's index in the process-wide signature
// table (stable, -1 once the table's 256 entries are taken).
//
// Signatures: results void, int32_t, float, bool and pointers to engine objects; arguments
// int32_t, float, bool, cString, float3, float4 and cObject* (cString and the vectors by value or
// const reference).
//
// Declaring a native function for a member function `&cFoo::Method` (or a function
// `&Function` whose first parameter is the object, `R Function(cFoo* foo, ...)`):
//     LuaNative<&cFoo::Method>()        the native function (first upvalue)
//     kLuaMethodThunk<&cFoo::Method>    its method thunk
//     kLuaBoundThunk<&cFoo::Method>     its bound thunk

#include "engine/core/lua/lua_api.h"
#include "engine/core/lua/lua_check.h"
#include "engine/core/lua/lua_vector.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/core/reflection/function.h"
#include "engine/core/reflection/value_type.h"
#include "engine/core/text/string.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

enum class eLuaThunkFamily { Method, Bound };

// The index of the signature record (result row, argument rows, null) in the process-wide
// table, appended on first use; -1 when the table is full. Thread-safe.
int32_t LuaSignatureIndex(const cValueType* const* signature);

namespace lua_thunk {

// Argument conversion in two steps: Check takes the Lua argument into a plain value (or raises),
// Make builds the value passed to the native function from it once every argument is checked,
// so no raise skips a destructor.
template <typename T>
struct cArg;

// A plain value: checked straight into the value passed on.
template <typename T, eValueType Type, auto CheckValue>
struct cPlainArg {
    static constexpr eValueType kType = Type;
    using Param = T;
    using Raw = T;
    static Raw Check(lua_State* L, int index) { return static_cast<T>(CheckValue(L, index)); }
    static Raw Make(Raw raw) { return raw; }
};

template <>
struct cArg<int32_t> : cPlainArg<int32_t, eValueType::Int, LuaCheckInteger> {};
template <>
struct cArg<float> : cPlainArg<float, eValueType::Float, LuaCheckNumber> {};
template <>
struct cArg<bool> : cPlainArg<bool, eValueType::Bool, LuaCheckBoolean> {};

template <>
struct cArg<cString> {
    static constexpr eValueType kType = eValueType::String;
    using Param = const cString&;
    struct Raw {
        const char* chars;
        int32_t length;
    };
    static Raw Check(lua_State* L, int index)
    {
        Raw raw;
        raw.chars = LuaCheckString(L, index, &raw.length);
        return raw;
    }
    static cString Make(Raw raw) { return cString(raw.chars, raw.length); }
};

template <typename Vector, eValueType Type, int Width>
struct cVectorArg {
    static constexpr eValueType kType = Type;
    using Param = const Vector&;
    using Raw = Vector;
    static Raw Check(lua_State* L, int index)
    {
        Raw raw;
        std::memcpy(&raw, LuaVectorCheck(L, index, Width), sizeof(raw));
        return raw;
    }
    static Raw Make(Raw raw) { return raw; }
};

template <>
struct cArg<float3> : cVectorArg<float3, eValueType::Float3, 3> {};
template <>
struct cArg<float4> : cVectorArg<float4, eValueType::Float4, 4> {};

template <>
struct cArg<cObject*> {
    static constexpr eValueType kType = eValueType::ObjectPtr;
    using Param = cObject*;
    using Raw = cObject*;
    static Raw Check(lua_State* L, int index) { return LuaCheckObject(L, index); }
    static Raw Make(Raw raw) { return raw; }
};

template <typename T>
using cArgOf = cArg<std::remove_cvref_t<T>>;

// The result as the thunk holds it until it is pushed; object pointers of any engine class
// become cObject*.
template <typename R>
using cResultType = std::conditional_t<std::is_pointer_v<R>, cObject*, R>;

template <typename R>
struct cResult {
    R value{};
};
template <>
struct cResult<void> {};

inline int Push(lua_State*, const cResult<void>&)
{
    return 0;
}
inline int Push(lua_State* L, const cResult<int32_t>& result)
{
    lua_pushinteger(L, result.value);
    return 1;
}
inline int Push(lua_State* L, const cResult<float>& result)
{
    lua_pushnumber(L, result.value);
    return 1;
}
inline int Push(lua_State* L, const cResult<bool>& result)
{
    lua_pushboolean(L, result.value);
    return 1;
}
int PushObject(lua_State* L, cObject* object);
inline int Push(lua_State* L, const cResult<cObject*>& result)
{
    return PushObject(L, result.value);
}

template <typename R>
constexpr eValueType kResultType = std::is_void_v<R>            ? eValueType::Void
                                   : std::is_same_v<R, int32_t> ? eValueType::Int
                                   : std::is_same_v<R, float>   ? eValueType::Float
                                   : std::is_same_v<R, bool>    ? eValueType::Bool
                                                                : eValueType::ObjectPtr;

// The native function of a signature: false, without calling, when the object is not one the
// function can be called on.
template <typename R, typename... Args>
using cNative = bool (*)(cObject* object, cResult<R>* result, typename cArg<Args>::Param... args);

template <typename R, typename... Args>
constexpr const cValueType* kSignature[] = {&kValueTypes[static_cast<int32_t>(kResultType<R>)],
                                           &kValueTypes[static_cast<int32_t>(cArg<Args>::kType)]..., nullptr};

cObject* MethodObject(lua_State* L);
// The third upvalue while its object lives (lua_object_table.h), else null.
cObject* BoundObject(lua_State* L);
int WrongObject(lua_State* L, eLuaThunkFamily family);

template <eLuaThunkFamily Family, typename R, typename... Args, size_t... I>
int Call(lua_State* L, std::index_sequence<I...>)
{
    auto native = reinterpret_cast<cNative<R, Args...>>(lua_touserdata(L, lua_upvalueindex(1)));
    constexpr int first = Family == eLuaThunkFamily::Method ? 2 : 1;
    cObject* object = Family == eLuaThunkFamily::Method
                          ? MethodObject(L)
                          : BoundObject(L);
    std::tuple<typename cArg<Args>::Raw...> raw{cArg<Args>::Check(L, first + static_cast<int>(I))...};
    cResult<R> result;
    if (!native(object, &result, cArg<Args>::Make(std::get<I>(raw))...)) {
        return WrongObject(L, Family);
    }
    return Push(L, result);
}

template <eLuaThunkFamily Family, typename R, typename... Args>
int Thunk(lua_State* L)
{
    if (L == nullptr) {
        return LuaSignatureIndex(kSignature<R, Args...>);
    }
    return Call<Family, R, Args...>(L, std::index_sequence_for<Args...>());
}

template <typename Method>
struct cMethodTraits;

template <typename C, typename R, typename... Args>
struct cMethodTraits<R (C::*)(Args...)> {
    using Class = C;
    using Result = cResultType<R>;
    template <eLuaThunkFamily Family>
    static constexpr lua_CFunction kThunk = &Thunk<Family, Result, std::remove_cvref_t<Args>...>;

    template <auto Method>
    static bool Native(cObject* object, cResult<Result>* result, typename cArgOf<Args>::Param... args)
    {
        if (object == nullptr || !object->IsA(C::Class())) {
            return false;
        }
        C* self = static_cast<C*>(object);
        if constexpr (std::is_void_v<R>) {
            (self->*Method)(args...);
        } else {
            result->value = (self->*Method)(args...);
        }
        return true;
    }
};

template <typename C, typename R, typename... Args>
struct cMethodTraits<R (C::*)(Args...) const> : cMethodTraits<R (C::*)(Args...)> {};

template <typename C, typename R, typename... Args>
struct cMethodTraits<R (*)(C*, Args...)> {
    using Result = cResultType<R>;
    template <eLuaThunkFamily Family>
    static constexpr lua_CFunction kThunk = &Thunk<Family, Result, std::remove_cvref_t<Args>...>;

    template <auto Function>
    static bool Native(cObject* object, cResult<Result>* result, typename cArgOf<Args>::Param... args)
    {
        using Class = std::remove_const_t<C>;
        if (object == nullptr || !object->IsA(Class::Class())) {
            return false;
        }
        C* self = static_cast<C*>(object);
        if constexpr (std::is_void_v<R>) {
            Function(self, args...);
        } else {
            result->value = Function(self, args...);
        }
        return true;
    }
};

}  // namespace lua_thunk

template <auto Method>
cFunction::Native LuaNative()
{
    using Traits = lua_thunk::cMethodTraits<decltype(Method)>;
    return reinterpret_cast<cFunction::Native>(&Traits::template Native<Method>);
}

template <auto Method>
inline constexpr lua_CFunction kLuaMethodThunk =
    lua_thunk::cMethodTraits<decltype(Method)>::template kThunk<eLuaThunkFamily::Method>;

template <auto Method>
inline constexpr lua_CFunction kLuaBoundThunk =
    lua_thunk::cMethodTraits<decltype(Method)>::template kThunk<eLuaThunkFamily::Bound>;
