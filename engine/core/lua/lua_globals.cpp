#include "engine/core/lua/lua_globals.h"

#include "engine/core/io/file.h"
#include "engine/core/lua/lua_object.h"
#include "engine/core/lua/lua_state.h"

#include <cstddef>
#include <utility>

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
    luaL_Buffer text;
    luaL_buffinit(L, &text);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            cLuaState::ReportError(L);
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

// Lua's result of a load: the chunk's function, or nil and the message.
int LoadResult(lua_State* L, bool loaded)
{
    if (loaded) {
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// loadstring (text [, chunk name]).
int BaseLoadString(lua_State* L)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushstring(L, kLuaBinaryChunkRefused);
        return LoadResult(L, false);
    }
    return LoadResult(L, luaL_loadbuffer(L, text, length, chunkName) == 0);
}

// The reader of load: the pieces that the function returns, until nil or an empty piece; slot 3
// keeps the current piece alive. Lua chooses text or byte code by the first byte of the first
// piece, so a first piece that starts a precompiled chunk raises; load turns errors raised
// while loading into its nil-and-message result.
const char* ReadPiece(lua_State* L, void* data, std::size_t* size)
{
    bool* first = static_cast<bool*>(data);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) {
        luaL_error(L, "reader function must return a string");
    }
    lua_replace(L, 3);
    const char* piece = lua_tolstring(L, 3, size);
    if (std::exchange(*first, false) && *size > 0 && piece[0] == LUA_SIGNATURE[0]) {
        lua_pushstring(L, kLuaBinaryChunkRefused);
        lua_error(L);
    }
    return piece;
}

// load (reader function [, chunk name]).
int BaseLoad(lua_State* L)
{
    bool first = true;
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3);
    return LoadResult(L, lua_load(L, ReadPiece, &first, chunkName) == 0);
}

// Opens and loads the file; the file and its name live only here, where no Lua error is raised.
eLuaChunk LoadFileChunk(lua_State* L, const char* name, const char* chunkName, bool& opened)
{
    cFile file;
    opened = file.Open(cString(name), StreamRead);
    return opened ? cLuaState::LoadChunk(L, chunkName, file, true) : eLuaChunk::Failed;
}

// luaL_loadfile through the file system: true with the chunk's function pushed, or false with
// the message pushed. No name (standard input) opens nothing.
bool LoadFile(lua_State* L, const char* name)
{
    if (name == nullptr) {
        lua_pushliteral(L, "cannot open stdin");
        return false;
    }
    lua_pushfstring(L, "@%s", name);
    int chunkName = lua_gettop(L);
    bool opened = false;
    eLuaChunk loaded = LoadFileChunk(L, name, lua_tostring(L, chunkName), opened);
    if (!opened) {
        lua_pushfstring(L, "cannot open %s", name);
    } else if (loaded == eLuaChunk::Binary) {
        lua_pushfstring(L, "%s: %s", name, kLuaBinaryChunkRefused);
    } else if (loaded == eLuaChunk::NoMemory) {
        lua_pushliteral(L, "not enough memory");
    }
    lua_remove(L, chunkName);
    return loaded == eLuaChunk::Loaded;
}

// loadfile ([name]).
int BaseLoadFile(lua_State* L)
{
    return LoadResult(L, LoadFile(L, luaL_optstring(L, 1, nullptr)));
}

// dofile ([name]): raises the load error; the chunk's results.
int BaseDoFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    int top = lua_gettop(L);
    if (!LoadFile(L, name)) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - top;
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
    LuaSafeLoadersRegister(L);
}

void LuaSafeLoadersRegister(lua_State* L)
{
    lua_register(L, "loadstring", BaseLoadString);
    lua_register(L, "load", BaseLoad);
    lua_register(L, "loadfile", BaseLoadFile);
    lua_register(L, "dofile", BaseDoFile);
}
