#pragma once
// Running script text in an engine Lua state, for the tests of this folder.

#include "engine/core/io/memory_stream.h"
#include "engine/core/lua/lua_state.h"

#include <cstring>
#include <string>

// A memory stream holding the text, open for reading.
inline void FillStream(cMemoryStream& stream, const std::string& text)
{
    stream.Open(StreamWrite);
    stream.Write(text.size(), text.data());
    stream.Close();
    stream.Open(StreamRead);
}

// Loads and runs the chunk; false on a load or run error (reported and dropped).
inline bool RunScript(cLuaState& state, const std::string& text)
{
    cMemoryStream stream;
    FillStream(stream, text);
    return state.LoadStream("test", stream, true);
}

// The global's tostring text, "nil" for nil.
inline std::string GlobalText(cLuaState& state, const char* name)
{
    lua_State* L = state.GetLuaState();
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name);
    lua_call(L, 1, 1);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}
