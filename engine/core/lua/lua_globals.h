#pragma once
// The global functions of every engine Lua state: "Log", "LogMethods" and "Assert" (one
// function that does nothing and returns nothing), "ToString" (the tostring texts of its
// arguments joined without separators) and "GetGlobalObject" (lua_object.h).
//
// The base library's loaders are replaced by safe forms that otherwise behave as Lua's own:
// "loadstring" and "load" refuse a precompiled chunk (Lua 5.1 does not check byte code, so
// crafted byte code could corrupt memory) with nil and kLuaBinaryChunkRefused; "loadfile" and
// "dofile" read script files through the engine's file system, so a name reaches no file
// outside the data folder, and refuse precompiled files too. Standard input is not read.

#include "engine/core/lua/lua_api.h"

void LuaGlobalsRegister(lua_State* L);
// Only the safe forms of "loadstring", "load", "loadfile" and "dofile", over the base library's:
// for interpreters that take no other engine globals. May raise a Lua memory error.
void LuaSafeLoadersRegister(lua_State* L);
