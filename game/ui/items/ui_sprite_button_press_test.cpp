/*
 * Checks UiSpriteButton::Press against a real Lua state. The fixture creates a script system and a
 * state under the menu hash, then loads globals that append to `calls`. Button builds a button of
 * that state whose functions each get one string argument, and Calls reads and clears the record
 * between cases. The cases cover locking, empty names, failing and missing globals, and state 0.
 */
#include "game/ui/items/ui_sprite_button.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_test_env.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kMenuState = StringHash("Frontend");

// Globals that note each call, in order, in `calls`.
constexpr const char* kMenuScript = R"(
calls = ""
function go(x) calls = calls .. "go:" .. tostring(x) .. ";" end
function emptyA(x) calls = calls .. "emptyA:" .. tostring(x) .. ";" end
function theEmptyOne_empty(x) calls = calls .. "empty2:" .. tostring(x) .. ";" end
function failing(x) calls = calls .. "failing;" error("on purpose") end
function answer() return 42 end
)";

class UiSpriteButtonPressTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scripts = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(scripts, nullptr);
        L = scripts->CreateState(kMenuState);
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(luaL_dostring(L, kMenuScript), 0);
    }
    void TearDown() override { delete scripts; }

    // Returns the record and resets it to an empty string, so each case sees only its own calls.
    // The pop leaves the stack as it was found.
    std::string Calls()
    {
        lua_getglobal(L, "calls");
        std::string calls = lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_pushstring(L, "");
        lua_setglobal(L, "calls");
        return calls;
    }

    // A button of the menu state with one string argument per function: its name's first letter.
    static UiSpriteButton Button(const std::vector<std::string>& names, uint32_t state = kMenuState)
    {
        // The argument is the name's first letter, so "theEmptyOne_empty" is called with "t".
        UiSpriteButton button(StringHash("button"), UiSpriteParams{}, state);
        for (const std::string& name : names) {
            UiButtonFunction function{name, {}, {}};
            function.arguments.AddString(name.substr(0, 1));
            button.functions.push_back(std::move(function));
        }
        return button;
    }

    ScriptSystem* scripts = nullptr;
    lua_State* L = nullptr;
};

}  // namespace

// In the failing case, an error in one function and a missing global in the next stop neither the
// rest of the list nor a kPressRan result. Both the locked case and state 0 call nothing.
TEST_F(UiSpriteButtonPressTest, PressCallsTheLuaGlobalsInOrderAndTellsWhetherARealOneRan)
{
    struct Case {
        bool locked;
        uint32_t state;
        std::vector<std::string> functions;
        UiSpriteButton::PressResult result;
        std::string calls;
    } cases[] = {
        {true, kMenuState, {"go"}, UiSpriteButton::kPressLocked, ""},
        {false, kMenuState, {}, UiSpriteButton::kPressNothing, ""},
        {false, kMenuState, {"emptyA", "theEmptyOne_empty"}, UiSpriteButton::kPressNothing, "emptyA:e;empty2:t;"},
        {false, kMenuState, {"emptyA", "theEmptyOne_empty", "go"}, UiSpriteButton::kPressRan,
         "emptyA:e;empty2:t;go:g;"},
        {false, kMenuState, {"failing", "missing", "go"}, UiSpriteButton::kPressRan, "failing;go:g;"},
        {false, 0, {"go"}, UiSpriteButton::kPressNothing, ""},
    };
    for (const Case& c : cases) {
        UiSpriteButton button = Button(c.functions, c.state);
        button.locked = c.locked;
        EXPECT_EQ(button.Press(), c.result) << c.calls;
        EXPECT_EQ(Calls(), c.calls);
        // Press leaves the Lua stack empty even after an error or a missing global.
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(UiSpriteButtonPressTest, PressReadsEachFunctionsResultsIntoItsRecord)
{
    UiSpriteButton button(StringHash("button"), UiSpriteParams{}, kMenuState);
    UiButtonFunction answer{"answer", {}, {}};
    // The answer function ignores its argument. The one integer slot in `results` receives its
    // return value, 42.
    answer.arguments.AddUInt(3);
    answer.results.AddInt(0);
    button.functions.push_back(std::move(answer));
    EXPECT_EQ(button.Press(), UiSpriteButton::kPressRan);
    EXPECT_EQ(button.functions[0].results.IntAt(0), 42);
}
