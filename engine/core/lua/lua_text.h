#pragma once
// Pushing text that engine code builds in cString values. Making a Lua string may raise a
// memory error, which unwinds by longjmp past every destructor; so the string is made under a
// protected call while the values live, and the error is raised again once they are gone.

#include "engine/core/lua/lua_api.h"
#include "engine/core/text/string.h"

#include <cstddef>

namespace lua_text {

struct cPiece {
    const char* chars;
    std::size_t length;
};

// Pushes the piece at argument 1 as a Lua string.
int PushPiece(lua_State* L);

}  // namespace lua_text

// Pushes the text that make(cString&) writes, as its bytes; one result. `make` must not touch
// the Lua state.
template <typename Make>
int LuaPushMadeText(lua_State* L, Make make)
{
    luaL_checkstack(L, 2, "text");
    lua_pushcfunction(L, lua_text::PushPiece);
    int status = 0;
    {
        cString text;
        make(text);
        lua_text::cPiece piece{text.Text(), static_cast<std::size_t>(text.Length())};
        lua_pushlightuserdata(L, &piece);
        status = lua_pcall(L, 1, 1, 0);
    }
    if (status != 0) {
        return lua_error(L);
    }
    return 1;
}
