#include "engine/core/lua/lua_instruction_limit.h"

#include "engine/core/lua/lua_state.h"

namespace {

// Instructions between two counts: the hook costs little at this spacing.
constexpr int kCountStep = 1000;

thread_local cLuaInstructionLimit* tActiveLimit = nullptr;

}  // namespace

cLuaInstructionLimit::cLuaInstructionLimit(cLuaState& state, uint64_t instructions)
    : m_lua(state.GetLuaState()),
      m_state(&state),
      m_remaining(static_cast<int64_t>(instructions)),
      m_outer(tActiveLimit)
{
    if (SharesOuterBudget() && m_outer->m_remaining < m_remaining)
        m_remaining = m_outer->m_remaining;
    m_budget = m_remaining;
    tActiveLimit = this;
    if (m_lua != nullptr)
        lua_sethook(m_lua, Count, LUA_MASKCOUNT, kCountStep);
}

cLuaInstructionLimit::~cLuaInstructionLimit()
{
    tActiveLimit = m_outer;
    if (m_lua == nullptr)
        return;
    if (!SharesOuterBudget()) {
        lua_sethook(m_lua, nullptr, 0, 0);
        return;
    }
    m_outer->m_remaining -= m_budget - m_remaining;
    m_outer->m_reached = m_outer->m_reached || m_reached;
    lua_sethook(m_lua, Count, LUA_MASKCOUNT, m_outer->m_reached ? 1 : kCountStep);
}

bool cLuaInstructionLimit::SharesOuterBudget() const
{
    return m_outer != nullptr && m_outer->m_lua == m_lua;
}

// Once the budget is spent the hook fires at every instruction of the thread that spent it and
// of the state's main thread, so that the error also reaches a loop around a pcall (or a
// coroutine resume) that caught it.
void cLuaInstructionLimit::Count(lua_State* L, lua_Debug*)
{
    cLuaInstructionLimit* limit = tActiveLimit;
    if (limit == nullptr || cLuaState::FromAllocator(L) != limit->m_state)
        return;
    if (!limit->m_reached) {
        limit->m_remaining -= kCountStep;
        if (limit->m_remaining > 0)
            return;
        limit->m_reached = true;
        lua_sethook(L, Count, LUA_MASKCOUNT, 1);
        lua_sethook(limit->m_lua, Count, LUA_MASKCOUNT, 1);
    }
    luaL_error(L, "%s", kLuaInstructionLimitError);
}
