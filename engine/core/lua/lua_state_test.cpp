/*
 * Tests cLuaState by running Lua text with RunScript and reading globals back as text with
 * GlobalText. They check which libraries are opened, how the installed globals behave, how require
 * finds modules, and that every failure leaves the stack empty and the interpreter usable. The
 * LuaState fixture owns one state per test. LuaModules adds a resource manager whose scripts
 * require can find. Most tests are tables of cases that pair an expression with the text expected
 * of it and a reason printed when they differ.
 */
#include "engine/core/lua/lua_state.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/lua/lua_script_test_support.h"
#include "engine/core/lua/lua_thunk.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/resources/resource_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table-driven check: the Lua expression, the text its value must give, and the reason shown
// when the two differ.
struct cExpressionCase {
    const char* expression;
    const char* expected;
    const char* why;
};

class LuaState : public ::testing::Test {
protected:
    // The test stops at once if the class hierarchy cannot be finalized; the state member is
    // already built by then, because members are constructed before SetUp runs.
    void SetUp() override { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The tostring text of the expression's value.
    std::string Evaluate(const std::string& expression)
    {
        // Assigning to the global `result` turns a bare expression into a runnable chunk; a
        // failure gives a text that matches none of the expected values below.
        if (!RunScript(state, "result = " + expression)) {
            return "load or run failed";
        }
        return GlobalText(state, "result");
    }

    cLuaState state;
};

TEST_F(LuaState, OpensOnlyTheScriptLibrariesWithoutFileOrNativeModulePaths)
{
    const cExpressionCase cases[] = {
        {"type(math.sin)", "function", "math opened"},
        {"type(table.insert)", "function", "table opened"},
        {"type(coroutine.create)", "function", "base opens coroutine"},
        {"type(require)", "function", "package opened"},
        {"type(string)", "nil", "string not opened"},
        {"type(io)", "nil", "io not opened"},
        {"type(os)", "nil", "os not opened"},
        {"type(debug)", "nil", "debug not opened"},
        {"type(package.path)", "nil", "no file search path"},
        {"type(package.cpath)", "nil", "no native search path"},
        {"type(package.loadlib)", "nil", "no native libraries"},
        {"#package.loaders", "2", "preload searcher and engine loader only"},
        {"type(float2) .. type(float3) .. type(float4)", "functionfunctionfunction", "vector constructors"},
    };
    // Without an interpreter every Evaluate would return the failure text, so one assertion here
    // replaces a failure for each case.
    ASSERT_NE(state.GetLuaState(), nullptr);
    for (const auto& c : cases) {
        // The expression and its reason are streamed so that a failing case names itself.
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
}

// Results are counted with select('#', ...), which gives 0 only when the function returns nothing
// at all, even with arguments or a false condition.
TEST_F(LuaState, LogAndAssertDoNothingAndToStringJoinsTexts)
{
    const cExpressionCase cases[] = {
        {"select('#', Log('text', 1, {}))", "0", "Log returns nothing"},
        {"select('#', LogMethods(1))", "0", "LogMethods returns nothing"},
        {"select('#', Assert(false, 'message'))", "0", "a failing Assert does not raise"},
        {"ToString()", "", "no arguments give the empty string"},
        {"ToString(1, true, nil)", "1truenil", "joined without separators"},
        {"ToString(float2(0.5, 1))", "(0.5, 1)", "vectors use their own text"},
        {"ToString(setmetatable({}, {__tostring = function() error('x') end}), 'b')", "b",
         "a failing tostring adds nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
}

// A __tostring that returns a table instead of text makes ToString raise, so the whole script
// fails; a __tostring that raises an error is skipped instead.
TEST_F(LuaState, ToStringRejectsATostringThatGivesNoText)
{
    EXPECT_FALSE(RunScript(state, "ToString(setmetatable({}, {__tostring = function() return {} end}))"));
}

TEST_F(LuaState, ToStringInsideACoroutineDropsFailuresOnTheCoroutinesStack)
{
    // Each failing tostring is reported where it was caught; dropping it from the interpreter's
    // main stack instead would overwrite the caller's locals below the running coroutine.
    ASSERT_TRUE(RunScript(state, "local t = setmetatable({}, {__tostring = function() error('x') end})\n"
                                 "local f = coroutine.wrap(function() return ToString(t, t, t, 'b') end)\n"
                                 "local keep = 'keep' local text = f() result = text .. keep"));
    // The three failing pieces add nothing and 'b' remains; 'keep' still being intact shows that
    // the caller's locals below the coroutine were not overwritten.
    EXPECT_EQ(GlobalText(state, "result"), "bkeep");
    EXPECT_EQ(lua_gettop(state.GetLuaState()), 0);
}

// A resource manager holding script resources by name.
class LuaModules : public LuaState {
protected:
    // Each script is loaded into a named cLuaResource from an in-memory stream and then handed to
    // the manager; an ASSERT failure here returns only from this helper, not from the test.
    void AddScript(const char* name, const std::string& text)
    {
        auto* resource = new cLuaResource();
        resource->SetName(name);
        cMemoryStream payload;
        FillStream(payload, text);
        ASSERT_TRUE(resource->Load(payload));
        manager.AddResource(resource);
    }

    cResourceManager manager;
};

// With the folder "scripts/", require('menus/main') looks up "scripts/menus/main.lua", built as
// folder plus name plus extension.
TEST_F(LuaModules, RequireFindsPreloadedModulesThenScriptResources)
{
    AddScript("scripts/menus/main.lua", "return 'from resource'");
    // The resource itself loads, because its Load passes, but its text starts with the Lua
    // signature, so require refuses it as a precompiled chunk.
    AddScript("scripts/compiled.lua", std::string(LUA_SIGNATURE) + "compiled");
    // The unfinished expression is a syntax error, found only when require loads the chunk.
    AddScript("scripts/broken.lua", "return (");
    state.SetScriptFolder("scripts/");
    // The preload entry is set from Lua before any require runs.
    ASSERT_TRUE(RunScript(state, "package.preload.pre = function() return 'preloaded' end"));
    const cExpressionCase cases[] = {
        {"require('pre')", "preloaded", "preload searcher first"},
        {"require('menus/main')", "from resource", "folder + name + extension"},
        {"require('Menus\\\\Main')", "from resource", "the path is lower-cased with / separators"},
        {"pcall(require, 'compiled')", "false", "precompiled chunks are refused"},
        {"pcall(require, '')", "false", "an empty name finds no loader"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
    // The error text gives the full path that was searched, which here is "scripts/absent.lua".
    EXPECT_NE(Evaluate("select(2, pcall(require, 'absent'))").find("no script resource 'scripts/absent.lua'"),
              std::string::npos);
    EXPECT_NE(Evaluate("select(2, pcall(require, 'broken'))").find("module 'scripts/broken.lua' did not load"),
              std::string::npos);
}

// No script folder is set on this state, so the resource is added under the bare name that require
// is given, plus the extension.
TEST_F(LuaModules, ModuleSourceIsAskedBeforeTheResourceManager)
{
    AddScript("menus/hooked.lua", "return 'hooked'");
    cLuaState other;
    state.SetModuleSource(&other);
    EXPECT_EQ(Evaluate("require('menus/hooked')"), "hooked");
}

// require runs inside coroutine.wrap, first through the resource manager and then with a module
// source set; either way the module's loader must be pushed on the coroutine's own stack.
TEST_F(LuaModules, RequireInsideACoroutineLoadsTheModuleThere)
{
    AddScript("menus/main.lua", "return 'main'");
    AddScript("menus/hooked.lua", "return 'hooked'");
    const char* script = "result = coroutine.wrap(function() return require('menus/main') end)()";
    ASSERT_TRUE(RunScript(state, script)) << "through the resource manager";
    EXPECT_EQ(GlobalText(state, "result"), "main");

    cLuaState other;
    state.SetModuleSource(&other);
    ASSERT_TRUE(RunScript(state, "result = coroutine.wrap(function() return require('menus/hooked') end)()"))
        << "through the module source";
    EXPECT_EQ(GlobalText(state, "result"), "hooked");
    // A loader pushed on the main stack instead would still be there after the coroutine returned.
    EXPECT_EQ(lua_gettop(state.GetLuaState()), 0) << "nothing left on the interpreter's main stack";
}

TEST_F(LuaState, ProtectedCallsDropErrorsAndReportFalse)
{
    ASSERT_TRUE(RunScript(state, "function fails() error('boom') end function seven() return 7 end"
                                 " function gives_table() return {} end notfunction = 1"));
    lua_State* L = state.GetLuaState();
    cVariantStack result;
    // The function raises, so the call is reported and returns false.
    EXPECT_FALSE(state.CallFunction("fails", nullptr, nullptr, &result));
    // A global that is not a function and a global that is absent both give false.
    EXPECT_FALSE(state.CallFunction("notfunction", nullptr, nullptr, nullptr));
    EXPECT_FALSE(state.CallFunction("missing", nullptr, nullptr, nullptr));
    EXPECT_EQ(lua_gettop(L), 0) << "errors leave nothing on the stack";

    cVariantStack arguments;
    // Lua accepts extra arguments, so `seven` ignores the 3.
    arguments.FromInt(3);
    ASSERT_TRUE(state.CallFunction("seven", &arguments, nullptr, &result));
    ASSERT_EQ(result.Count(), 1);
    // The Lua number 7 comes back as a float value.
    EXPECT_EQ(*static_cast<const float*>(result.ValueAt(0)), 7.0f);
    EXPECT_TRUE(state.CallFunction("gives_table", nullptr, nullptr, &result));
    EXPECT_EQ(result.Count(), 0) << "a table result leaves the result empty";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaState, LoadStreamNeedsAStreamOpenForReading)
{
    cMemoryStream stream;
    // A stream opened only for writing is refused before anything is read from it.
    stream.Open(StreamWrite);
    EXPECT_FALSE(state.LoadStream("test", stream, true));
    stream.Close();
    FillStream(stream, "loaded = 1");
    EXPECT_TRUE(state.LoadStream("test", stream, false));
    EXPECT_EQ(lua_type(state.GetLuaState(), -1), LUA_TFUNCTION) << "not run: the chunk stays on the stack";
    lua_pop(state.GetLuaState(), 1);
    // The chunk was loaded but not run, so `loaded` is still nil.
    EXPECT_EQ(GlobalText(state, "loaded"), "nil");
}

// Each hostile script must fail and leave the stack at 0, and a plain script run after it must
// still succeed.
TEST_F(LuaState, HostileScriptsGiveAnErrorResultAndLeaveTheStateUsable)
{
    const struct {
        const char* script;
        const char* why;
    } cases[] = {
        {"x = = 1", "syntax error"},
        {"local t = nil; t.x = 1", "runtime error"},
        {"error({})", "error value that is no string"},
        {"local function f() return f() + 1 end f()", "deep Lua recursion"},
        {"local t = setmetatable({}, {}) getmetatable(t).__index = function(t, k) return t[k] end x = t.y",
         "deep recursion through metamethods"},
        {"local s = 'x' for i = 1, 40 do s = s .. s end", "string beyond the memory limit"},
        {"local t = {} for i = 1, 1e8 do t[i] = {} end", "tables beyond the memory limit"},
        {"coroutine.wrap(function() error('in coroutine') end)()", "error inside a coroutine"},
        {"math.floor('text')", "wrong argument type to a library function"},
        {"local p = newproxy(true) getmetatable(p).__gc = function() error('gc') end p = nil collectgarbage()",
         "error while collecting"},
        {"\x1bLua", "precompiled chunk"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(RunScript(state, c.script)) << c.why;
        EXPECT_EQ(lua_gettop(state.GetLuaState()), 0) << c.why;
        EXPECT_TRUE(RunScript(state, "after = 1")) << "usable after: " << c.why;
    }
    // After a full collection, usage below half the limit shows that the memory taken by the
    // failed scripts was freed.
    lua_gc(state.GetLuaState(), LUA_GCCOLLECT, 0);
    EXPECT_LT(state.GetMemoryUsed(), cLuaState::kMemoryLimit / 2);
}

// Because __index and __newindex on _G raise, both the read of "anything" and the setting of
// "Channel" raise inside the engine's protected calls, and each call returns false.
TEST_F(LuaState, GlobalTableMetatablesCannotUnwindIntoEngineCalls)
{
    ASSERT_TRUE(RunScript(state, "setmetatable(_G, {__index = function() error('no') end,"
                                 " __newindex = function() error('no') end})"));
    EXPECT_FALSE(state.CallFunction("anything", nullptr, nullptr, nullptr));
    // The native is null because nothing calls the function; only the setting of the global is
    // tested.
    EXPECT_FALSE(state.RegisterFunction(nullptr, kLuaBoundThunk<&cLuaState::GetReportChannel>, "Channel"));
    EXPECT_EQ(lua_gettop(state.GetLuaState()), 0);
}

TEST_F(LuaState, ReportChannelIsKeptInTheRegistry)
{
    state.SetReportChannel(7);
    lua_State* L = state.GetLuaState();
    lua_pushstring(L, "message");
    // ReportError pops the pushed message and returns 7, read from registry key 4, which
    // SetReportChannel wrote.
    EXPECT_EQ(state.ReportError(), 7);
    EXPECT_EQ(lua_gettop(L), 0) << "the message is popped";
    // FromLua finds the state through registry key 1.
    EXPECT_EQ(cLuaState::FromLua(L), &state);
}

TEST_F(LuaState, MessageHandlerReturnsTheMessageWhateverTheTraceDepth)
{
    ASSERT_TRUE(RunScript(state, "function a() error('deep') end function b() a() end function c() b() end"));
    lua_State* L = state.GetLuaState();
    cLocalSettings settings;
    // A depth of 1000 goes far beyond the three frames c, b and a; every depth must leave the
    // message unchanged.
    for (int32_t depth : {0, 2, 5, 1000}) {
        settings.LuaStackTrace = depth;
        lua_pushcfunction(L, cLuaState::MessageHandler);
        lua_getglobal(L, "c");
        // The handler was pushed first on an empty stack, so it sits at index 1.
        ASSERT_NE(lua_pcall(L, 0, 0, 1), 0);
        EXPECT_STREQ(lua_tostring(L, -1), "[string \"test\"]:1: deep") << "depth " << depth;
        lua_settop(L, 0);
    }
}

}  // namespace
