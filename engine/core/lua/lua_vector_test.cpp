/*
 * Checks the script-side behaviour of float2, float3 and float4 by running Lua chunks and
 * comparing each chunk's result text, error messages included, with an expected text. The tests
 * cover construction, member reads, copies, assignment, arithmetic, equality and the text form.
 * The last test also calls LuaVectorWidth and LuaVectorTo directly on values read from globals, to
 * show that only the state's own metatables make a value a vector.
 */
#include "engine/core/lua/lua_vector.h"

#include "engine/core/lua/lua_test_state.h"

#include <gtest/gtest.h>

namespace {

// One chunk, the exact text it must produce, and a reason that is printed when the texts differ.
struct Case {
    const char* chunk;
    const char* result;
    const char* why;
};

// All cases share one state, so a global set by an earlier chunk stays visible to later ones.
// EXPECT_EQ does not abort, so one failing case does not stop the rest.
void Expect(std::initializer_list<Case> cases)
{
    cLuaTestState lua;
    for (const Case& c : cases) {
        // The chunk and its reason go into the failure message so that the failing case can be
        // told apart from the others in its group.
        EXPECT_EQ(lua.Run(c.chunk), c.result) << c.chunk << ": " << c.why;
    }
}

TEST(LuaVectors, ConstructorsTakeNumbersAndNumericStrings)
{
    // Arguments past the width are dropped and missing ones become 0. A double too large for a
    // float becomes a signed infinity: 1e39 is above the float maximum of about 3.4e38.
    Expect({
        {"return float3(1, 2)", "(1, 2, 0)", "missing components are 0"},
        {"return float2(1, 2, 3)", "(1, 2)", "extra arguments are ignored"},
        {"return float4()", "(0, 0, 0, 0)", "no arguments"},
        {"return float2('3', 4)", "(3, 4)", "a numeric string converts"},
        {"return float2('0', 1)", "error: bad argument #1 to 'float2' (number expected, got string)",
         "a string holding 0 is refused"},
        {"return float3(1, nil, 2)", "error: bad argument #2 to 'float3' (number expected, got nil)", "nil is no number"},
        {"return float2(1, {})", "error: bad argument #2 to 'float2' (number expected, got table)", "a table is no number"},
        {"return float2(0, -0.5)", "(0, -0.5)", "a number 0 is a number"},
        {"return float2(1e39, -1e39)", "(inf, -inf)", "huge numbers become infinite floats"},
    });
}

TEST(LuaVectors, MembersAreXYZAndZeroBasedIndices)
{
    // Indices start at 0, so the last valid index of a float4 is 3. Only single letters x, y and z
    // name components. A fractional index is truncated: 1.5 reads index 1, the second component,
    // 2.
    Expect({
        {"local v = float4(1, 2, 3, 4) return v.x, v.y, v.z, v[0], v[3]", "1 2 3 1 4", "letters and indices"},
        {"return float4(1, 2, 3, 4).w", "error: float4 - invalid member", "no letter names the fourth component"},
        {"return float4(1, 2, 3, 4)[4]", "error: float4 - invalid member", "past the last component"},
        {"return float3(1, 2, 3)[-1]", "error: float3 - invalid member", "negative index"},
        {"return float2(1, 2).z", "error: float2 - invalid member", "z of a float2"},
        {"return float2(1, 2).xy", "error: float2 - invalid member", "only one-letter names"},
        {"return float2(1, 2)['{']", "error: float2 - invalid member", "the character after z"},
        {"return float2(1, 2)[true]", "error: float2 - invalid member", "a boolean key"},
        {"return float2(1, 2)[1.5]", "2", "a number index is truncated"},
    });
}

TEST(LuaVectors, CopyMakesADistinctVector)
{
    // rawequal skips the metatable's __eq, so false shows that v.copy made a separate userdata
    // rather than returning v itself.
    Expect({
        {"local v = float2(1, 2) local c = v.copy c.x = 5 return v.x, c.x, rawequal(v, c)", "1 5 false",
         "changing the copy leaves the original"},
        {"local v = float2(1, 2) v.copy = 1", "error: float2 - invalid member", "copy cannot be assigned"},
    });
}

TEST(LuaVectors, AssignmentTakesNumbersIntoValidComponents)
{
    // For __newindex, argument 3 is the assigned value. The numeric string '8' is accepted there,
    // but 'a' is refused.
    Expect({
        {"local v = float3(1, 2, 3) v.y = 7 v[2] = '8' return v", "(1, 7, 8)", "letter and index keys"},
        {"local v = float3() v.x = 'a'", "error: bad argument #3 to '?' (number expected, got string)",
         "a non-number value"},
        {"local v = float3() v.w = 1", "error: float3 - invalid member", "an invalid key"},
        {"local v = float4() v[4] = 1", "error: float4 - invalid member", "past the last component"},
    });
}

TEST(LuaVectors, ArithmeticTakesNumbersAndVectorsOfTheSameWidth)
{
    // Negating 0 gives -0, which the text form prints as -0. Dividing 1 and 2 by 0 gives +inf
    // under IEEE float rules.
    Expect({
        {"return float2(1, 2) + float2(3, 4), float3(1, 2, 3) - 1", "(4, 6) (0, 1, 2)", "vector and number"},
        {"return float2(1, 2) * float2(3, 4), float2(1, 2) * 3", "(3, 8) (3, 6)", "component by component"},
        {"return float2(1, 2) / 2, float2(1, 2) / float2(2, 8)", "(0.5, 1) (0.5, 0.25)", "division"},
        {"return -float4(1, -2, 0, 4)", "(-1, 2, -0, -4)", "negation flips every sign"},
        {"return float2(1, 2) + float3(1, 2, 3)", "error: type mismatch", "different widths"},
        {"return float2(1, 2) + '1'", "error: type mismatch", "a string operand"},
        {"return 2 * float2(1, 2)", "error: bad argument #1 to '?' (float2 expected, got number)",
         "a number first fails the check of argument 1"},
        {"return float2(1, 2) / 0", "(inf, inf)", "division by zero gives infinities"},
    });
}

TEST(LuaVectors, EqualityComparesComponentsOfTheSameWidth)
{
    Expect({
        {"return float2(1, 2) == float2(1, 2), float2(1, 2) == float2(1, 3)", "true false", "same width"},
        {"return float2(1, 2) == float3(1, 2, 0)", "false", "Lua compares different metatables as unequal"},
        {"local v = float4(1, 2, 3, 4) return v == v.copy", "true", "a copy is equal"},
    });
}

TEST(LuaVectors, TextUsesLuaNumberFormat)
{
    // Five significant digits turn 1/3 into 0.33333 and 100000 into 1e+05.
    Expect({
        {"return tostring(float2(0.5, 1))", "(0.5, 1)", "\"(%f, %f)\" through Lua's \"%.5g\""},
        {"return tostring(float3(1/3, -2, 100000))", "(0.33333, -2, 1e+05)", "five significant digits"},
    });
}

TEST(LuaVectors, OnlyTheStatesMetatablesMakeVectors)
{
    // A state of its own, separate from the one Expect creates.
    cLuaTestState lua;
    // newproxy gives a script a userdata with a metatable of its own, which may mimic a vector's.
    lua.Run("fake = newproxy(true) getmetatable(fake)[1] = 3");
    lua.Run("real = float3(1, 2, 3)");
    // Each global is paired with the width LuaVectorWidth must report; 0 means the value is not a
    // vector.
    struct {
        const char* global;
        int width;
    } cases[] = {{"fake", 0}, {"real", 3}};
    // The fake's metatable holds 3 at entry 1, just like a float3's. A check that read the
    // metatable's contents would accept it; the expected 0 shows the check compares metatable
    // identity.
    for (const auto& c : cases) {
        lua_getglobal(lua.L, c.global);
        EXPECT_EQ(LuaVectorWidth(lua.L, -1), c.width) << c.global;
        EXPECT_EQ(LuaVectorTo(lua.L, -1, 3) != nullptr, c.width == 3) << c.global;
        // Pops the global pushed at the top of the loop, so the stack is balanced again for the
        // next case.
        lua_pop(lua.L, 1);
    }
    // An operand with a look-alike metatable fails arithmetic in the same way as any other
    // non-vector operand.
    EXPECT_EQ(lua.Run("return float3(1, 2, 3) + fake"), "error: type mismatch");
}

}  // namespace
