#pragma once
// A bare Lua state for tests: the base library and the vector types, closed with the object.

#include "engine/core/lua/lua_api.h"
#include "engine/core/lua/lua_vector.h"

#include <string>

class cLuaTestState {
public:
    cLuaTestState() : L(luaL_newstate())
    {
        lua_pushcfunction(L, luaopen_base);
        lua_call(L, 0, 0);
        LuaVectorRegisterTypes(L);
    }
    ~cLuaTestState() { lua_close(L); }
    cLuaTestState(const cLuaTestState&) = delete;
    cLuaTestState& operator=(const cLuaTestState&) = delete;

    // Runs the chunk: the tostring texts of its results joined by " ", or "error: " and the
    // message without the chunk's position. The stack is left as it was.
    std::string Run(const std::string& chunk)
    {
        int top = lua_gettop(L);
        std::string text;
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            text = lua_tostring(L, -1);
            std::string::size_type end = text.find("\"]:");
            if (text.rfind("[string \"", 0) == 0 && end != std::string::npos) {
                text.erase(0, text.find(": ", end) + 2);
            }
            text = "error: " + text;
        } else {
            for (int i = top + 1; i <= lua_gettop(L); ++i) {
                lua_getglobal(L, "tostring");
                lua_pushvalue(L, i);
                lua_call(L, 1, 1);
                text += (i > top + 1 ? " " : "") + std::string(lua_tostring(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_settop(L, top);
        return text;
    }

    lua_State* const L;
};
