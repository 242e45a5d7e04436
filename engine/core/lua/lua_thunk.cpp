/*
 * Provides shared steps for the Lua thunks: a process-wide index of signatures, and finding,
 * pushing or rejecting the object a call works on.
 */
#include "engine/core/lua/lua_thunk.h"

#include "engine/core/lua/lua_object_table.h"

#include <mutex>

int32_t LuaSignatureIndex(const cValueType* const* signature)
{
    // Signatures are compared by address; the first 256 distinct ones get indices 0 to 255 in the
    // order first seen, and any later one gets -1.
    static constexpr int32_t kCapacity = 256;
    static std::mutex lock;
    static const cValueType* const* table[kCapacity];
    static int32_t count = 0;

    // The mutex guards the shared table across search and append for callers on any thread.
    std::lock_guard<std::mutex> guard(lock);
    for (int32_t i = 0; i < count; ++i) {
        if (table[i] == signature) {
            return i;
        }
    }
    if (count == kCapacity) {
        return -1;
    }
    table[count] = signature;
    return count++;
}

namespace lua_thunk {

cObject* MethodObject(lua_State* L)
{
    bool destroyed = false;
    cObject* object = LuaToObject(L, 1, &destroyed);
    // A destroyed object is checked before the null test, so it gets the destroyed message and not
    // a type error.
    if (destroyed) {
        luaL_argerror(L, 1, kLuaDestroyedObject);
    }
    if (object == nullptr) {
        luaL_typerror(L, 1, "cObject");
    }
    return object;
}

cObject* BoundObject(lua_State* L)
{
    // Upvalue 3 holds the owner that RegisterFunction recorded, as light userdata.
    return LuaLiveObject(L, lua_touserdata(L, lua_upvalueindex(3)));
}

int PushObject(lua_State* L, cObject* object)
{
    if (object == nullptr) {
        lua_pushnil(L);
    } else {
        LuaPushObject(L, object);
    }
    return 1;
}

int WrongObject(lua_State* L, eLuaThunkFamily family)
{
    // A method takes its object as argument 1; other families fail because no object of the
    // function's class is bound to them.
    if (family == eLuaThunkFamily::Method) {
        return luaL_typerror(L, 1, "cObject");
    }
    return luaL_error(L, "no object of the function's class is bound to it");
}

}  // namespace lua_thunk
