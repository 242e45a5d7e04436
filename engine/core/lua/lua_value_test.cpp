/*
 * Tests the Lua column of the value-type table and LuaReadResult against a test state: the push
 * count and the Lua value each type gives, string bytes in both directions, Lua's conversions on
 * read, failing rows that leave their destination alone, weak pointers as light userdata, the
 * raising vector read, and the row a call's result is read as. Most checks compare the texts a
 * script sees, returned by cLuaTestState::Run, with expected strings.
 */
#include "engine/core/lua/lua_value.h"

#include "engine/core/lua/lua_test_state.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The pushed values as a script sees them: type names and tostring texts.
std::string Pushed(cLuaTestState& lua, eValueType type, const void* value)
{
    // Each call ends with the stack emptied by lua_settop, so the top after the push is exactly
    // the number of values pushed. The value is then parked in a global so the script can name it.
    // A row that pushes nothing is reported as "nothing" without running a script.
    int count = LuaValueType(ValueType(type)).push(lua.L, value);
    EXPECT_EQ(count, lua_gettop(lua.L)) << ValueType(type).name << ": the count is what was pushed";
    lua_setglobal(lua.L, "pushed");
    lua_settop(lua.L, 0);
    return count == 0 ? "nothing" : lua.Run("return type(pushed), pushed");
}

TEST(LuaValueTypes, PushGivesTheLuaValueOfEachType)
{
    cLuaTestState lua;
    bool flag = true;
    int32_t integer = -12;
    float number = 0.25f;
    // One float4 serves all three widths: a width-N push copies only the first N floats, so float2
    // shows (1, 2).
    float4 vector{1, 2, 3, 4};
    cString text("name");
    // An empty weak pointer still pushes a light userdata, so type() gives "userdata"; the rest of
    // the text is tostring of that null pointer.
    cWPtr none;
    mat4x3 matrix{};
    cColorF color{};
    uint32_t u32 = 7;
    cObject* object = nullptr;
    struct Case {
        eValueType type;
        const void* value;
        const char* pushed;
    } cases[] = {
        {eValueType::Void, nullptr, "nil nil"},
        {eValueType::Bool, &flag, "boolean true"},
        {eValueType::Int, &integer, "number -12"},
        {eValueType::Float, &number, "number 0.25"},
        {eValueType::Float2, &vector, "userdata (1, 2)"},
        {eValueType::Float3, &vector, "userdata (1, 2, 3)"},
        {eValueType::Float4, &vector, "userdata (1, 2, 3, 4)"},
        {eValueType::String, &text, "string name"},
        {eValueType::WPtr, &none, "userdata userdata: (nil)"},
        {eValueType::U32, &u32, "nothing"},
        {eValueType::Mat4x3, &matrix, "nothing"},
        {eValueType::ColorF, &color, "nothing"},
        {eValueType::ObjectPtr, &object, "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pushed(lua, c.type, c.value), c.pushed) << ValueType(c.type).name;
    }
}

TEST(LuaValueTypes, StringsKeepTheirBytesIntoLuaAndEndAtAZeroOutOfIt)
{
    cLuaTestState lua;
    // Three bytes with a zero in the middle: push uses the length, and read stops at the zero.
    cString text(std::string("a\0b", 3).c_str(), 3);
    LuaValueType(ValueType(eValueType::String)).push(lua.L, &text);
    size_t length = 0;
    lua_tolstring(lua.L, -1, &length);
    EXPECT_EQ(length, 3u) << "the pushed string keeps the embedded zero";

    cString read("old");
    ASSERT_TRUE(LuaValueType(ValueType(eValueType::String)).read(lua.L, -1, &read));
    EXPECT_EQ(read.Length(), 1) << "the read text ends at the first zero byte";
    // The string read converts the number on the stack to text in place, as lua_tostring does.
    // Nothing is popped between reads, so each read uses the newest value on top.
    lua_pushnumber(lua.L, 2.5f);
    ASSERT_TRUE(LuaValueType(ValueType(eValueType::String)).read(lua.L, -1, &read));
    EXPECT_STREQ(read.CStr(), "2.5") << "a number reads as its text";
    // A boolean has no string form, so the read fails and the earlier "2.5" stays.
    lua_pushboolean(lua.L, 1);
    EXPECT_FALSE(LuaValueType(ValueType(eValueType::String)).read(lua.L, -1, &read)) << "a boolean has no text";
    EXPECT_STREQ(read.CStr(), "2.5");
}

TEST(LuaValueTypes, ReadConvertsAsLuaDoes)
{
    cLuaTestState lua;
    struct Case {
        const char* value;
        int32_t integer;
        float number;
        bool flag;
        const char* why;
    } cases[] = {
        {"2.7", 2, 2.7f, true, "integers truncate"},
        {"-2.7", -2, -2.7f, true, "towards zero"},
        {"'12'", 12, 12, true, "numeric strings convert"},
        {"'x'", 0, 0, true, "other strings are 0"},
        {"nil", 0, 0, false, "nil is 0 and false"},
        {"false", 0, 0, false, "false"},
        {"1e30", INT32_MAX, 1e30f, true, "beyond the int range: the nearest int"},
        {"-1e30", INT32_MIN, -1e30f, true, "below the int range"},
        {"0/0", 0, NAN, true, "NaN is the int 0"},
    };
    for (const Case& c : cases) {
        lua.Run(std::string("value = ") + c.value);
        lua_getglobal(lua.L, "value");
        // Destinations start at values no case expects, so a read that wrote nothing would show
        // up.
        int32_t integer = -1;
        float number = -1;
        bool flag = !c.flag;
        EXPECT_TRUE(LuaValueType(ValueType(eValueType::Int)).read(lua.L, -1, &integer));
        EXPECT_TRUE(LuaValueType(ValueType(eValueType::Float)).read(lua.L, -1, &number));
        EXPECT_TRUE(LuaValueType(ValueType(eValueType::Bool)).read(lua.L, -1, &flag));
        EXPECT_EQ(integer, c.integer) << c.value << ": " << c.why;
        // NaN never equals itself, so the 0/0 case matches by isnan on both sides.
        EXPECT_TRUE(number == c.number || (std::isnan(number) && std::isnan(c.number))) << c.value << ": " << number;
        EXPECT_EQ(flag, c.flag) << c.value << ": " << c.why;
        lua_pop(lua.L, 1);
    }
}

TEST(LuaValueTypes, TypesWithoutALuaFormFailToReadAndLeaveTheDestination)
{
    cLuaTestState lua;
    lua_pushnumber(lua.L, 5);
    unsigned char destination[64];
    for (eValueType type : {eValueType::U32, eValueType::Mat4x3, eValueType::ColorF, eValueType::ObjectPtr}) {
        // The marker bytes reveal any write to the start of the destination.
        std::memset(destination, 0xAB, sizeof(destination));
        EXPECT_FALSE(LuaValueType(ValueType(type)).read(lua.L, -1, destination)) << ValueType(type).name;
        EXPECT_EQ(destination[0], 0xAB) << ValueType(type).name;
    }
    // The void row succeeds without writing anything.
    EXPECT_TRUE(LuaValueType(ValueType(eValueType::Void)).read(lua.L, -1, destination));
}

TEST(LuaValueTypes, WeakPointersTravelAsLightUserdata)
{
    cLuaTestState lua;
    cWPtr pointer;
    {
        // The variant stack serves only as a weak-pointer target; leaving the block destroys it.
        cVariantStack target;
        pointer = &target;
        LuaValueType(ValueType(eValueType::WPtr)).push(lua.L, &pointer);
        EXPECT_EQ(lua_touserdata(lua.L, -1), &target) << "the target's address";
        cWPtr read;
        ASSERT_TRUE(LuaValueType(ValueType(eValueType::WPtr)).read(lua.L, -1, &read));
        EXPECT_EQ(read.Get(), &target);
        lua_settop(lua.L, 0);
    }
    // The target is gone, so Get gives null and the push gives a null light userdata.
    LuaValueType(ValueType(eValueType::WPtr)).push(lua.L, &pointer);
    EXPECT_EQ(lua_type(lua.L, -1), LUA_TLIGHTUSERDATA) << "a destroyed target pushes a null light userdata, not nil";
    cWPtr read;
    ASSERT_TRUE(LuaValueType(ValueType(eValueType::WPtr)).read(lua.L, -1, &read));
    EXPECT_EQ(read.Get(), nullptr);

    lua.Run("vector = float3(1, 2, 3)");
    lua_getglobal(lua.L, "vector");
    ASSERT_TRUE(LuaValueType(ValueType(eValueType::WPtr)).read(lua.L, -1, &read));
    EXPECT_EQ(read.Get(), nullptr) << "a full userdata is a script value, never an object";
}

TEST(LuaValueTypes, VectorsReadOnlyFromVectorsOfTheirWidth)
{
    cLuaTestState lua;
    // The vector read raises on a mismatch, so it runs inside a C function the script calls; Run
    // reports the raised argument error as text.
    lua_pushcfunction(lua.L, [](lua_State* L) {
        float3 value{};
        LuaValueType(ValueType(eValueType::Float3)).read(L, 1, &value);
        lua_pushnumber(L, value.x + value.y + value.z);
        return 1;
    });
    lua_setglobal(lua.L, "sum3");
    EXPECT_EQ(lua.Run("return sum3(float3(1, 2, 3))"), "6");
    // A float2 is a vector but not of width 3: its metatable is not the float3 one.
    EXPECT_EQ(lua.Run("return sum3(float2(1, 2))"), "error: bad argument #1 to 'sum3' (float3 expected, got userdata)");
    EXPECT_EQ(lua.Run("return sum3({1, 2, 3})"), "error: bad argument #1 to 'sum3' (float3 expected, got table)");
}

// The result stack as "type value" texts.
std::string Result(const cVariantStack& result)
{
    if (result.Count() == 0) {
        return "empty";
    }
    // Only the first value is shown. A float3 shows its z, so both the row and the third component
    // are checked.
    const cValueType& row = result.TypeAt(0);
    const void* value = result.ValueAt(0);
    std::string text = row.name;
    switch (static_cast<eValueType>(&row - kValueTypes)) {
    case eValueType::Bool:
        return text + (*static_cast<const bool*>(value) ? " true" : " false");
    case eValueType::Float:
        return text + " " + std::to_string(*static_cast<const float*>(value));
    case eValueType::String:
        return text + " " + static_cast<const cString*>(value)->CStr();
    case eValueType::Float3:
        return text + " " + std::to_string(static_cast<const float3*>(value)->z);
    case eValueType::WPtr:
        return text + (static_cast<const cWPtr*>(value)->Get() == nullptr ? " null" : " object");
    default:
        return text;
    }
}

TEST(LuaValueTypes, ACallsResultIsReadByItsLuaType)
{
    cLuaTestState lua;
    // newproxy gives a userdata with its own metatable, and setting [1] = 3 copies the width slot
    // a vector metatable carries. It is still not the registered table, so LuaVectorWidth gives 0
    // and the result is empty.
    lua.Run("fake = newproxy(true) getmetatable(fake)[1] = 3");
    struct Case {
        const char* value;
        const char* result;
        const char* why;
    } cases[] = {
        {"true", "bool true", "boolean"},
        {"2.5", "float 2.500000", "number"},
        {"'abc'", "cString abc", "string"},
        {"float3(1, 2, 3)", "float3 3.000000", "a vector takes its width's row"},
        {"{}", "empty", "a table has no row"},
        {"nil", "empty", "nil"},
        {"print", "empty", "a function"},
        {"coroutine.create(print)", "empty", "a thread"},
        {"fake", "empty", "a userdata mimicking a vector's metatable"},
    };
    cVariantStack result;
    for (const Case& c : cases) {
        // The stack holds an int before each read, so the test shows that LuaReadResult clears it
        // even when nothing is read.
        result.FromInt(1);
        lua.Run(std::string("value = ") + c.value);
        lua_getglobal(lua.L, "value");
        LuaReadResult(lua.L, result);
        EXPECT_EQ(Result(result), c.result) << c.value << ": " << c.why;
        EXPECT_EQ(lua_gettop(lua.L), 0) << c.value << ": the value is popped";
    }
    // The light userdata's address is the live result stack itself, so the weak pointer that is
    // read has a target.
    lua_pushlightuserdata(lua.L, &result);
    LuaReadResult(lua.L, result);
    EXPECT_EQ(Result(result), "cWPtr object") << "light userdata";
}

}  // namespace
