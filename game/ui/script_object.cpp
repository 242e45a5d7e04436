/*
 * Builds the Lua side of a ScriptObject and dispatches every bound call. Register pushes the
 * function table (and, for kind 1, the metatable) and records the table's absolute index.
 * AddMethod sets closures into that table carrying each method record's address, and
 * EndRegistration removes what Register pushed. CallMethod reads the record from its upvalue,
 * converts the arguments into the record's lists, runs the callee and pushes the results.
 * CollectObject destroys live handed-out objects when their userdata is collected.
 */
#include "game/ui/script_object.h"

#include "game/ui/script_handles.h"
#include "game/ui/script_value_lua.h"

#include <cstring>

namespace {

// The tables a registration keeps on the stack: the function table, and for kind 1 the metatable.
int RegistrationTables(int32_t kind)
{
    // EndRegistration removes this many values at the function table's index.
    return kind == ScriptObject::kUserdataClass ? 2 : 1;
}

// "__gc" of kind-1 classes: destroys the object behind a collected value when it is a live
// object handed out by the binder; any other address is left alone.
int CollectObject(lua_State* L)
{
    void* object = nullptr;
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        object = lua_touserdata(L, 1);
    } else if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) >= sizeof(void*)) {
        // A full userdata is read as holding an address in its first pointer-sized bytes; a
        // smaller block is ignored.
        std::memcpy(&object, lua_touserdata(L, 1), sizeof object);
    }
    // Only an address filed in the registry is destroyed; it is forgotten first, so the registry
    // no longer names it while the class's destroy runs.
    if (const ScriptPointerClass* pointerClass = object != nullptr ? ScriptPointerClassOfLive(object) : nullptr) {
        ForgetScriptPointer(object);
        pointerClass->destroy(object);
    }
    return 0;
}

ScriptMethod* MethodOfUpvalue(lua_State* L)
{
    const int upvalue = lua_upvalueindex(1);
    // AddMethod stores the record as light userdata; a full userdata holding the address is read
    // as well.
    if (lua_type(L, upvalue) == LUA_TLIGHTUSERDATA)
        return static_cast<ScriptMethod*>(lua_touserdata(L, upvalue));
    if (lua_type(L, upvalue) == LUA_TUSERDATA && lua_objlen(L, upvalue) >= sizeof(ScriptMethod*)) {
        ScriptMethod* method = nullptr;
        std::memcpy(&method, lua_touserdata(L, upvalue), sizeof method);
        return method;
    }
    return nullptr;
}

int NoResults(lua_State* L)
{
    // Drops the arguments and everything else on the stack, so the caller receives nothing.
    lua_settop(L, 0);
    return 0;
}

}  // namespace

bool ScriptObject::Register(lua_State* L, ScriptObject& object, const char* name)
{
    // A registration already open returns true without pushing anything again, so the stack stays
    // as it is.
    if (object.m_state != nullptr)
        return true;
    // Other kinds push nothing and leave m_state null, so their AddMethod calls fail.
    if (object.m_kind == kTableClass || object.m_kind == kUserdataClass) {
        // Four slots cover the function table, the metatable and a copied value pushed above them.
        if (!lua_checkstack(L, 4))
            return false;
        lua_newtable(L);
        // The absolute index stays valid when the caller pushes values above the tables before
        // EndRegistration.
        object.m_tableIndex = lua_gettop(L);
        if (object.m_kind == kUserdataClass) {
            luaL_newmetatable(L, name);
            lua_pushvalue(L, object.m_tableIndex);
            // Setting __metatable to the function table makes getmetatable on an instance return
            // the class table, and __index lets instances find the methods.
            lua_setfield(L, -2, "__metatable");
            lua_pushvalue(L, object.m_tableIndex);
            lua_setfield(L, -2, "__index");
            lua_pushcfunction(L, CollectObject);
            lua_setfield(L, -2, "__gc");
        }
        lua_pushvalue(L, object.m_tableIndex);
        // The class table becomes the global name, replacing any earlier global of that name.
        lua_setfield(L, LUA_GLOBALSINDEX, name);
        object.m_state = L;
    }
    object.m_name = name;
    return true;
}

bool ScriptObject::AddMethod(const char* name, ScriptCallee callee, const ScriptValueList& arguments,
                             const ScriptValueList& results)
{
    // Two slots: one for the light userdata and one for the closure that replaces it.
    if (m_state == nullptr || !lua_checkstack(m_state, 2))
        return false;
    auto method = std::make_shared<ScriptMethod>();
    method->className = m_name;
    method->methodName = name;
    method->arguments = arguments;
    method->results = results;
    method->owner = this;
    method->callee = std::move(callee);
    method->kind = m_kind;
    // m_methods owns the record, while the closure holds only its raw address, so the record must
    // outlive every call made through the state.
    ScriptMethod* record = method.get();
    m_methods.push_back(std::move(method));
    lua_pushlightuserdata(m_state, record);
    lua_pushcclosure(m_state, &ScriptObject::CallMethod, 1);
    // The method is stored at the absolute table index, so caller values above it do not matter.
    lua_setfield(m_state, m_tableIndex, name);
    return true;
}

void ScriptObject::EndRegistration()
{
    if (m_state == nullptr)
        return;
    // Each lua_remove at the same index shifts the rest down. With [42, table, metatable, 7] and
    // index 2, two removals leave [42, 7].
    for (int table = 0; table < RegistrationTables(m_kind); ++table)
        lua_remove(m_state, m_tableIndex);
    m_state = nullptr;
    m_tableIndex = 0;
}

int ScriptObject::CallMethod(lua_State* L)
{
    ScriptMethod* method = MethodOfUpvalue(L);
    // A busy method refuses the call, so an inner call cannot overwrite the lists the outer callee
    // is using. The argument count must equal the declared count exactly.
    if (method == nullptr || method->busy || std::size_t(lua_gettop(L)) != method->arguments.Count())
        return NoResults(L);
    int index = 1;
    for (const std::shared_ptr<ScriptValue>& argument : method->arguments) {
        // Lua argument i goes into declared argument i-1; the first refusal stops the call before
        // the callee runs.
        if (!ReadScriptValue(L, index++, *argument, eNumberToString::Taken))
            return NoResults(L);
    }
    method->busy = true;
    const bool answered = method->callee(method->arguments, method->results);
    method->busy = false;
    if (!answered)
        return NoResults(L);
    // The arguments are cleared before pushing, so the returned count covers only the results.
    lua_settop(L, 0);
    const int count = static_cast<int>(method->results.Count());
    // One slot beyond the results is kept for the metatable pushed below.
    if (!lua_checkstack(L, count + 1))
        return 0;
    for (const std::shared_ptr<ScriptValue>& result : method->results) {
        if (!PushScriptValue(L, *result))
            return NoResults(L);
    }
    // Only a userdata takes the class's metatable: a number or string would take it for its
    // whole type.
    if (method->kind == kUserdataClass && method->methodName == "create" && count > 0 &&
        (lua_type(L, -1) == LUA_TLIGHTUSERDATA || lua_type(L, -1) == LUA_TUSERDATA)) {
        // Applies only to a method named exactly "create" in a kind-1 class whose last result is a
        // userdata. luaL_getmetatable pushes the metatable Register made, and lua_setmetatable
        // pops it onto that result.
        luaL_getmetatable(L, method->className.c_str());
        lua_setmetatable(L, -2);
    }
    // Returning the count lets Lua receive every pushed result.
    return count;
}
