#include "engine/core/lua/lua_object_table.h"

#include "engine/core/lua/lua_state.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// Registry keys (their addresses): the table header, whose environment is the map
// {pointer -> entry}, and the metatable of the entries.
const char kTableKey = 0;
const char kEntryMetatableKey = 0;

constexpr int32_t kFirstSweep = 64;

// count: entries in the map; sweepAt: the count at which destroyed objects' entries are swept.
struct cObjectTableHeader {
    int32_t count;
    int32_t sweepAt;
};

int CollectEntry(lua_State* L)
{
    static_cast<cWPtr*>(lua_touserdata(L, 1))->~cWPtr();
    return 0;
}

// Pushes the table header and its map; null (nothing pushed) when the state has no table.
cObjectTableHeader* PushTable(lua_State* L)
{
    lua_checkstack(L, 4);
    lua_pushlightuserdata(L, const_cast<char*>(&kTableKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* header = static_cast<cObjectTableHeader*>(lua_touserdata(L, -1));
    if (header == nullptr) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_getfenv(L, -1);
    return header;
}

// The weak pointer of the pointer's entry in the map on top of the stack, or null.
cWPtr* FindEntry(lua_State* L, void* pointer)
{
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    auto* entry = static_cast<cWPtr*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return entry;
}

// Removes the entries of destroyed objects from the map on top of the stack.
void Sweep(lua_State* L, cObjectTableHeader* header)
{
    int32_t count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        auto* entry = static_cast<cWPtr*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        if (entry != nullptr && entry->Get() != nullptr) {
            ++count;
        } else {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
    }
    header->count = count;
    header->sweepAt = std::max(kFirstSweep, count * 2);
}

// Enters a new entry for the object in the map on top of the stack. The entry gets its
// metatable before the weak pointer is constructed and is linked only once it is in the map,
// so a memory error on the way leaves no linked weak pointer behind.
void AddEntry(lua_State* L, cObjectTableHeader* header, cObject* object)
{
    void* block = lua_newuserdata(L, sizeof(cWPtr));
    lua_pushlightuserdata(L, const_cast<char*>(&kEntryMetatableKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    auto* entry = new (block) cWPtr();
    lua_pushlightuserdata(L, object);
    lua_insert(L, -2);
    lua_rawset(L, -3);
    entry->Assign(object);
    if (++header->count >= header->sweepAt) {
        Sweep(L, header);
    }
}

}  // namespace

void LuaObjectTableOpen(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kEntryMetatableKey));
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, CollectEntry);
    lua_setfield(L, -2, "__gc");
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, const_cast<char*>(&kTableKey));
    auto* header = static_cast<cObjectTableHeader*>(lua_newuserdata(L, sizeof(cObjectTableHeader)));
    header->count = 0;
    header->sweepAt = kFirstSweep;
    lua_newtable(L);
    lua_setfenv(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void LuaPushObject(lua_State* L, cObject* object)
{
    if (object != nullptr) {
        if (cObjectTableHeader* header = PushTable(L)) {
            cWPtr* entry = FindEntry(L, object);
            if (entry != nullptr) {
                entry->Assign(object);
            } else {
                AddEntry(L, header, object);
            }
            lua_pop(L, 2);
        }
    }
    lua_pushlightuserdata(L, object);
}

// A state made by cLuaState remembers the object it last found alive: an object called on
// repeatedly (obj:Method() checks it in "__index" and again in the thunk) is looked up once.
// The remembered weak pointer reads null once the object is destroyed, as its entry does.
cObject* LuaLiveObject(lua_State* L, void* pointer)
{
    if (pointer == nullptr) {
        return nullptr;
    }
    cLuaState* state = cLuaState::FromAllocator(L);
    if (state != nullptr && state->LastLiveObject().Get() == pointer) {
        return static_cast<cObject*>(pointer);
    }
    if (PushTable(L) == nullptr) {
        return static_cast<cObject*>(pointer);
    }
    cWPtr* entry = FindEntry(L, pointer);
    cObject* object = entry != nullptr ? entry->Get() : nullptr;
    lua_pop(L, 2);
    if (object != pointer) {
        return nullptr;
    }
    if (state != nullptr) {
        state->LastLiveObject() = object;
    }
    return object;
}

cObject* LuaToObject(lua_State* L, int index, bool* destroyed)
{
    void* pointer = lua_type(L, index) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, index) : nullptr;
    cObject* object = LuaLiveObject(L, pointer);
    if (destroyed != nullptr) {
        *destroyed = pointer != nullptr && object == nullptr;
    }
    return object;
}
