/*
 * Pins down how this Lua library handles numbers. Each case evaluates one expression in a bare
 * state that has only the base and math libraries, then compares the tostring text. The cases
 * cover 32-bit float precision, "%.5g" output, and range arguments beyond the int range.
 */
#include "engine/core/lua/lua_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text that tostring gives for the expression's value, or the error.
std::string ToString(const char* expression)
{
    // A new state for each expression, closed afterwards, so no case sees another's globals.
    lua_State* L = luaL_newstate();
    // Library openers are called through lua_call, as Lua 5.1 requires, rather than as plain C
    // functions.
    lua_pushcfunction(L, luaopen_base);
    lua_call(L, 0, 0);
    lua_pushcfunction(L, luaopen_math);
    lua_call(L, 0, 0);
    std::string chunk = std::string("return tostring(") + expression + ")";
    bool ok = luaL_loadstring(L, chunk.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0;
    // On failure the top of the stack holds the error message. The "error: " prefix keeps it from
    // ever matching an expected result.
    std::string text = ok ? lua_tostring(L, -1) : std::string("error: ") + lua_tostring(L, -1);
    lua_close(L);
    return text;
}

TEST(LuaNumbers, AreThirtyTwoBitFloatsWrittenWithFiveSignificantDigits)
{
    struct Case {
        const char* expression;
        const char* text;
        const char* why;
    } cases[] = {
        {"16777217 == 16777216", "true", "a float has 24 bits of mantissa"},
        {"16777216 + 1 == 16777216", "true", "arithmetic rounds to float"},
        {"16777217", "1.6777e+07", "\"%.5g\" switches to exponent form"},
        {"1/3", "0.33333", "\"%.5g\""},
        {"2.5", "2.5", "short numbers keep their digits"},
        {"1e39", "inf", "beyond the float range"},
        {"'0x10' + 0", "16", "hexadecimal strings convert"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToString(c.expression), c.text) << c.expression << ": " << c.why;
    }
}

TEST(LuaNumbers, RangesBeyondTheIntRangeGiveResultsOrErrorsNotOverflows)
{
    // Numbers beyond the int range become INT_MIN or INT_MAX; the library's range arithmetic then
    // overflows, which it detects by the wrapped result.
    struct Case {
        const char* expression;
        const char* text;
        const char* why;
    } cases[] = {
        {"select(2, pcall(unpack, {}, -1e30, 1e30))", "too many results to unpack", "count overflows"},
        {"select('#', unpack({}, 2^31, 2^31))", "1", "one element at the top of the int range"},
        {"type(math.random(-1e30, 1e30))", "number", "interval width overflows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToString(c.expression), c.text) << c.expression << ": " << c.why;
    }
}

}  // namespace
