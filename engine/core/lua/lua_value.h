#pragma once
// The Lua columns of the basic value-type table: how a value of each type is pushed onto a Lua
// stack and read back from it, row for row in the order of kValueTypes; and the reading of a
// Lua call's result into a variant stack.
//
// Push: "void" pushes nil; "u32", "mat4x3", "cColorF" and "cObject*" push nothing; every other
// type pushes one value. Read: "u32", "mat4x3", "cColorF" and "cObject*" always fail and leave
// the destination alone; the others convert as Lua does and succeed. Reading a vector type from
// any other value raises the argument error, so it is for protected calls only.

#include "engine/core/lua/lua_api.h"
#include "engine/core/reflection/value_type.h"

class cVariantStack;

struct cLuaValueType {
    int (*push)(lua_State* L, const void* value);              // the number of values pushed
    bool (*read)(lua_State* L, int index, void* destination);  // into a constructed value
};

extern const cLuaValueType kLuaValueTypes[kValueTypeCount];

// The Lua column of a row of kValueTypes.
inline const cLuaValueType& LuaValueType(const cValueType& row)
{
    return kLuaValueTypes[&row - kValueTypes];
}

// Clears `result`, reads the value on top of the stack into it when its Lua type has a row
// (boolean "bool", light userdata "cWPtr", number "float", string "cString", a vector of the
// state its width's row; nothing for other values) and pops the value.
void LuaReadResult(lua_State* L, cVariantStack& result);
