#include "engine/core/lua/lua_thunk.h"

#include <mutex>

int32_t LuaSignatureIndex(const cValueType* const* signature)
{
    static constexpr int32_t kCapacity = 256;
    static std::mutex lock;
    static const cValueType* const* table[kCapacity];
    static int32_t count = 0;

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
    void* object = lua_type(L, 1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, 1) : nullptr;
    if (object == nullptr) {
        luaL_typerror(L, 1, "cObject");
    }
    return static_cast<cObject*>(object);
}

int WrongObject(lua_State* L, eLuaThunkFamily family)
{
    if (family == eLuaThunkFamily::Method) {
        return luaL_typerror(L, 1, "cObject");
    }
    return luaL_error(L, "no object of the function's class is bound to it");
}

}  // namespace lua_thunk
