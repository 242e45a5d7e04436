#include "engine/core/lua/lua_module_loader.h"

#include "engine/core/lua/lua_check.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/resources/resource_manager.h"


namespace {

// The path is built in a buffer on the Lua stack (no destructor runs past a Lua error) and
// handed to the lookups as a cString only while no Lua error can be raised.
struct cModuleRequest {
    lua_State* L;
    cLuaState* state;
    const char* path;
    std::size_t length;
    bool handled;
};

// Runs the lookups; holds the path string, so nothing here raises a Lua error.
void FindModule(cModuleRequest& request)
{
    cString path(request.path, static_cast<int32_t>(request.length));
    request.handled = request.state->AskModuleSource(request.L, path) || LuaLoadModuleResource(request.L, path);
}

}  // namespace

int LuaModuleLoader(lua_State* L)
{
    int32_t length = 0;
    const char* name = LuaCheckString(L, 1, &length);
    cLuaState* state = cLuaState::FromLua(L);
    if (length == 0 || state == nullptr) {
        return 0;
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    const cString& folder = state->GetScriptFolder();
    const cString& extension = state->GetScriptExtension();
    luaL_addlstring(&buffer, folder.Text(), static_cast<std::size_t>(folder.Length()));
    luaL_addlstring(&buffer, name, static_cast<std::size_t>(length));
    luaL_addlstring(&buffer, extension.Text(), static_cast<std::size_t>(extension.Length()));
    luaL_pushresult(&buffer);
    int top = lua_gettop(L);
    cModuleRequest request{L, state, nullptr, 0, false};
    request.path = lua_tolstring(L, top, &request.length);
    FindModule(request);
    if (lua_gettop(L) > top) {
        return 1;
    }
    lua_pushfstring(L, request.handled ? "\n\tmodule '%s' did not load" : "\n\tno script resource '%s'", request.path);
    return 1;
}

bool LuaLoadModuleResource(lua_State* L, const cString& path)
{
    cLuaState* state = cLuaState::FromLua(L);
    cResourceManager* manager = cResourceManager::Instance();
    cResource* resource = state != nullptr && manager != nullptr ? manager->FindResourceByPath(path) : nullptr;
    if (resource == nullptr || !resource->IsA(cLuaResource::Class())) {
        return false;
    }
    cMemoryStream& stream = static_cast<cLuaResource*>(resource)->GetStream();
    if (stream.Open(StreamRead)) {
        state->LoadStream(L, path, stream, false);
    }
    stream.Close();
    return true;
}

bool MaterialModuleSource(cObject*, lua_State* L, const cString& path)
{
    return LuaLoadModuleResource(L, path);
}
