#pragma once
// The Lua 5.1 C interface for engine code. Lua is compiled as C: its errors unwind by longjmp,
// so code that may raise a Lua error holds no object with a destructor at that moment.

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
