#pragma once
// The global functions of every engine Lua state: "Log", "LogMethods" and "Assert" (one
// function that does nothing and returns nothing), "ToString" (the tostring texts of its
// arguments joined without separators) and "GetGlobalObject" (lua_object.h).

#include "engine/core/lua/lua_api.h"

void LuaGlobalsRegister(lua_State* L);
