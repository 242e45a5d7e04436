/*
 * Tests cLuaInstructionLimit on one engine state per test. Endless scripts must fail and mark the
 * limit reached, and a script within its budget must run. The hook must end with the limit's
 * scope, and an inner limit must spend the outer one's budget.
 */
#include "engine/core/lua/lua_instruction_limit.h"

#include "engine/core/lua/lua_script_test_support.h"
#include "engine/core/reflection/class_registry.h"

#include <gtest/gtest.h>

namespace {

// About 100,000 instructions: an addition and a loop step per round.
constexpr const char* kCounting = "local n = 0 for i = 1, 50000 do n = n + 1 end count = n";

class LuaInstructionLimit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    cLuaState state;
};

TEST_F(LuaInstructionLimit, AScriptPastTheBudgetFailsWhereverItLoops)
{
    struct Case {
        const char* script;
        const char* why;
    };
    const Case cases[] = {
        {"while true do end", "a plain loop"},
        {"local function f() return f() end f()", "endless tail calls"},
        {"while true do pcall(function() while true do end end) end", "a loop around a pcall that catches the error"},
        {"local c = coroutine.create(function() while true do end end) coroutine.resume(c) done = true",
         "a coroutine the script made"},
    };
    for (const Case& c : cases) {
        // A fresh limit for each case on the same state, so each endless script gets the full
        // 100000.
        cLuaInstructionLimit limit(state, 100000);
        EXPECT_FALSE(RunScript(state, c.script)) << c.why;
        EXPECT_TRUE(limit.Reached()) << c.why;
    }
    // The resume catches the coroutine's error. From then on, though, the main thread raises at
    // every instruction, so the assignment to done never runs.
    EXPECT_EQ(GlobalText(state, "done"), "nil") << "the error reached the script past the resume";
}

TEST_F(LuaInstructionLimit, AScriptWithinTheBudgetRunsAndTheLimitEndsWithItsScope)
{
    {
        cLuaInstructionLimit limit(state, 1000000);
        EXPECT_TRUE(RunScript(state, kCounting));
        EXPECT_FALSE(limit.Reached());
    }
    {
        cLuaInstructionLimit limit(state, 1000);
        EXPECT_FALSE(RunScript(state, kCounting));
    }
    EXPECT_TRUE(RunScript(state, kCounting)) << "no limit once the scope has ended";
    EXPECT_EQ(GlobalText(state, "count"), "50000");
}

TEST_F(LuaInstructionLimit, AnInnerLimitDrawsOnWhatIsLeftOfTheOuterOne)
{
    // Worked numbers: the first run spends about 100000, leaving about 250000. The first inner
    // limit is capped at that; its two runs spend about 200000 and hand it back, leaving about
    // 50000. The second inner limit is capped there, so the next run stops and the outer limit is
    // marked reached.
    cLuaInstructionLimit outer(state, 350000);
    EXPECT_TRUE(RunScript(state, kCounting));
    {
        cLuaInstructionLimit inner(state, 1000000);
        EXPECT_TRUE(RunScript(state, kCounting));
        EXPECT_TRUE(RunScript(state, kCounting));
    }
    EXPECT_FALSE(outer.Reached());
    {
        cLuaInstructionLimit inner(state, 1000000);
        EXPECT_FALSE(RunScript(state, kCounting)) << "the outer budget is spent by now";
    }
    EXPECT_TRUE(outer.Reached());
}

}  // namespace
