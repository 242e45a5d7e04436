/*
 * Gives engine objects their Lua behaviour: one metatable, set on light userdata, whose __index,
 * __len and __tostring handlers work from per-class method tables. A method table holds four
 * property getters plus a closure for each cFunctionLua of the class. It is built on first need
 * and kept in a registry table under kLuaMethodTablesKey, indexed by the class index, so it is
 * built once per state. __index looks the key up in that table and otherwise calls the table's own
 * "__index" function. __len calls the table's "__len", and __tostring writes the address, the
 * class name and, where one exists, the string "Name" property.
 */
#include "engine/core/lua/lua_object.h"

#include "engine/core/lua/function_lua.h"
#include "engine/core/lua/lua_object_table.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/lua/lua_text.h"
#include "engine/core/reflection/class_record.h"
#include "engine/core/reflection/property_string.h"

namespace {

// Stores, under the function's name, a C closure with three upvalues: the native pointer, a null
// light userdata and the bound object. Once the key and closure are pushed, the method table sits
// at -3.
void AddFunction(lua_State* L, const cFunctionLua& function)
{
    const cString& name = function.Name();
    lua_pushlstring(L, name.Text(), static_cast<std::size_t>(name.Length()));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(function.GetNative()));
    lua_pushlightuserdata(L, nullptr);
    LuaPushObject(L, function.BoundObject());
    lua_pushcclosure(L, function.Thunk(), 3);
    lua_rawset(L, -3);
}

void BuildMethodTable(lua_State* L, const cClassRecord* cls)
{
    // These four are set first, so a declared Lua function with the same name overwrites its
    // entry.
    static constexpr struct {
        const char* name;
        lua_CFunction function;
    } kPropertyFunctions[] = {{"GetPropertyString", LuaGetPropertyString},
                              {"GetPropertyNumber", LuaGetPropertyNumber},
                              {"GetPropertyVector", LuaGetPropertyVector},
                              {"GetPropertyObject", LuaGetPropertyObject}};
    lua_createtable(L, 0, 8);
    for (const auto& entry : kPropertyFunctions) {
        lua_pushcfunction(L, entry.function);
        lua_setfield(L, -2, entry.name);
    }
    for (const cFunction* function : cls->Properties().AllFunctions()) {
        // Only cFunctionLua entries become methods; the class's other functions are left out.
        if (function->IsA(cFunctionLua::Class())) {
            AddFunction(L, *static_cast<const cFunctionLua*>(function));
        }
    }
}

// The method table of the live object at index 1, pushed; false (nothing pushed) for a null
// or destroyed object.
bool PushObjectMethods(lua_State* L)
{
    cObject* object = LuaToObject(L, 1);
    if (object == nullptr) {
        return false;
    }
    LuaPushMethodTable(L, object->GetClass());
    return true;
}

// Pushes the registry's table of method tables, made when the state has none.
void PushMethodTables(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, kLuaMethodTablesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, LUA_REGISTRYINDEX, kLuaMethodTablesKey);
    }
}

// "__index" is a closure with four upvalues: the registry's table of method tables, then the
// last method it found: its class (light userdata), its key and its value. A method table never
// changes once built, so a repeated lookup (a loop calling one method) answers from the
// upvalues.
enum : int { kMethodTablesUpvalue = 1, kLastClassUpvalue, kLastKeyUpvalue, kLastValueUpvalue };

// Remembers the value on top of the stack as the method of key 2 in the class.
void RememberMethod(lua_State* L, const cClassRecord* cls)
{
    lua_pushlightuserdata(L, const_cast<cClassRecord*>(cls));
    lua_replace(L, lua_upvalueindex(kLastClassUpvalue));
    lua_pushvalue(L, 2);
    lua_replace(L, lua_upvalueindex(kLastKeyUpvalue));
    lua_pushvalue(L, -1);
    lua_replace(L, lua_upvalueindex(kLastValueUpvalue));
}

int Index(lua_State* L)
{
    cObject* object = LuaToObject(L, 1);
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const cClassRecord* cls = object->GetClass();
    // Before the first hit the class upvalue is nil, for which lua_touserdata gives null, so no
    // class matches.
    if (lua_touserdata(L, lua_upvalueindex(kLastClassUpvalue)) == cls &&
        lua_rawequal(L, 2, lua_upvalueindex(kLastKeyUpvalue))) {
        lua_pushvalue(L, lua_upvalueindex(kLastValueUpvalue));
        return 1;
    }
    lua_rawgeti(L, lua_upvalueindex(kMethodTablesUpvalue), cls->Index());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        LuaPushMethodTable(L, cls);
    }
    int methods = lua_gettop(L);
    lua_pushvalue(L, 2);
    lua_rawget(L, methods);
    // Only found methods are remembered. A miss goes to the table's "__index" function every time,
    // because its answer depends on the object, such as a group's member at a position.
    if (!lua_isnil(L, -1)) {
        RememberMethod(L, cls);
        return 1;
    }
    // The fallback is a function declared under "__index" in the class, called with the object and
    // the key. Its errors reach the script.
    lua_getfield(L, methods, "__index");
    if (!lua_isfunction(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

int Length(lua_State* L)
{
    if (!PushObjectMethods(L)) {
        lua_pushnil(L);
        return 1;
    }
    // Without a function there, the field's own value is returned, which is nil when the class
    // declares no "__len".
    lua_getfield(L, -1, "__len");
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
    }
    return 1;
}

int ToText(lua_State* L)
{
    cObject* object = LuaToObject(L, 1);
    if (object == nullptr) {
        lua_pushfstring(L, " %p ", static_cast<void*>(nullptr));
        return 1;
    }
    const cClassRecord* cls = object->GetClass();
    const cProperty* name = cls->Properties().FindProperty("Name");
    if (name == nullptr || !name->IsA(cPropertyString::Class())) {
        lua_pushfstring(L, " %p %s", static_cast<void*>(object), cls->Name());
        return 1;
    }
    return LuaPushMadeText(L, [object, cls, name](cString& text) {
        cString utf8;
        name->ToString(object, -1).ToUTF8(utf8);
        text.Format(" %p %s - \"%s\" ", static_cast<void*>(object), cls->Name(), utf8.CStr());
    });
}

}  // namespace

void LuaObjectRegisterMetatable(lua_State* L)
{
    // Lua 5.1 keeps one metatable for all light userdata, so this one serves every light userdata
    // value of the state. The table of method tables is pushed before the three nils, so it
    // becomes upvalue 1 as the enum expects.
    lua_pushlightuserdata(L, nullptr);
    lua_createtable(L, 0, 3);
    PushMethodTables(L);
    lua_pushnil(L);
    lua_pushnil(L);
    lua_pushnil(L);
    lua_pushcclosure(L, Index, 4);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ToText);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, Length);
    lua_setfield(L, -2, "__len");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

void LuaPushMethodTable(lua_State* L, const cClassRecord* cls)
{
    // Room for the table of tables, the new method table, and the four values that AddFunction
    // pushes before making its closure.
    luaL_checkstack(L, 8, "method table");
    PushMethodTables(L);
    lua_rawgeti(L, -1, cls->Index());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        BuildMethodTable(L, cls);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, cls->Index());
    }
    // Drops the table of tables, leaving only the method table pushed.
    lua_remove(L, -2);
}
