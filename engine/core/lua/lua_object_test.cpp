/*
 * Tests the script face of engine objects through a cLuaState: reading reflected properties by
 * name under the state's access mask, calling reflected methods, registered functions, printing,
 * group indexing, and how destroyed objects show up. The fixture makes two cars and enters them as
 * globals through LuaPushObject. It then evaluates each expression inside pcall, so a Lua error
 * comes back as text. Most tests run a table of {expression, expected, why} cases. Expected is
 * either the tostring of the result or "error: " followed by the message without its chunk
 * position.
 */
#include "engine/core/lua/lua_object.h"

#include "engine/core/lua/function_lua.h"
#include "engine/core/lua/lua_group.h"
#include "engine/core/lua/lua_object_table.h"
#include "engine/core/lua/lua_script_test_support.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_string.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A named class whose properties cover each read kind (string, int, float3, float3 array, weak
// object pointer) with varied access bits, plus reflected setters and a getter for scripts to
// call.
class cLuaTestCar : public cNamedObject {
    BRISOLT_CLASS(cLuaTestCar, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    void SetLabel(const cString& label) { m_label = label; }
    void SetCount(int32_t count) { m_count = count; }
    void SetPosition(const float3& position) { m_position = position; }
    void SetTarget(cObject* target) { m_target = target; }
    cObject* GetTarget() const { return m_target.Get(); }

    cString m_label{"red car"};
    int32_t m_count = 7;
    float3 m_position{1, 2, 3};
    cArray<float3> m_points;
    cWPtr m_target;
    int32_t m_secret = 1;
    int32_t m_world = 2;
};

BRISOLT_REGISTER_CLASS(cLuaTestCar);

constexpr int32_t kWorldAccess = 1;
constexpr int32_t kMaterialAccess = 4;

// Access values: Label and Count get 5, which carries both granting bits. Position, Points, Target
// and World get 1. Secret gets 2, which shares no bit with 5, so no mask can read it.
void cLuaTestCar::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    auto access = [&declare](int32_t bits) { declare.Attribute<cAttributeInt>(kPropAttrScriptAccess, bits); };
    declare.Add<cPropertyString>("Label", &cLuaTestCar::m_label);
    access(kWorldAccess | kMaterialAccess);
    declare.Add<cPropertyInt>("Count", &cLuaTestCar::m_count);
    access(kWorldAccess | kMaterialAccess);
    declare.Add<cPropertyFloat3>("Position", &cLuaTestCar::m_position);
    access(kWorldAccess);
    declare.Add<cPropertyFloat3Array>("Points", &cLuaTestCar::m_points);
    access(kWorldAccess);
    declare.Add<cPropertyWPtr>("Target", &cLuaTestCar::m_target);
    access(kWorldAccess);
    declare.Add<cPropertyInt>("Secret", &cLuaTestCar::m_secret);
    access(2);
    declare.Add<cPropertyInt>("World", &cLuaTestCar::m_world);
    access(kWorldAccess);
    cClassPropertyTable& table = record.Properties();
    // Each declared method becomes a closure in the class's method table under its name, so
    // scripts call it as car:SetCount(n).
    cFunctionLua::Declare<&cLuaTestCar::SetLabel>(table, "SetLabel");
    cFunctionLua::Declare<&cLuaTestCar::SetCount>(table, "SetCount");
    cFunctionLua::Declare<&cLuaTestCar::SetPosition>(table, "SetPosition");
    cFunctionLua::Declare<&cLuaTestCar::SetTarget>(table, "SetTarget");
    cFunctionLua::Declare<&cLuaTestCar::GetTarget>(table, "GetTarget");
}

// A class with a method of the car's name that does something else, and none of its others.
class cLuaTestTruck : public cObject {
    BRISOLT_CLASS(cLuaTestTruck, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cFunctionLua::Declare<&cLuaTestTruck::SetCount>(record.Properties(), "SetCount");
    }
    // Multiplies by 10, so a call that wrongly reached the car's closure is visible: 3 instead of
    // 30.
    void SetCount(int32_t count) { m_count = count * 10; }

    int32_t m_count = 0;
};

BRISOLT_REGISTER_CLASS(cLuaTestTruck);

struct cObjectExpressionCase {
    const char* expression;
    const char* expected;
    const char* why;
};

class LuaObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        car = new cLuaTestCar();
        car->SetName("car");
        other = new cLuaTestCar();
        // Three points, so index 2 is the last valid one and 3 is the first past the end.
        car->m_points.PushBack(float3{1, 1, 1});
        car->m_points.PushBack(float3{4, 5, 6});
        car->m_points.PushBack(float3{7, 8, 9});
        // Target names other, so GetPropertyObject('Target') == other holds until other is
        // deleted.
        car->SetTarget(other);
        // Mask 1: properties with access 1 or 5 are readable, Secret (2) is not.
        state.SetAccessMask(kWorldAccess);
        // Going through LuaPushObject enters each object in the state's object table; a light
        // userdata pushed any other way would read as destroyed.
        SetGlobal("car", car);
        SetGlobal("other", other);
    }
    void TearDown() override
    {
        // Tests that delete other set it to null first, so this delete does nothing for them.
        delete car;
        delete other;
    }

    void SetGlobal(const char* name, cObject* object)
    {
        LuaPushObject(state.GetLuaState(), object);
        lua_setglobal(state.GetLuaState(), name);
    }

    // The value's text, or "error: " and the message without its position.
    std::string Evaluate(const std::string& expression)
    {
        // The expression becomes a function's return value under pcall: ok is false on a Lua error
        // and result holds the message. "load failed" appears only when the chunk itself does not
        // compile.
        if (!RunScript(state, "ok, result = pcall(function() return " + expression + " end)")) {
            return "load failed";
        }
        std::string text = GlobalText(state, "result");
        if (GlobalText(state, "ok") == "false") {
            // E.g. [string "test"]:1: property Missing not found: after "]:" the next ": " is
            // found, and everything through it is erased, leaving "property Missing not found".
            std::string::size_type position = text.find("]:");
            if (position != std::string::npos) {
                text.erase(0, text.find(": ", position) + 2);
            }
            return "error: " + text;
        }
        return text;
    }

    // Formats %p the same way the __tostring text does, so expected strings can embed it.
    std::string Pointer(const cObject* object)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%p", static_cast<const void*>(object));
        return text;
    }

    cLuaState state;
    cLuaTestCar* car = nullptr;
    cLuaTestCar* other = nullptr;
};

TEST_F(LuaObjects, PropertiesAreReadByNameWithinAccessAndBounds)
{
    // Points has three elements, so index 2 reads and 3 fails. A missing index counts as -1, which
    // only non-array properties accept. Under mask 1, Secret fails the access check before any
    // kind check. Target passes it, then fails as an object read as text. A nil object returns
    // nothing, while a table is rejected by type.
    const cObjectExpressionCase cases[] = {
        {"car:GetPropertyString('Label')", "red car", "string property"},
        {"car:GetPropertyNumber('Count')", "7", "int property as number"},
        {"car:GetPropertyString('Count')", "7", "int property as text"},
        {"car:GetPropertyVector('Position')", "(1, 2, 3)", "float3 property"},
        {"car:GetPropertyVector('Points', 2)", "(7, 8, 9)", "float3 array element"},
        {"car:GetPropertyObject('Target') == other", "true", "object property"},
        {"car:GetPropertyString('Label', -1)", "red car", "index -1 on a single value"},
        {"car:GetPropertyString('Label', 0)", "error: property Label is not array type", "index on a single value"},
        {"car:GetPropertyVector('Points', 3)", "error: invalid (3) index for property Points", "past the end"},
        {"car:GetPropertyVector('Points')", "error: invalid (-1) index for property Points", "array without index"},
        {"car:GetPropertyVector('Points', '1')", "error: bad argument #2 to 'GetPropertyVector' (number expected, got string)",
         "index must be a number"},
        {"car:GetPropertyNumber('Missing')", "error: property Missing not found", "unknown name"},
        {"car:GetPropertyNumber(5)", "error: bad argument #1 to 'GetPropertyNumber' (string expected, got number)", "name type"},
        {"car:GetPropertyNumber('Secret')", "error: no privilage for accessing property Secret",
         "bit 1 never grants access"},
        {"car:GetPropertyString('Target')", "error: property Target is object type", "object as text"},
        {"car:GetPropertyVector('Count')", "error: property Count is not vector (float2, float3 or float4) type",
         "no vector kind"},
        {"car:GetPropertyObject('Count')", "error: property Count is not object type", "no object kind"},
        {"car.GetPropertyNumber(nil, 'Count')", "nil", "a null object gives no result"},
        {"car.GetPropertyNumber({}, 'Count')", "error: bad argument #1 to 'GetPropertyNumber' (cObject expected, got table)",
         "object type"},
        {"car.Unknown", "nil", "neither function nor __index"},
        {"#car", "nil", "no __len"},
        {"GetGlobalObject('Target')", "error: There was no owner set to the Lua state.", "no owner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
}

// Access is granted when access & mask & 5 is non-zero. Count: 5 & 4 & 5 = 4, so it reads "7".
// World: 1 & 4 = 0, refused. Secret: 2 & 2 & 5 = 0, refused.
TEST_F(LuaObjects, AccessMaskDecidesWhichPropertiesAStateReads)
{
    const struct {
        uint32_t mask;
        const char* property;
        const char* expected;
    } cases[] = {
        {0, "Count", "error: no privilage for accessing property Count"},
        {kWorldAccess, "World", "2"},
        {kMaterialAccess, "World", "error: no privilage for accessing property World"},
        {kMaterialAccess, "Count", "7"},
        {2, "Secret", "error: no privilage for accessing property Secret"},
    };
    for (const auto& c : cases) {
        // The same state is reused with a new mask per case; the mask is read on every property
        // call.
        state.SetAccessMask(c.mask);
        EXPECT_EQ(Evaluate(std::string("car:GetPropertyNumber('") + c.property + "')"), c.expected)
            << "mask " << c.mask << " " << c.property;
    }
}

TEST_F(LuaObjects, ReflectedMethodsWriteWhatPropertiesReadBack)
{
    // SetTarget(nil) clears the weak pointer, so GetTarget later returns null and the thunk gives
    // nil.
    ASSERT_TRUE(RunScript(state, "car:SetCount(12) car:SetLabel('blue car') car:SetPosition(float3(4, 5, 6))"
                                 " car:SetTarget(nil)"));
    EXPECT_EQ(car->m_count, 12);
    EXPECT_STREQ(car->m_label.CStr(), "blue car");
    EXPECT_EQ(car->m_position.z, 6.0f);
    // A closure found through car works on other because the object comes from argument 1. The
    // global GetTarget is nil, and method thunks reject a nil object where property functions just
    // return nothing.
    const cObjectExpressionCase cases[] = {
        {"car:GetPropertyNumber('Count')", "12", "int written"},
        {"car:GetPropertyString('Label')", "blue car", "string written"},
        {"car:GetPropertyVector('Position')", "(4, 5, 6)", "float3 written"},
        {"car:GetTarget()", "nil", "null object result is nil"},
        {"car:SetCount('x')", "error: bad argument #1 to 'SetCount' (number expected, got string)", "kind check"},
        {"car.SetCount(other, 1)", "nil", "another object of the class"},
        {"car.SetCount(GetTarget, 1)", "error: bad argument #1 to 'SetCount' (cObject expected, got nil)",
         "not an object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
}

TEST_F(LuaObjects, DestroyedObjectsAreNilOrErrorsInScripts)
{
    // Both functions are taken while car is alive, so they can be called after deletion, when a
    // lookup on the dead object would already give nil.
    ASSERT_TRUE(RunScript(state, "saved = car.SetCount getter = car.GetPropertyNumber"));
    // The owner is set before RegisterFunction, which takes the owner at registration, so
    // SetOwnerCount's closure holds other.
    cObject::SetOwner(&state, other);
    ASSERT_TRUE(state.RegisterFunction(LuaNative<&cLuaTestCar::SetCount>(),
                                       kLuaBoundThunk<&cLuaTestCar::SetCount>, "SetOwnerCount"));
    // Deleting other makes its object-table entry and car's Target weak pointer both read null.
    delete other;
    other = nullptr;
    const cObjectExpressionCase cases[] = {
        {"other.SetCount", "nil", "a destroyed object indexes as nil"},
        {"#other", "nil", "a destroyed object has no length"},
        {"tostring(other)", " (nil) ", "prints as a null pointer"},
        {"saved(other, 3)", "error: bad argument #1 to 'saved' (the object was destroyed)", "method on a dead object"},
        {"getter(other, 'Count')", "error: bad argument #1 to 'getter' (the object was destroyed)", "property read"},
        {"car:SetTarget(other)", "error: bad argument #1 to 'SetTarget' (the object was destroyed)", "as argument"},
        {"car:GetPropertyObject('Target')", "nil", "a weak property of a destroyed object"},
        {"SetOwnerCount(5)", "error: no object of the function's class is bound to it", "destroyed owner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
}

TEST_F(LuaObjects, AnObjectJustCalledIsCheckedAgainOnceDestroyed)
{
    // Calling a method on other makes it the state's remembered live object. After deletion the
    // remembered weak pointer reads null, so the next check goes to the object table and finds
    // other destroyed rather than reusing the remembered pointer.
    ASSERT_TRUE(RunScript(state, "saved = car.SetCount other:SetCount(3)"));
    EXPECT_EQ(other->m_count, 3);
    delete other;
    other = nullptr;
    // The second case fails at the call, since __index already gave nil; only the saved closure
    // reaches the thunk's destroyed check.
    const cObjectExpressionCase cases[] = {
        {"other.SetCount", "nil", "the lookup right after a call on it"},
        {"other:SetCount(4)", "error: attempt to call method 'SetCount' (a nil value)", "the call through the lookup"},
        {"saved(other, 4)", "error: bad argument #1 to 'saved' (the object was destroyed)", "the thunk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
}

TEST_F(LuaObjects, MethodLookupsFollowEachObjectsClass)
{
    auto* truck = new cLuaTestTruck();
    SetGlobal("truck", truck);
    // Alternating the two classes in one loop makes each lookup switch method tables; the last
    // pass (i = 3) leaves car at 3 and truck at 3 * 10 = 30.
    ASSERT_TRUE(RunScript(state, "for i = 1, 3 do car:SetCount(i) truck:SetCount(i) end"));
    EXPECT_EQ(car->m_count, 3);
    EXPECT_EQ(truck->m_count, 30);
    // In the first case, car.SetLabel is not nil, so the `and` yields truck's lookup, which is
    // nil.
    const cObjectExpressionCase cases[] = {
        {"car.SetLabel ~= nil and truck.SetLabel", "nil", "a car method is no truck method"},
        {"truck.SetCount == car.SetCount", "false", "each class its own closure"},
        {"car[{}]", "nil", "a key of another type"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
    delete truck;
}

TEST_F(LuaObjects, RegisteredFunctionsBindTheOwnerAtRegistration)
{
    // Registered while the state has no owner, so this closure holds a null object.
    ASSERT_TRUE(state.RegisterFunction(LuaNative<&cLuaTestCar::SetCount>(),
                                       kLuaBoundThunk<&cLuaTestCar::SetCount>, "Unbound"));
    // Setting the owner afterwards does not rebind Unbound; only functions registered from now on
    // hold car.
    cObject::SetOwner(&state, car);
    ASSERT_TRUE(state.RegisterFunction(LuaNative<&cLuaTestCar::SetCount>(),
                                       kLuaBoundThunk<&cLuaTestCar::SetCount>, "Bound"));
    EXPECT_EQ(Evaluate("Unbound(1)"), "error: no object of the function's class is bound to it");
    EXPECT_EQ(Evaluate("Bound(21)"), "nil");
    EXPECT_EQ(car->m_count, 21);
    // GetGlobalObject reads the owner car's Target, which is other; Count has access 5 and is
    // readable, but it is not an object.
    EXPECT_EQ(Evaluate("GetGlobalObject('Target') == other"), "true");
    EXPECT_EQ(Evaluate("GetGlobalObject('Count')"), "error: property Count is not object type");
}

TEST_F(LuaObjects, ObjectsPrintTheirPointerClassAndName)
{
    auto* groups = new cLuaGroups();
    SetGlobal("groups", groups);
    // car has the Name "car", so its text carries the name part; the expected text for groups has
    // none.
    EXPECT_EQ(Evaluate("tostring(car)"), " " + Pointer(car) + " cLuaTestCar - \"car\" ");
    EXPECT_EQ(Evaluate("tostring(groups)"), " " + Pointer(groups) + " cLuaGroups");
    delete groups;
}

TEST_F(LuaObjects, GroupsIndexTheirMembersLikeArrays)
{
    auto* groups = new cLuaGroups();
    auto* group = new cLuaGroup();
    group->SetName("cars");
    group->SetID(4);
    groups->GetGroups().PushBack(group);
    auto* third = new cLuaTestCar();
    // car joins ids 4 and 5, but #group counts only the three adds to id 4.
    groups->AddToGroup(4, car);
    groups->AddToGroup(4, other);
    groups->AddToGroup(4, third);
    groups->AddToGroup(5, car);
    ASSERT_EQ(groups->FindGroup("cars"), group);
    EXPECT_EQ(groups->FindGroup("Cars"), nullptr);
    SetGlobal("group", group);
    const cObjectExpressionCase cases[] = {
        {"#group", "3", "member count"},
        {"group[0] == car", "true", "0-based"},
        {"group[2] ~= nil", "true", "last member"},
        {"group[5]", "nil", "past the end"},
        {"group[-1]", "nil", "before the start"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression << ": " << c.why;
    }
    // The deleted member stays in the group: group[2] reads nil, yet #group still counts it. After
    // car is removed the length is 2 (other and the dead third).
    delete third;
    EXPECT_EQ(Evaluate("group[2]"), "nil") << "a destroyed member reads as nil";
    groups->RemoveFromGroup(car, 4);
    // The second removal finds car absent and changes nothing.
    groups->RemoveFromGroup(car, 4);
    EXPECT_EQ(Evaluate("#group"), "2") << "removed once; an absent member is ignored";
    EXPECT_EQ(Evaluate("group[0] == other"), "true") << "later members shift down";
    delete groups;
}

}  // namespace
