/*
 * Implements the property read functions and GetGlobalObject. Each resolves an object (argument 1,
 * or the state's owner for GetGlobalObject). ResolveProperty then checks the name, the access bits
 * and the index in that order, raising the Lua error of the first failure. Value reads go through
 * the property's text form, which is parsed as a float or as up to four floats. Object reads push
 * the property's object through LuaPushObject, so scripts receive a tracked object.
 */
#include "engine/core/lua/lua_check.h"
#include "engine/core/lua/lua_object.h"
#include "engine/core/lua/lua_object_table.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/lua/lua_text.h"
#include "engine/core/lua/lua_vector.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_record.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/text/value_text.h"

#include <cstring>

namespace {

// Only these bits of a property's access attribute and a state's mask grant a read.
constexpr int32_t kAccessBits = 5;

// A property read that passed every check; no member has a destructor, so Lua errors may
// unwind past it.
struct cPropertyRead {
    cObject* object;
    const cProperty* property;
    int32_t index;
    const char* name;
};

// Checks name, access and index of a read of `object` whose name is argument `nameIndex` and
// whose optional index follows it; raises the Lua error of the first failing check.
cPropertyRead ResolveProperty(lua_State* L, cObject* object, int nameIndex)
{
    int32_t length = 0;
    // name points into the Lua string at argument nameIndex, which stays on the stack for the
    // whole call, so later error messages can use it.
    const char* name = LuaCheckString(L, nameIndex, &length);
    const cProperty* property =
        cClassPropertyTable::FindPropertyIn(object->GetClass()->Properties().All(), name, length);
    if (property == nullptr) {
        luaL_error(L, "property %s not found", name);
    }
    cLuaState* state = cLuaState::FromLua(L);
    // A state not made by cLuaState has mask 0, and a property without the attribute has access 0;
    // either way every read is refused.
    uint32_t mask = state != nullptr ? state->GetAccessMask() : 0;
    auto access = static_cast<uint32_t>(property->Attributes().GetValue(kPropAttrScriptAccess, 0));
    if ((access & mask & kAccessBits) == 0) {
        luaL_error(L, "no privilage for accessing property %s", name);
    }
    int32_t index = -1;
    // Only an absent argument means no index: an explicit nil is present and fails the number
    // check.
    if (!lua_isnone(L, nameIndex + 1)) {
        if (lua_type(L, nameIndex + 1) != LUA_TNUMBER) {
            luaL_typerror(L, nameIndex + 1, "number");
        }
        index = static_cast<int32_t>(lua_tointeger(L, nameIndex + 1));
    }
    if (property->IsArray()) {
        // With three elements, indexes 0 to 2 pass; 3 and -1 raise the error.
        if (index < 0 || index >= property->GetCount(object)) {
            luaL_error(L, "invalid (%d) index for property %s", index, name);
        }
    } else if (index != -1) {
        luaL_error(L, "property %s is not array type", name);
    }
    return {object, property, index, name};
}

bool IsObjectValued(const cProperty& property)
{
    return (property.Flags() & kPropertyObject) != 0;
}

// The read of a property function (object at argument 1); false for a null object.
bool ResolveValueRead(lua_State* L, cPropertyRead& read)
{
    // A null result ends the read with no values, which a script sees as nil.
    cObject* object = LuaCheckObject(L, 1);
    if (object == nullptr) {
        return false;
    }
    read = ResolveProperty(L, object, 2);
    if (IsObjectValued(*read.property)) {
        luaL_error(L, "property %s is object type", read.name);
    }
    return true;
}

// The vector width of a float vector kind, 0 for any other kind.
int VectorWidth(const cProperty& property)
{
    // Single and array kinds of the same vector share a width, since an array read yields one
    // element.
    static const struct {
        cClassRecord* (*kind)();
        int width;
    } kKinds[] = {{cPropertyFloat2::Class, 2},      {cPropertyFloat3::Class, 3},      {cPropertyFloat4::Class, 4},
                  {cPropertyFloat2Array::Class, 2}, {cPropertyFloat3Array::Class, 3}, {cPropertyFloat4Array::Class, 4}};
    for (const auto& kind : kKinds) {
        if (property.IsA(kind.kind())) {
            return kind.width;
        }
    }
    return 0;
}

int PushObjectRead(lua_State* L, const cPropertyRead& read)
{
    if (!IsObjectValued(*read.property)) {
        return luaL_error(L, "property %s is not object type", read.name);
    }
    cObject* object = read.property->GetObject(read.object, read.index);
    // A null object, such as a weak pointer whose object was destroyed, returns no values, so the
    // script gets nil.
    if (object == nullptr) {
        return 0;
    }
    LuaPushObject(L, object);
    return 1;
}

}  // namespace

int LuaGetPropertyString(lua_State* L)
{
    cPropertyRead read{};
    if (!ResolveValueRead(L, read)) {
        return 0;
    }
    return LuaPushMadeText(L, [&read](cString& text) { read.property->ToString(read.object, read.index).ToUTF8(text); });
}

int LuaGetPropertyNumber(lua_State* L)
{
    cPropertyRead read{};
    if (!ResolveValueRead(L, read)) {
        return 0;
    }
    // Scoped so the wide string is destroyed before control goes back to Lua.
    float value = 0;
    {
        cStringW text = read.property->ToString(read.object, read.index);
        value = FloatFromText(text);
    }
    lua_pushnumber(L, value);
    return 1;
}

int LuaGetPropertyVector(lua_State* L)
{
    cPropertyRead read{};
    if (!ResolveValueRead(L, read)) {
        return 0;
    }
    int width = VectorWidth(*read.property);
    if (width == 0) {
        return luaL_error(L, "property %s is not vector (float2, float3 or float4) type", read.name);
    }
    float values[4] = {};
    {
        cStringW text = read.property->ToString(read.object, read.index);
        ParseFloats(values, text, width);
    }
    std::memcpy(LuaVectorNew(L, width), values, sizeof(float) * static_cast<std::size_t>(width));
    return 1;
}

int LuaGetPropertyObject(lua_State* L)
{
    cObject* object = LuaCheckObject(L, 1);
    if (object == nullptr) {
        return 0;
    }
    // Skips ResolveValueRead, which refuses the object-valued properties this function needs.
    return PushObjectRead(L, ResolveProperty(L, object, 2));
}

int LuaGetGlobalObject(lua_State* L)
{
    cLuaState* state = cLuaState::FromLua(L);
    cObject* owner = state != nullptr ? state->GetOwner() : nullptr;
    if (owner == nullptr) {
        return luaL_error(L, "There was no owner set to the Lua state.");
    }
    // No object argument comes first here, so the name is argument 1.
    return PushObjectRead(L, ResolveProperty(L, owner, 1));
}
