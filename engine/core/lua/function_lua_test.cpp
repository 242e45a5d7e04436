/*
 * Tests the script-call thunks of reflected functions against cLuaThunkTarget, whose methods
 * append a text of each native call to its log. Its DeclareProperties makes thirteen declarations,
 * one repeating a name, in its class table. The fixture's SetUp turns the table's functions into
 * closures reached through the metatable that Lua 5.1 shares among all light userdata, so scripts
 * call them as target:Name(...). Each case clears the log, runs a chunk, and compares both the
 * result text and the log with what the case expects. An error case expects an empty log, which
 * shows that the check fails before the native is reached.
 */
#include "engine/core/lua/function_lua.h"

#include "engine/core/lua/lua_test_state.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records every native call as text.
class cLuaThunkTarget : public cObject {
    BRISOLT_CLASS(cLuaThunkTarget, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Builds the text from Text() and Length() rather than a C string, so embedded zeros reach the
    // log, as the 'a\0b' case checks.
    void SetName(const cString& name) { Log("SetName(" + std::string(name.Text(), name.Length()) + ")"); }
    // Takes the string by value, yet its thunk equals SetName's, as the signature test checks; it
    // is declared last, under SetName's name.
    void Rename(cString name) { SetName(name); }
    // Stores the count, which GetCount returns and Mix adds.
    void SetCount(int32_t count) { Log("SetCount(" + std::to_string(m_count = count) + ")"); }
    void SetScale(float scale) { Log("SetScale(" + std::to_string(scale) + ")"); }
    void SetVisible(bool visible) { Log(visible ? "SetVisible(true)" : "SetVisible(false)"); }
    void SetTarget(cObject* target) { Log("SetTarget(" + Name(target) + ")"); }
    void SetPosition(const float3& p) { Log("SetPosition(" + Text(p.x) + ", " + Text(p.y) + ", " + Text(p.z) + ")"); }
    void SetColor(float4 c) { Log("SetColor(" + Text(c.x) + ", " + Text(c.y) + ", " + Text(c.z) + ", " + Text(c.w) + ")"); }
    void Attach(const cString& name, cObject* target, int32_t slot, bool on)
    {
        // Goes through CStr, so a name holding a zero would be logged only up to that zero.
        Log("Attach(" + std::string(name.CStr()) + ", " + Name(target) + ", " + std::to_string(slot) + ", " + (on ? "true" : "false") + ")");
    }
    int32_t GetCount() const { return m_count; }
    cLuaThunkTarget* GetSelf() { return this; }
    // Always null, so a null object result can be checked as exactly one nil.
    cObject* FindChild(int32_t) { return nullptr; }
    bool HasName(const cString& name) const { return name.EqualsCStr("car"); }
    // Adds m_count, so the result shows which object the call ran on.
    float Mix(float a, float b) { return a + (b - a) * 0.25f + static_cast<float>(m_count); }

    std::string log;

private:
    // Truncates toward zero, so 2.9 logs as 2 and vector components appear as whole numbers.
    static std::string Text(float value) { return std::to_string(static_cast<int>(value)); }
    std::string Name(cObject* object) const
    {
        // Identifies objects only by identity, so the log holds no pointer values.
        return object == nullptr ? "null" : object == this ? "self" : "other";
    }
    // Separates calls by one space: SetCount(7) then SetName('x') in one chunk logs "SetCount(7)
    // SetName(x)".
    void Log(const std::string& call) { log += (log.empty() ? "" : " ") + call; }

    int32_t m_count = 0;
};

BRISOLT_REGISTER_CLASS(cLuaThunkTarget);

// The declarations are read back in this order, so DeclaredFunctions()[0] is SetName.
void cLuaThunkTarget::DeclareProperties(cClassRecord& record)
{
    cClassPropertyTable& table = record.Properties();
    cFunctionLua::Declare<&cLuaThunkTarget::SetName>(table, "SetName");
    cFunctionLua::Declare<&cLuaThunkTarget::SetCount>(table, "SetCount");
    cFunctionLua::Declare<&cLuaThunkTarget::SetScale>(table, "SetScale");
    cFunctionLua::Declare<&cLuaThunkTarget::SetVisible>(table, "SetVisible");
    cFunctionLua::Declare<&cLuaThunkTarget::SetTarget>(table, "SetTarget");
    cFunctionLua::Declare<&cLuaThunkTarget::SetPosition>(table, "SetPosition");
    cFunctionLua::Declare<&cLuaThunkTarget::SetColor>(table, "SetColor");
    cFunctionLua::Declare<&cLuaThunkTarget::Attach>(table, "Attach");
    cFunctionLua::Declare<&cLuaThunkTarget::GetCount>(table, "GetCount");
    cFunctionLua::Declare<&cLuaThunkTarget::GetSelf>(table, "GetSelf");
    cFunctionLua::Declare<&cLuaThunkTarget::FindChild>(table, "FindChild");
    cFunctionLua::Declare<&cLuaThunkTarget::HasName>(table, "HasName");
    // A second SetName; the count test expects twelve records, with the first SetName's thunk, so
    // this one is not entered.
    cFunctionLua::Declare<&cLuaThunkTarget::Rename>(table, "SetName");
}

// A state where every light userdata indexes the target class's functions, as method closures
// {native, null, bound object}; "target" and "other" (an object of another class) are globals.
class LuaThunks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hierarchy must be finalized before the class record and its property table are read
        // below.
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        lua_State* L = lua.L;
        // This table collects one closure per function name.
        lua_newtable(L);
        for (const cFunction* function : cLuaThunkTarget::Class()->Properties().AllFunctions()) {
            // The cast holds because every function of this class was declared through
            // cFunctionLua::Declare.
            const auto* luaFunction = static_cast<const cFunctionLua*>(function);
            // Three upvalues: the native, null, and the bound object, which is null for declared
            // methods.
            PushClosure(luaFunction->GetNative(), luaFunction->Thunk(), luaFunction->BoundObject(), 3);
            lua_setfield(L, -2, luaFunction->Name().CStr());
        }
        // The closure table is moved under a new metatable and stored as its __index, so field
        // lookups on a light userdata fall through to the closures.
        lua_newtable(L);
        lua_insert(L, -2);
        lua_setfield(L, -2, "__index");
        // Any light userdata can carry the metatable: Lua 5.1 gives all light userdata one
        // metatable, so target and other alike get these methods.
        lua_pushlightuserdata(L, nullptr);
        lua_insert(L, -2);
        lua_setmetatable(L, -2);
        // Pops the null userdata, leaving the stack as it was before SetUp.
        lua_pop(L, 1);
        // The globals hold bare pointers: target is of the tested class, other is of another
        // class.
        SetGlobal("target", &target);
        SetGlobal("other", &other);
    }

    // Pushes all three upvalues, then drops the surplus so only the first `upvalues` stay.
    void PushClosure(cFunction::Native native, lua_CFunction thunk, cObject* bound, int upvalues)
    {
        lua_pushlightuserdata(lua.L, reinterpret_cast<void*>(native));
        lua_pushlightuserdata(lua.L, nullptr);
        lua_pushlightuserdata(lua.L, bound);
        // With 3 nothing is popped; with 1 the null and the bound object are dropped, leaving a
        // closure with no object.
        lua_pop(lua.L, 3 - upvalues);
        lua_pushcclosure(lua.L, thunk, upvalues);
    }

    void SetGlobal(const char* name, void* pointer)
    {
        lua_pushlightuserdata(lua.L, pointer);
        lua_setglobal(lua.L, name);
    }

    struct Case {
        const char* chunk;
        const char* result;
        // A std::string, so an expected log may hold an embedded zero.
        std::string calls;
        const char* why;
    };

    void Expect(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            // Clearing the log first means each case sees only its own calls.
            target.log.clear();
            EXPECT_EQ(lua.Run(c.chunk), c.result) << c.chunk << ": " << c.why;
            EXPECT_EQ(target.log, c.calls) << c.chunk << ": " << c.why;
        }
    }

    cLuaTestState lua;
    cLuaThunkTarget target;
    cVariantStack other;
};

// The count shows that the repeated name added no record; the first record keeps SetName's hash,
// thunk and native, with no bound object.
TEST_F(LuaThunks, DeclarationsEnterOneRecordPerNameWithTheMethodThunk)
{
    const cFunctionList& functions = cLuaThunkTarget::Class()->Properties().DeclaredFunctions();
    ASSERT_EQ(functions.Count(), 12) << "the second SetName is not entered";
    const auto* setName = static_cast<const cFunctionLua*>(functions[0]);
    EXPECT_STREQ(setName->Name().CStr(), "SetName");
    EXPECT_EQ(setName->NameHash(), cString::HashChars("SetName", 7));
    EXPECT_EQ(setName->Thunk(), kLuaMethodThunk<&cLuaThunkTarget::SetName>);
    EXPECT_EQ(setName->GetNative(), LuaNative<&cLuaThunkTarget::SetName>());
    EXPECT_EQ(setName->BoundObject(), nullptr);
}

// Integers truncate, booleans follow Lua truth, objects are light userdata or nil, and vectors
// arrive as the userdata that float3/float4 make. '12' passes because only a result of 0 from a
// non-number fails.
TEST_F(LuaThunks, ArgumentsConvertByTheirType)
{
    Expect({
        {"target:SetName('car')", "", "SetName(car)", "a string"},
        {"target:SetName('a\\0b')", "", std::string("SetName(a\0b)", 12), "embedded zeros are kept"},
        {"target:SetCount(2.7)", "", "SetCount(2)", "integers truncate"},
        {"target:SetCount('12')", "", "SetCount(12)", "a numeric string converts"},
        {"target:SetCount(0.5)", "", "SetCount(0)", "a number converting to 0 is a number"},
        {"target:SetCount(1e30)", "", "SetCount(2147483647)", "a huge number gives the nearest int"},
        {"target:SetScale('0.5')", "", "SetScale(0.500000)", "floats take numeric strings too"},
        {"target:SetVisible(0)", "", "SetVisible(true)", "0 is true in Lua"},
        {"target:SetVisible(false)", "", "SetVisible(false)", "false"},
        {"target:SetTarget(nil)", "", "SetTarget(null)", "nil is the null object"},
        {"target:SetTarget(target)", "", "SetTarget(self)", "a light userdata"},
        {"target:SetPosition(float3(1, 2, 3))", "", "SetPosition(1, 2, 3)", "a float3"},
        {"target:SetColor(float4(1, 2, 3, 4))", "", "SetColor(1, 2, 3, 4)", "a float4 by value"},
        {"target:Attach('hook', nil, 3, 1)", "", "Attach(hook, null, 3, true)", "mixed arguments"},
        {"target:SetCount(3, 'extra')", "", "SetCount(3)", "extra arguments are ignored"},
    });
}

// With colon syntax Lua does not count the object, so target:SetName(5) reports #1 while
// target.SetName(target, 5) reports #2. The empty logs show all arguments are checked before the
// native runs.
TEST_F(LuaThunks, ABadArgumentRaisesTheArgumentErrorAndCallsNothing)
{
    Expect({
        {"target.SetName(target, 5)", "error: bad argument #2 to 'SetName' (string expected, got number)", "",
         "numbers are not converted to strings"},
        {"target:SetName(5)", "error: bad argument #1 to 'SetName' (string expected, got number)", "",
         "Lua numbers the arguments of a method call from after the object"},
        {"target:SetCount('0')", "error: bad argument #1 to 'SetCount' (number expected, got string)", "",
         "a string holding 0"},
        {"target:SetCount()", "error: bad argument #1 to 'SetCount' (number expected, got no value)", "",
         "a missing number"},
        {"target:SetScale({})", "error: bad argument #1 to 'SetScale' (number expected, got table)", "", "a table"},
        {"target:SetVisible(nil)", "error: bad argument #1 to 'SetVisible' (boolean expected, got nil)", "", "nil"},
        {"target:SetTarget()", "error: bad argument #1 to 'SetTarget' (cObject expected, got no value)", "",
         "a missing object"},
        {"target:SetTarget(float3())", "error: bad argument #1 to 'SetTarget' (cObject expected, got userdata)", "",
         "a full userdata is no object"},
        {"target:SetPosition(float4())", "error: bad argument #1 to 'SetPosition' (float3 expected, got userdata)",
         "", "a vector of another width"},
        {"target:Attach('hook', nil, 3)", "error: bad argument #4 to 'Attach' (boolean expected, got no value)", "",
         "the last argument missing"},
    });
}

// The self argument is checked first and must be an object of this class. Nil, a full userdata and
// other all fail with no call, and a call through other's own userdata reports bad self.
TEST_F(LuaThunks, AMethodRunsOnlyOnAnObjectOfItsClass)
{
    Expect({
        {"target.SetName(nil, 'x')", "error: bad argument #1 to 'SetName' (cObject expected, got nil)", "", "nil"},
        {"target.SetName(float3(), 'x')", "error: bad argument #1 to 'SetName' (cObject expected, got userdata)", "",
         "a full userdata"},
        {"target.SetName(nil)", "error: bad argument #1 to 'SetName' (cObject expected, got nil)", "",
         "the object is checked before the arguments"},
        {"target.SetName(other, 'x')", "error: bad argument #1 to 'SetName' (cObject expected, got userdata)", "",
         "an object of another class"},
        {"other:SetName('x')", "error: calling 'SetName' on bad self (cObject expected, got userdata)", "",
         "the method called on another object"},
    });
}

// An int returns as a number, an object as the same light userdata so == holds, a null object as
// exactly one nil, and void as zero results.
TEST_F(LuaThunks, ResultsArePushedByTheirType)
{
    Expect({
        {"target:SetCount(7) return target:GetCount()", "7", "SetCount(7)", "an int"},
        {"return target:GetSelf() == target", "true", "", "an object pointer as light userdata"},
        {"return select('#', target:FindChild(1)), target:FindChild(1)", "1 nil", "",
         "a null object is one nil"},
        {"return target:HasName('car'), target:HasName('bus')", "true false", "", "a bool"},
        {"return select('#', target:SetName('x'))", "0", "SetName(x)", "void pushes nothing"},
    });
}

TEST_F(LuaThunks, BoundThunksTakeTheirObjectFromTheThirdUpvalue)
{
    // Four closures share the native and the bound thunk and differ only in upvalues: target
    // bound, null bound, a single upvalue, and an object of another class. The last three must
    // raise the same no-object error.
    lua_CFunction mix = kLuaBoundThunk<&cLuaThunkTarget::Mix>;
    cFunction::Native native = LuaNative<&cLuaThunkTarget::Mix>();
    PushClosure(native, mix, &target, 3);
    lua_setglobal(lua.L, "Mix");
    PushClosure(native, mix, nullptr, 3);
    lua_setglobal(lua.L, "MixUnbound");
    PushClosure(native, mix, &target, 1);
    lua_setglobal(lua.L, "MixWithoutObject");
    PushClosure(native, mix, &other, 3);
    lua_setglobal(lua.L, "MixOnOther");
    // Worked: with count 10, Mix(0, 4) = 0 + (4 - 0) * 0.25 + 10 = 11, and the 0 comes first
    // because a bound call has no self argument.
    Expect({
        {"target:SetCount(10) return Mix(0, 4)", "11", "SetCount(10)", "arguments start at 1"},
        {"return Mix(1)", "error: bad argument #2 to 'Mix' (number expected, got no value)", "", "a missing argument"},
        {"return MixUnbound(0, 4)", "error: no object of the function's class is bound to it", "", "a null object"},
        {"return MixWithoutObject(0, 4)", "error: no object of the function's class is bound to it", "",
         "fewer than three upvalues"},
        {"return MixOnOther(0, 4)", "error: no object of the function's class is bound to it", "",
         "an object of another class"},
    });
}

// Thunks are shared by signature, not by method, so SetName and Rename give one thunk, while the
// bound family has its own.
TEST(LuaThunkSignatures, OneThunkPerSignatureAnswersAStableIndexWithoutAState)
{
    lua_CFunction setName = kLuaMethodThunk<&cLuaThunkTarget::SetName>;
    EXPECT_EQ(setName, kLuaMethodThunk<&cLuaThunkTarget::Rename>) << "a string by value or by reference";
    EXPECT_NE(setName, kLuaBoundThunk<&cLuaThunkTarget::SetName>) << "each family has its own thunk";
    // Called with a null state, a thunk returns its signature's index without using Lua; the index
    // is non-negative, the same on a second call, and differs for SetCount's signature.
    int first = setName(nullptr);
    EXPECT_GE(first, 0);
    EXPECT_EQ(setName(nullptr), first) << "found again, not appended";
    EXPECT_NE(kLuaMethodThunk<&cLuaThunkTarget::SetCount>(nullptr), first) << "another signature";
}

}  // namespace
