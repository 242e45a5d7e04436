#pragma once
// Script values to and from the Lua stack, for the method binder and the script system.
//
// Reading a Lua value into a declared value, tested in this order: a boolean fills only a bool;
// a number, or a string that reads as one, fills an unsigned or signed integer (truncated
// toward zero and saturated to the type's range, NaN giving 0), a float, and for method
// arguments also a string (the number in Lua's "%.5g" form); another string fills only a string; a light userdata fills only
// a pointer, and only when it is a live object of the declared class (script_handles.h); a full
// userdata fills only a byte block, and only when it holds at least the declared bytes; anything
// else (nil, table, function, thread) fills nothing. Raises no Lua error.
//
// Pushing: bool, numbers, string; a pointer as a light userdata, handed out under its class; a
// byte block as a new full userdata of `size` bytes copied from the stored pointer (zeros when
// it has none). False, with nothing pushed, for an unknown type. The caller makes room on the
// stack; only Lua's memory error is raised.

#include "engine/core/lua/lua_api.h"
#include "game/ui/script_value.h"

enum class eNumberToString { Taken, Refused };

bool ReadScriptValue(lua_State* L, int index, ScriptValue& value, eNumberToString numberToString);
bool PushScriptValue(lua_State* L, const ScriptValue& value);
