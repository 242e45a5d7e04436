/*
 * Takes script-call arguments at a stack index, converting them or raising Lua's type or argument
 * error, which leaves by longjmp.
 */
#include "engine/core/lua/lua_check.h"

#include "engine/core/lua/lua_object_table.h"

lua_Number LuaCheckNumber(lua_State* L, int index)
{
    lua_Number value = lua_tonumber(L, index);
    // lua_tonumber gives 0 both for a real zero and for a failed conversion, so a 0 is confirmed
    // only when the value is of type number.
    if (value == 0 && lua_type(L, index) != LUA_TNUMBER) {
        luaL_typerror(L, index, "number");
    }
    return value;
}

int32_t LuaCheckInteger(lua_State* L, int index)
{
    lua_Integer value = lua_tointeger(L, index);
    // The same test lets 0.5 pass as a number, which truncates to 0, while the string '0' fails.
    if (value == 0 && lua_type(L, index) != LUA_TNUMBER) {
        luaL_typerror(L, index, "number");
    }
    return static_cast<int32_t>(value);
}

bool LuaCheckBoolean(lua_State* L, int index)
{
    if (lua_isnoneornil(L, index)) {
        luaL_typerror(L, index, "boolean");
    }
    return lua_toboolean(L, index) != 0;
}

const char* LuaCheckString(lua_State* L, int index, int32_t* length)
{
    size_t size = 0;
    // Only true strings are read, because lua_tolstring would turn a number into a string in
    // place.
    const char* text = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &size) : nullptr;
    // Sizes past INT32_MAX are refused, so the int32 length cannot overflow.
    if (text == nullptr || size > static_cast<size_t>(INT32_MAX)) {
        luaL_typerror(L, index, "string");
    }
    *length = static_cast<int32_t>(size);
    return text;
}

cObject* LuaCheckObject(lua_State* L, int index)
{
    int type = lua_type(L, index);
    if (type != LUA_TLIGHTUSERDATA && type != LUA_TNIL) {
        luaL_typerror(L, index, "cObject");
    }
    bool destroyed = false;
    // LuaToObject reports through the flag when the pointer names a destroyed object.
    cObject* object = LuaToObject(L, index, &destroyed);
    if (destroyed) {
        luaL_argerror(L, index, kLuaDestroyedObject);
    }
    return object;
}
