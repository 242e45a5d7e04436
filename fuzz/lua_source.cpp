// Lua source loading: the input is loaded as a chunk (not run) by an engine Lua state; bit 0 of
// the first byte skips a first line starting with '#', as for script files.

#include "engine/core/io/memory_stream.h"
#include "engine/core/lua/lua_state.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One state for the whole run, collected after every input.
    static cLuaState* const state = FuzzClassesReady() ? new cLuaState : nullptr;
    if (state == nullptr || state->GetLuaState() == nullptr || size == 0) {
        return 0;
    }
    lua_State* L = state->GetLuaState();
    cFixMemoryStream stream(data + 1, size - 1);
    if (stream.Open(StreamRead | StreamNoHeader)) {
        cLuaState::LoadChunk(L, "fuzz", stream, (data[0] & 1) != 0);
        stream.Close();
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
