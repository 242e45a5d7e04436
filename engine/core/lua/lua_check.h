#pragma once
// Argument checks of the functions that scripts call: each takes the Lua argument at `index` or
// raises Lua's argument error ("bad argument #2 to 'SetName' (string expected, got number)").
// A raise leaves the calling C function at once (longjmp): no caller may hold an object with a
// destructor across these calls.

#include "engine/core/lua/lua_api.h"

#include <cstdint>

class cObject;

// A number, or a string that converts to one; the error when the result is 0 and the argument is
// not of type number, so a string holding 0, nil and an absent argument fail.
lua_Number LuaCheckNumber(lua_State* L, int index);
// As LuaCheckNumber, converted to an integer by truncation.
int32_t LuaCheckInteger(lua_State* L, int index);
// False for false; true for any other value; the error for nil and an absent argument.
bool LuaCheckBoolean(lua_State* L, int index);
// A Lua string only (numbers are not converted), bytes and length, embedded zeros kept.
const char* LuaCheckString(lua_State* L, int index, int32_t* length);
// The argument error's text for an object that was destroyed (lua_object_table.h).
inline constexpr const char* kLuaDestroyedObject = "the object was destroyed";

// The pointer of a light userdata, or null for nil; the error "cObject" for anything else, and
// the error kLuaDestroyedObject for an object that was destroyed.
cObject* LuaCheckObject(lua_State* L, int index);
