#include "engine/core/lua/lua_globals.h"

#include "engine/core/lua/lua_object.h"
#include "engine/core/lua/lua_state.h"

namespace {

int DoNothing(lua_State*)
{
    return 0;
}

// An argument whose tostring fails is reported and adds nothing.
int ToString(lua_State* L)
{
    int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    int tostring = lua_gettop(L);
    cLuaState* state = cLuaState::FromLua(L);
    luaL_Buffer text;
    luaL_buffinit(L, &text);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            if (state != nullptr) {
                state->ReportError();
            } else {
                lua_pop(L, 1);
            }
            continue;
        }
        if (!lua_isstring(L, -1)) {
            return luaL_error(L, "'tostring' must return a string to 'print'");
        }
        luaL_addvalue(&text);
    }
    luaL_pushresult(&text);
    return 1;
}

}  // namespace

void LuaGlobalsRegister(lua_State* L)
{
    lua_pushcfunction(L, DoNothing);
    for (const char* name : {"Log", "LogMethods", "Assert"}) {
        lua_pushvalue(L, -1);
        lua_setglobal(L, name);
    }
    lua_pop(L, 1);
    lua_register(L, "ToString", ToString);
    lua_register(L, "GetGlobalObject", LuaGetGlobalObject);
}
