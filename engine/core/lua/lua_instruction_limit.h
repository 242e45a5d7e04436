#pragma once
// A budget of Lua instructions for the scripts that one scope runs in a state: past it, every
// further instruction raises the Lua error kLuaInstructionLimitError, so that a script that
// loops for good (or catches the error with pcall and goes on) ends with a failed call instead
// of hanging its caller. Coroutines that the scripts create inherit the count.
//
//     cLuaInstructionLimit limit(lua, 1000000);
//     lua.LoadStream(name, stream, true);       // stops with an error past the budget
//     if (limit.Reached()) ...
//
// One limit per thread at a time is counted: an inner one (a script that loads another) takes
// over until it ends, drawing on what is left of an outer one of the same state, to which it
// hands back what it used.

#include "engine/core/lua/lua_api.h"

#include <cstdint>

class cLuaState;

inline constexpr const char* kLuaInstructionLimitError = "the script ran past its instruction limit";

class cLuaInstructionLimit {
public:
    cLuaInstructionLimit(cLuaState& state, uint64_t instructions);
    ~cLuaInstructionLimit();
    cLuaInstructionLimit(const cLuaInstructionLimit&) = delete;
    cLuaInstructionLimit& operator=(const cLuaInstructionLimit&) = delete;

    // True once the scripts used up the budget.
    bool Reached() const { return m_reached; }

private:
    static void Count(lua_State* L, lua_Debug* record);
    bool SharesOuterBudget() const;

    lua_State* m_lua;
    const cLuaState* m_state;
    int64_t m_remaining;
    int64_t m_budget;   // m_remaining at the start
    bool m_reached = false;
    cLuaInstructionLimit* m_outer;
};
