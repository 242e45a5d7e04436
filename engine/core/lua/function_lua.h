#pragma once
// cFunctionLua: a reflected function that scripts call: the function record with the call
// thunk of its signature and the object bound to it (null for the functions classes declare:
// they are called as methods, obj:Name(...)).
//
// Declaring one, in the class's DeclareProperties, one line per function:
//
//     cFunctionLua::Declare<&cMaterial::AddPass>(record.Properties(), "AddPass");
//
// The record belongs to the table; a second function of a name already declared is not entered.

#include "engine/core/lua/lua_thunk.h"
#include "engine/core/reflection/class_property_table.h"
#include "engine/core/reflection/function.h"

class cFunctionLua : public cFunction {
    BRISOLT_CLASS(cFunctionLua, cFunction);

public:
    cFunctionLua(const char* name, Native native, lua_CFunction thunk, cObject* boundObject = nullptr);

    lua_CFunction Thunk() const { return m_thunk; }
    cObject* BoundObject() const { return m_boundObject; }

    // A record of the member function with its method thunk, entered in the table; null when it
    // cannot be allocated.
    template <auto Method>
    static cFunctionLua* Declare(cClassPropertyTable& table, const char* name)
    {
        return Enter(table, new cFunctionLua(name, LuaNative<Method>(), kLuaMethodThunk<Method>));
    }

private:
    static cFunctionLua* Enter(cClassPropertyTable& table, cFunctionLua* function);

    lua_CFunction m_thunk;
    cObject* m_boundObject;
};
