#pragma once
// LuaAllocator: the engine's memory for Lua interpreters, a lua_Alloc whose userdata is the
// interpreter's cLuaMemory. Blocks come from pool 3 within the memory's byte limit: a request
// past it fails, which Lua raises as its memory error. A shrinking block stays where it is, so
// shrinking never fails.
//
//     cLuaMemory memory;
//     lua_State* L = lua_newstate(&LuaAllocator, &memory);   // memory outlives L

#include <cstddef>

inline constexpr int kLuaMemoryPool = 3;

struct cLuaMemory {
    // Scripts' instruction budgets do not bound one long library call (string.rep of a hundred
    // million characters runs in C); this limit does, as it fails the call's growing buffer. It
    // stands far above what the game's scripts hold (under half a MiB a state), and low enough
    // that such a call fails early.
    static constexpr std::size_t kDefaultLimit = 16u << 20;

    std::size_t used = 0;
    std::size_t limit = kDefaultLimit;
};

void* LuaAllocator(void* memory, void* block, std::size_t oldSize, std::size_t newSize);
