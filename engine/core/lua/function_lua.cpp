/*
 * Builds script-callable function records and enters each into a class property table, which
 * adopts the record before listing it as a function.
 */
#include "engine/core/lua/function_lua.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFunctionLua);

cFunctionLua::cFunctionLua(const char* name, Native native, lua_CFunction thunk, cObject* boundObject)
    : cFunction(name, native), m_thunk(thunk), m_boundObject(boundObject)
{
}

cFunctionLua* cFunctionLua::Enter(cClassPropertyTable& table, cFunctionLua* function)
{
    // Null is returned as given, and nothing is entered.
    if (function != nullptr) {
        table.Adopt(function);
        table.AddFunction(function);
    }
    return function;
}
