/*
 * Tests the script binder against a Lua state made by a ScriptSystem for each test. Run executes
 * chunks and clears the stack, Text reads a global as text, and small Binding classes count calls.
 * The tests cover how each declared argument type converts or refuses Lua values, exact argument
 * counts, result pushing, the registry of handed-out pointers, the kind-1 metatable, stack balance
 * across registrations, the collector, and a method reentered from its own callee.
 */
#include "game/ui/script_object.h"

#include "engine/platform/string_hash.h"
#include "game/ui/script_handles.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Objects handed to scripts as pointers; each tells the registry when it dies.
struct Widget {
    // destroyed lets a test see whether the collector ran the destructor.
    explicit Widget(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~Widget()
    {
        // Forgetting itself makes any copy of its address held by a script stale.
        ForgetScriptPointer(this);
        if (destroyed != nullptr)
            *destroyed = true;
    }
    bool* destroyed;
};
struct Gadget {
    // A second pointer class, so a Widget-declared argument can be shown to refuse it.
    ~Gadget() { ForgetScriptPointer(this); }
};

// A bound class whose methods count their calls and give preset results.
class Binding : public ScriptObject {
public:
    explicit Binding(int32_t kind) : ScriptObject(kind) {}
    // Ignores its lists; only the number of calls is observed.
    void Count(ScriptValueList&, ScriptValueList&) { ++calls; }
    int calls = 0;
};

class ScriptBinder : public ::testing::Test {
protected:
    void SetUp() override
    {
        system = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(system, nullptr);
        L = system->CreateState(1);
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override { delete system; }

    // Runs the chunk; false (with the message shown) on an error.
    bool Run(const std::string& code)
    {
        if (luaL_dostring(L, code.c_str()) != 0) {
            // After a failed chunk, the error message is on top of the stack.
            ADD_FAILURE() << lua_tostring(L, -1) << " in: " << code;
            lua_settop(L, 0);
            return false;
        }
        // Clearing after success as well keeps each test's stack checks starting from empty.
        lua_settop(L, 0);
        return true;
    }
    std::string Text(const char* global)
    {
        lua_getglobal(L, global);
        // Numbers count as strings here, so select results read as digits; anything else reads as
        // its type name in angle brackets.
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<" + std::string(luaL_typename(L, -1)) + ">";
        lua_pop(L, 1);
        return text;
    }

    // A class "Obj" (of the kind) with the method "take" of the one declared argument.
    void BindTake(Binding& binding, const ScriptValueList& arguments)
    {
        // Registering under the same name again replaces the global Obj, so each case calls its
        // own binding.
        ASSERT_TRUE(ScriptObject::Register(L, binding, "Obj"));
        ASSERT_TRUE(binding.AddMethod("take", &Binding::Count, arguments, {}));
        binding.EndRegistration();
    }

    ScriptSystem* system = nullptr;
    lua_State* L = nullptr;
};

// Each declared type against each kind of Lua value: taken or refused, and the value stored.
TEST_F(ScriptBinder, ArgumentsAreTakenOnlyByTheTypesThatAcceptThem)
{
    Widget widget;
    Gadget gadget;
    HandOutScriptPointer(&widget, ScriptPointerClassOf<Widget>());
    HandOutScriptPointer(&gadget, ScriptPointerClassOf<Gadget>());
    lua_pushlightuserdata(L, &widget);
    lua_setglobal(L, "widget");
    lua_pushlightuserdata(L, &gadget);
    lua_setglobal(L, "gadget");
    // block is a four-byte full userdata holding blockBytes; smallBlock has only two bytes, too
    // few for a four-byte argument.
    const int32_t blockBytes = 0x01020304;
    std::memcpy(lua_newuserdata(L, 4), &blockBytes, 4);
    lua_setglobal(L, "block");
    lua_newuserdata(L, 2);
    lua_setglobal(L, "smallBlock");

    using Declare = std::function<void(ScriptValueList&)>;
    const Declare boolean = [](ScriptValueList& l) { l.AddBool(); };
    const Declare uinteger = [](ScriptValueList& l) { l.AddUInt(99); };
    const Declare integer = [](ScriptValueList& l) { l.AddInt(99); };
    const Declare number = [](ScriptValueList& l) { l.AddFloat(); };
    const Declare text = [](ScriptValueList& l) { l.AddString("old"); };
    // A pointer argument declared for Widget, starting null.
    const Declare pointer = [](ScriptValueList& l) { l.AddPointer<Widget>(nullptr); };
    const Declare bytes = [](ScriptValueList& l) { l.AddBytes(4); };
    // Each case gives the declared type, the Lua argument, whether the callee runs, and a check of
    // the stored value when it does.
    struct Case {
        const char* name;
        Declare declare;
        const char* lua;
        bool taken;
        std::function<bool(const ScriptValueList&)> stored;
    };
    // Numbers going into integers truncate toward zero (3.9 to 3, -3.9 to -3). Out-of-range values
    // clamp: 1e10 becomes INT32_MAX, and -1 becomes 0 when unsigned. NaN becomes 0. Numeric
    // strings are taken as numbers, and numbers are taken as strings.
    const Case cases[] = {
        {"bool true", boolean, "true", true, [](auto& l) { return l.BoolAt(0); }},
        {"bool nil", boolean, "nil", false, nullptr},
        {"bool number", boolean, "1", false, nullptr},
        {"int 3.9", integer, "3.9", true, [](auto& l) { return l.IntAt(0) == 3; }},
        {"int -3.9", integer, "-3.9", true, [](auto& l) { return l.IntAt(0) == -3; }},
        {"int \"12\"", integer, "'12'", true, [](auto& l) { return l.IntAt(0) == 12; }},
        {"int 1e10", integer, "1e10", true, [](auto& l) { return l.IntAt(0) == INT32_MAX; }},
        {"int -1e10", integer, "-1e10", true, [](auto& l) { return l.IntAt(0) == INT32_MIN; }},
        {"int NaN", integer, "0/0", true, [](auto& l) { return l.IntAt(0) == 0; }},
        {"int text", integer, "'abc'", false, nullptr},
        {"int bool", integer, "true", false, nullptr},
        {"uint 4.5", uinteger, "4.5", true, [](auto& l) { return l.UIntAt(0) == 4; }},
        {"uint -1", uinteger, "-1", true, [](auto& l) { return l.UIntAt(0) == 0; }},
        {"uint 1e10", uinteger, "1e10", true, [](auto& l) { return l.UIntAt(0) == UINT32_MAX; }},
        {"uint NaN", uinteger, "0/0", true, [](auto& l) { return l.UIntAt(0) == 0; }},
        {"float", number, "2.5", true, [](auto& l) { return l.FloatAt(0) == 2.5f; }},
        {"float \"0.25\"", number, "'0.25'", true, [](auto& l) { return l.FloatAt(0) == 0.25f; }},
        {"string 5", text, "5", true, [](auto& l) { return l.StringAt(0) == "5"; }},
        {"string 123456", text, "123456", true, [](auto& l) { return l.StringAt(0) == "1.2346e+05"; }},
        {"string text", text, "'abc'", true, [](auto& l) { return l.StringAt(0) == "abc"; }},
        {"string table", text, "{}", false, nullptr},
        {"pointer live", pointer, "widget", true, [&](auto& l) { return l.PointerAt(0) == &widget; }},
        {"pointer of another class", pointer, "gadget", false, nullptr},
        {"pointer full userdata", pointer, "block", false, nullptr},
        {"pointer nil", pointer, "nil", false, nullptr},
        {"bytes", bytes, "block", true,
         [](auto& l) { return std::memcmp(l.PointerAt(0), "\x04\x03\x02\x01", 4) == 0; }},
        {"bytes too few", bytes, "smallBlock", false, nullptr},
        {"bytes light userdata", bytes, "widget", false, nullptr},
        {"function", boolean, "print", false, nullptr},
    };
    // A fresh binding and argument list per case keeps one case's stored value from reaching the
    // next.
    for (const Case& c : cases) {
        Binding binding(ScriptObject::kTableClass);
        ScriptValueList arguments;
        c.declare(arguments);
        BindTake(binding, arguments);
        // select('#', ...) counts what the call returned. take declares no results, so every case
        // expects 0 whether or not it ran.
        ASSERT_TRUE(Run(std::string("results = select('#', Obj.take(") + c.lua + "))")) << c.name;
        EXPECT_EQ(binding.calls, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(Text("results"), "0") << c.name;
        if (c.taken) {
            // stored is consulted only for taken cases; refused cases leave it null.
            EXPECT_TRUE(c.stored(arguments)) << c.name;
        }
    }
}

TEST_F(ScriptBinder, AWrongNumberOfArgumentsRunsNothing)
{
    Binding binding(ScriptObject::kTableClass);
    ScriptValueList two;
    two.AddInt(0);
    two.AddInt(0);
    ASSERT_TRUE(ScriptObject::Register(L, binding, "Obj"));
    binding.AddMethod("none", &Binding::Count, {}, {});
    binding.AddMethod("two", &Binding::Count, two, {});
    binding.EndRegistration();
    // none gets one argument too many, and two gets one too few and then one too many; all three
    // return nothing and run nothing.
    ASSERT_TRUE(Run("a = select('#', Obj.none(1)) b = select('#', Obj.two(1)) c = select('#', Obj.two(1, 2, 3))"));
    EXPECT_EQ(binding.calls, 0);
    EXPECT_EQ(Text("a") + Text("b") + Text("c"), "000");
    // With exact counts both methods run.
    ASSERT_TRUE(Run("Obj.none() Obj.two(1, 2)"));
    EXPECT_EQ(binding.calls, 2);
}

TEST_F(ScriptBinder, ResultsOfEveryTypeArePushedInOrder)
{
    Widget widget;
    const uint32_t blockBytes = 0xCAFE;
    Binding binding(ScriptObject::kTableClass);
    ScriptValueList results;
    results.AddBool();
    // A large unsigned value, which the case expects Lua to print as 4e+09.
    results.AddUInt(4000000000u);
    results.AddInt(-3);
    results.AddFloat();
    results.AddString("text");
    results.AddPointer(&widget);
    results.AddBytes(4);
    // Values are set directly in the result list, which CallMethod pushes as they stand.
    results.At(0)->value.boolean = true;
    results.At(3)->value.number = 1.5f;
    results.At(6)->value.pointer = const_cast<uint32_t*>(&blockBytes);
    ASSERT_TRUE(ScriptObject::Register(L, binding, "Obj"));
    binding.AddMethod("all", &Binding::Count, {}, results);
    binding.EndRegistration();
    ASSERT_TRUE(Run("local a, b, c, d, e, f, g = Obj.all()\n"
                    "types = table.concat({type(a), type(b), type(c), type(d), type(e), type(f), type(g)}, ' ')\n"
                    "values = tostring(a) .. ' ' .. b .. ' ' .. c .. ' ' .. d .. ' ' .. e\n"
                    "pointer = f"));
    // The pointer arrives as light userdata and the bytes as full userdata; both report the type
    // userdata.
    EXPECT_EQ(Text("types"), "boolean number number number string userdata userdata");
    EXPECT_EQ(Text("values"), "true 4e+09 -3 1.5 text");
    lua_getglobal(L, "pointer");
    EXPECT_EQ(lua_touserdata(L, -1), &widget);
    lua_pop(L, 1);
    EXPECT_TRUE(IsLiveScriptPointer(&widget, ScriptPointerClassOf<Widget>())) << "a pointer pushed is handed out";

    // The full userdata holds a copy: the bytes of the block, not its address.
    ScriptValueList block;
    block.AddBytes(4);
    Binding reader(ScriptObject::kTableClass);
    ASSERT_TRUE(ScriptObject::Register(L, reader, "Reader"));
    reader.AddMethod("read", &Binding::Count, block, {});
    reader.EndRegistration();
    // g is a fresh copy of the block from another call of all, read back through a bytes argument.
    ASSERT_TRUE(Run("local a, b, c, d, e, f, g = Obj.all() Reader.read(g)"));
    ASSERT_EQ(reader.calls, 1);
    // The read value points into the userdata, not at blockBytes, yet holds the same four bytes.
    EXPECT_NE(block.PointerAt(0), &blockBytes);
    EXPECT_EQ(std::memcmp(block.PointerAt(0), &blockBytes, 4), 0);
}

TEST_F(ScriptBinder, StaleAndForeignHandlesAreRefused)
{
    auto* widget = new Widget;
    Binding binding(ScriptObject::kTableClass);
    ScriptValueList results;
    // get hands the widget out as a result, which files it in the registry.
    results.AddPointer(widget);
    ScriptValueList argument;
    argument.AddPointer<Widget>(nullptr);
    ASSERT_TRUE(ScriptObject::Register(L, binding, "Obj"));
    binding.AddMethod("get", &Binding::Count, {}, results);
    binding.AddMethod("take", &Binding::Count, argument, {});
    binding.EndRegistration();
    // w is taken while the widget lives, so both methods count a call.
    ASSERT_TRUE(Run("w = Obj.get() Obj.take(w)"));
    EXPECT_EQ(binding.calls, 2);
    // The destructor forgets the address, so the same light userdata w is then refused.
    delete widget;
    ASSERT_TRUE(Run("Obj.take(w)"));
    EXPECT_EQ(binding.calls, 2) << "a destroyed object is no longer taken";
    int local = 0;
    // An address never filed is refused even though it points at a real variable.
    lua_pushlightuserdata(L, &local);
    lua_setglobal(L, "forged");
    ASSERT_TRUE(Run("Obj.take(forged)"));
    EXPECT_EQ(binding.calls, 2) << "an address never handed out is not taken";
}

TEST_F(ScriptBinder, CreateOfAUserdataClassGivesItsResultTheClassMetatable)
{
    Widget widget;
    ScriptValueList made;
    made.AddPointer(&widget);
    Binding tableClass(ScriptObject::kTableClass);
    ASSERT_TRUE(ScriptObject::Register(L, tableClass, "Plain"));
    // A kind-0 class, so its create results get no metatable.
    tableClass.AddMethod("create", &Binding::Count, {}, made);
    tableClass.EndRegistration();
    Binding userdataClass(ScriptObject::kUserdataClass);
    ASSERT_TRUE(ScriptObject::Register(L, userdataClass, "Widgets"));
    // Only the exact lowercase name gets the metatable, so Create gives a plain value.
    userdataClass.AddMethod("Create", &Binding::Count, {}, made);
    userdataClass.AddMethod("create", &Binding::Count, {}, made);
    userdataClass.AddMethod("poke", &Binding::Count, {}, {});
    userdataClass.EndRegistration();
    EXPECT_EQ(lua_gettop(L), 0) << "registrations leave the stack as they found it";
    // getmetatable returns the function table because of __metatable, so it equals the global
    // Widgets; w.poke is found through __index.
    ASSERT_TRUE(Run("a = tostring(getmetatable(Plain.create()) == nil)\n"
                    "b = tostring(getmetatable(Widgets.Create()) == nil)\n"
                    "local w = Widgets.create()\n"
                    "c = tostring(getmetatable(w) == Widgets)\n"
                    "w.poke()"));
    EXPECT_EQ(Text("a") + Text("b") + Text("c"), "truetruetrue");
    // The three calls are Create, create and poke.
    EXPECT_EQ(userdataClass.calls, 3) << "the method is found through the metatable";
}

TEST_F(ScriptBinder, RegistrationsNeverGrowTheStack)
{
    std::vector<std::unique_ptr<Binding>> bindings;
    // A value of the caller's at the bottom of the stack, which every registration must leave in
    // place.
    lua_pushinteger(L, 42);
    for (int i = 0; i < 60; ++i) {
        // Kinds alternate between 0 and 1, so half the classes also push a metatable.
        bindings.push_back(std::make_unique<Binding>(i % 2));
        Binding& binding = *bindings.back();
        const std::string name = "Class" + std::to_string(i);
        ASSERT_TRUE(ScriptObject::Register(L, binding, name.c_str()));
        ASSERT_TRUE(ScriptObject::Register(L, binding, name.c_str())) << "a second registration does nothing";
        // The stack holds 42, the function table, and the metatable for odd i: 2 or 3 values.
        EXPECT_EQ(lua_gettop(L), 1 + 1 + i % 2);
        binding.AddMethod("f", &Binding::Count, {}, {});
        lua_pushinteger(L, 7);      // the caller's own value above the tables stays
        binding.EndRegistration();
        // Only the tables are removed, so 42 and 7 remain.
        EXPECT_EQ(lua_gettop(L), 2);
        lua_pop(L, 1);
        EXPECT_FALSE(binding.AddMethod("g", &Binding::Count, {}, {})) << "no registration is open";
    }
    EXPECT_EQ(lua_tointeger(L, 1), 42);
    // Class0 is kind 0 and Class59 is kind 1; both still answer after all the registrations.
    ASSERT_TRUE(Run("Class0.f() Class59.f()"));
    EXPECT_EQ(bindings[0]->calls + bindings[59]->calls, 2);
}

TEST_F(ScriptBinder, TheCollectorDestroysOnlyLiveObjects)
{
    bool destroyed = false;
    auto* widget = new Widget(&destroyed);
    HandOutScriptPointer(widget, ScriptPointerClassOf<Widget>());
    Widget* held = widget;
    Widget* none = nullptr;
    int unknown = 0;
    int* forged = &unknown;
    ScriptValueList results;
    // A bytes result copies a pointer-sized block, so each created userdata holds an address read
    // from one of the three locals.
    results.AddBytes(sizeof(void*));
    Binding binding(ScriptObject::kUserdataClass);
    ASSERT_TRUE(ScriptObject::Register(L, binding, "Holder"));
    binding.AddMethod("create", &Binding::Count, {}, results);
    binding.EndRegistration();
    // In turn: a null address, an address never filed, and the filed widget.
    for (void* block : {static_cast<void*>(&none), static_cast<void*>(&forged), static_cast<void*>(&held)}) {
        results.At(0)->value.pointer = block;
        ASSERT_TRUE(Run("Holder.create()"));
        // The created value is not kept, so a full collection runs __gc on it.
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    // Only the third block's address was live, so only the widget is destroyed, and it leaves the
    // registry.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsLiveScriptPointer(held, ScriptPointerClassOf<Widget>()));
}

TEST_F(ScriptBinder, AMethodCalledAgainFromItsOwnCalleeGivesTheInnerCallNoResults)
{
    Binding binding(ScriptObject::kTableClass);
    ScriptValueList arguments;
    arguments.AddInt(0);
    ScriptValueList results;
    results.AddInt(0);
    ASSERT_TRUE(ScriptObject::Register(L, binding, "Obj"));
    int depth = 0;
    binding.AddMethod(
        "press",
        [&](ScriptValueList& a, ScriptValueList& r) {
            ++depth;
            const int32_t value = a.IntAt(0);
            // While the outer call is busy, the inner press returns nothing and does not run the
            // callee; if the chunk errors, its message is popped.
            if (luaL_dostring(L, "inner = select('#', Obj.press(5))") != 0)
                lua_pop(L, 1);
            // The result comes from this call's own argument, so 2 gives 20.
            r.At(0)->value.integer = value * 10;
        },
        arguments, results);
    binding.EndRegistration();
    ASSERT_TRUE(Run("outer = Obj.press(2)"));
    EXPECT_EQ(depth, 1) << "the inner call did not run the callee";
    EXPECT_EQ(Text("inner"), "0");
    EXPECT_EQ(Text("outer"), "20") << "the outer call keeps its own argument and result";
    // busy is cleared after the callee returns, so a later call runs normally: 3 gives 30.
    ASSERT_TRUE(Run("again = Obj.press(3)"));
    EXPECT_EQ(Text("again"), "30") << "the method is free again after the call";
}

}  // namespace
