#include "engine/core/lua/lua_value.h"

#include "engine/core/lua/lua_object_table.h"
#include "engine/core/lua/lua_vector.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/text/string.h"

#include <cstdint>
#include <cstring>

namespace {

int PushNothing(lua_State*, const void*)
{
    return 0;
}

bool ReadFails(lua_State*, int, void*)
{
    return false;
}

int PushNil(lua_State* L, const void*)
{
    lua_pushnil(L);
    return 1;
}

bool ReadVoid(lua_State*, int, void*)
{
    return true;
}

int PushBool(lua_State* L, const void* value)
{
    lua_pushboolean(L, *static_cast<const bool*>(value));
    return 1;
}

bool ReadBool(lua_State* L, int index, void* destination)
{
    *static_cast<bool*>(destination) = lua_toboolean(L, index) != 0;
    return true;
}

int PushInt(lua_State* L, const void* value)
{
    lua_pushinteger(L, *static_cast<const int32_t*>(value));
    return 1;
}

bool ReadInt(lua_State* L, int index, void* destination)
{
    *static_cast<int32_t*>(destination) = static_cast<int32_t>(lua_tointeger(L, index));
    return true;
}

int PushFloat(lua_State* L, const void* value)
{
    lua_pushnumber(L, *static_cast<const float*>(value));
    return 1;
}

bool ReadFloat(lua_State* L, int index, void* destination)
{
    *static_cast<float*>(destination) = lua_tonumber(L, index);
    return true;
}

template <int N>
int PushVector(lua_State* L, const void* value)
{
    std::memcpy(LuaVectorNew(L, N), value, N * sizeof(float));
    return 1;
}

template <int N>
bool ReadVector(lua_State* L, int index, void* destination)
{
    std::memcpy(destination, LuaVectorCheck(L, index, N), N * sizeof(float));
    return true;
}

int PushString(lua_State* L, const void* value)
{
    const cString& text = *static_cast<const cString*>(value);
    lua_pushlstring(L, text.Text(), static_cast<size_t>(text.Length()));
    return 1;
}

// A number is converted to its text in place; the text ends at its first zero byte. Fails for
// values that are neither.
bool ReadString(lua_State* L, int index, void* destination)
{
    const char* text = lua_tostring(L, index);
    if (text == nullptr) {
        return false;
    }
    static_cast<cString*>(destination)->AssignCStr(text);
    return true;
}

// A weak pointer without target pushes a null light userdata, not nil.
int PushWeakPointer(lua_State* L, const void* value)
{
    LuaPushObject(L, static_cast<const cWPtr*>(value)->Get());
    return 1;
}

// Only a light userdata carries an object pointer; a full userdata is a script value (a vector),
// never an object, so it reads as null like every other value; so does a destroyed object.
bool ReadWeakPointer(lua_State* L, int index, void* destination)
{
    *static_cast<cWPtr*>(destination) = LuaToObject(L, index);
    return true;
}

// The row a call's result is read as; null when its Lua type has none. A full userdata counts
// only when it is one of the state's vectors: a script may give any userdata a metatable that
// looks like a vector's, and the vector read would raise outside a protected call.
const cValueType* ResultRow(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return &ValueType(eValueType::Bool);
    case LUA_TLIGHTUSERDATA:
        return &ValueType(eValueType::WPtr);
    case LUA_TNUMBER:
        return &ValueType(eValueType::Float);
    case LUA_TSTRING:
        return &ValueType(eValueType::String);
    case LUA_TUSERDATA:
        switch (LuaVectorWidth(L, index)) {
        case 2:
            return &ValueType(eValueType::Float2);
        case 3:
            return &ValueType(eValueType::Float3);
        case 4:
            return &ValueType(eValueType::Float4);
        }
        return nullptr;
    default:
        return nullptr;
    }
}

}  // namespace

constinit const cLuaValueType kLuaValueTypes[kValueTypeCount] = {
    {PushNil, ReadVoid},                  // void
    {PushBool, ReadBool},                 // bool
    {PushInt, ReadInt},                   // int
    {PushNothing, ReadFails},             // u32
    {PushFloat, ReadFloat},               // float
    {PushVector<2>, ReadVector<2>},       // float2
    {PushVector<3>, ReadVector<3>},       // float3
    {PushVector<4>, ReadVector<4>},       // float4
    {PushNothing, ReadFails},             // mat4x3
    {PushString, ReadString},             // cString
    {PushWeakPointer, ReadWeakPointer},   // cWPtr
    {PushNothing, ReadFails},             // cColorF
    {PushNothing, ReadFails},             // cObject*
};

void LuaReadResult(lua_State* L, cVariantStack& result)
{
    result.Clear();
    if (const cValueType* row = ResultRow(L, -1)) {
        if (void* slot = result.PushSlot(*row)) {
            LuaValueType(*row).read(L, -1, slot);
        }
    }
    lua_pop(L, 1);
}
