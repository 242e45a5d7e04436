#pragma once
// Engine objects reach scripts as light userdata (the bare object pointer). A Lua state that
// has an object table remembers, for every object handed to it through LuaPushObject, a weak
// pointer to it, so that a script keeping the value after the object was destroyed gets a
// dead object instead of a dangling pointer: pointers are only used while their weak pointer
// still names them.
//
// In a state with an object table, a light userdata that was never pushed through
// LuaPushObject counts as destroyed. A state without one (bare test states) trusts every
// pointer. Engine code pushes objects only through LuaPushObject.
//
// The table lives in the registry; each entry is a full userdata holding a cWPtr, unlinked by
// its __gc. Entries of destroyed objects are swept when the entry count doubles.

#include "engine/core/lua/lua_api.h"

class cObject;

// Creates the state's object table; once per state, before objects are pushed.
void LuaObjectTableOpen(lua_State* L);

// Pushes the object as a light userdata (a null one for null) and remembers it.
void LuaPushObject(lua_State* L, cObject* object);

// The object of the light userdata at `index` while it is alive; null for a null pointer, a
// destroyed object and any other value. `destroyed`, when given, is set for a non-null
// pointer whose object is gone.
cObject* LuaToObject(lua_State* L, int index, bool* destroyed = nullptr);

// As LuaToObject for an object pointer held elsewhere (a closure's upvalue).
cObject* LuaLiveObject(lua_State* L, void* pointer);
