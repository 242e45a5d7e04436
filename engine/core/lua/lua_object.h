#pragma once
// The Lua face of engine objects. Every light userdata of a state shares the engine-object
// metatable: "__index" looks keys up in the object's class method table (then calls the
// table's own "__index" function, if any), "__len" calls or gives the table's "__len" entry and
// "__tostring" gives " %p <class>" or, for a class with a string Name property,
// " %p <class> - \"<name>\" ". A null or destroyed object indexes and measures as nil and
// prints as " %p " of null.
//
// Class method table (one per class and state, registry key 2 at the class index, built on
// first use): the property functions "GetPropertyString", "GetPropertyNumber",
// "GetPropertyVector" and "GetPropertyObject", then a closure {native, null, bound object} of
// the thunk of every cFunctionLua of the class's complete function list, by name (later names
// replace earlier ones).
//
// Property functions obj:GetPropertyX(name [, index]) read a property by name when the
// property's attribute 98, the state's access mask and 5 share a bit; an array property needs
// an index within its elements, any other none (or -1). Every refusal is a Lua error; the
// object is never changed. "GetGlobalObject" (name [, index]) is GetPropertyObject on the
// state's owner.

#include "engine/core/lua/lua_api.h"

class cClassRecord;

// Sets the engine-object metatable on light userdata.
void LuaObjectRegisterMetatable(lua_State* L);
// Pushes the class's method table, building it when the state has none yet.
void LuaPushMethodTable(lua_State* L, const cClassRecord* cls);

int LuaGetPropertyString(lua_State* L);
int LuaGetPropertyNumber(lua_State* L);
int LuaGetPropertyVector(lua_State* L);
int LuaGetPropertyObject(lua_State* L);
int LuaGetGlobalObject(lua_State* L);
