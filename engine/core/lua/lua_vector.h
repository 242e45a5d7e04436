#pragma once
// The script types float2, float3 and float4: full userdata blocks of 2, 3 or 4 floats
// (x, y, z, w) with one metatable per width and Lua state, giving them members (v.x, v[0],
// v.copy), arithmetic with numbers and vectors of the same width, equality and a text form.
//
// The metatables live in the registry's vector-metatable table (registry key
// kLuaVectorMetatablesKey) at index 2, 3 and 4; each holds its width at entry 1. A value is a
// vector of width n exactly when its metatable is that table (identity, not content).

#include "engine/core/lua/lua_api.h"

inline constexpr int kLuaVectorMetatablesKey = 3;

// Sets the globals "float2", "float3" and "float4" to their constructors and stores the three
// metatables, creating the registry's vector-metatable table when it has none.
void LuaVectorRegisterTypes(lua_State* L);

// Pushes a new vector of the width (2, 3 or 4) with zero components; its components.
float* LuaVectorNew(lua_State* L, int width);
// The components of the value at `index` when it is a vector of that width, else null.
float* LuaVectorTo(lua_State* L, int index, int width);
// As LuaVectorTo, raising the argument error with the type's name ("float3") for any other value.
float* LuaVectorCheck(lua_State* L, int index, int width);
// 2, 3 or 4 when the value at `index` is a vector of the state, else 0.
int LuaVectorWidth(lua_State* L, int index);
