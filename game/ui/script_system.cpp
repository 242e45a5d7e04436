#include "game/ui/script_system.h"

#include "engine/core/lua/lua_globals.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/resources/resource_manager.h"
#include "game/ui/script_value_lua.h"
#include "game/ui/state/run_report.h"

#include <set>
#include <string>

namespace {

// Opens base (with coroutine; safe loaders), string, table and math. Runs protected.
int OpenLibraries(lua_State* L)
{
    for (lua_CFunction open : {luaopen_base, luaopen_string, luaopen_table, luaopen_math}) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    LuaSafeLoadersRegister(L);
    return 0;
}

// A value of another state: nil, boolean, number, string or light userdata, copied onto L.
// False, with nothing pushed, for any other kind.
bool PushCopy(lua_State* L, lua_State* from, int index)
{
    switch (lua_type(from, index)) {
    case LUA_TNIL:
        lua_pushnil(L);
        return true;
    case LUA_TBOOLEAN:
        lua_pushboolean(L, lua_toboolean(from, index));
        return true;
    case LUA_TNUMBER:
        lua_pushnumber(L, lua_tonumber(from, index));
        return true;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(from, index, &length);
        lua_pushlstring(L, text, length);
        return true;
    }
    case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(L, lua_touserdata(from, index));
        return true;
    default:
        return false;
    }
}

// Runs protected in the shared state S with the calling state as its one argument: pushes the
// field, copies the further arguments of the caller and calls; the results stay on S's stack.
int CallSharedField(lua_State* S)
{
    auto* caller = static_cast<lua_State*>(lua_touserdata(S, 1));
    lua_settop(S, 0);
    const int count = lua_gettop(caller) - 2;
    luaL_checkstack(S, count + 2, "too many arguments");
    lua_getfield(S, LUA_GLOBALSINDEX, lua_tostring(caller, 1));
    if (!lua_istable(S, -1))
        return luaL_error(S, "no table");
    lua_getfield(S, -1, lua_tostring(caller, 2));
    lua_remove(S, -2);
    if (!lua_isfunction(S, -1))
        return luaL_error(S, "no function");
    for (int i = 0; i < count; ++i) {
        if (!PushCopy(S, caller, i + 3))
            return luaL_error(S, "an argument that cannot be copied");
    }
    lua_call(S, count, LUA_MULTRET);
    return lua_gettop(S);
}

// qxLuaCallGlobal (table name, function name, ...): see script_system.h.
int LuaCallGlobal(lua_State* L)
{
    ScriptSystem* system = ScriptSystem::Instance();
    lua_State* S = system != nullptr ? system->SharedState() : nullptr;
    if (S == nullptr || S == L || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING ||
        !lua_checkstack(S, 2))
        return 0;
    const int top = lua_gettop(S);
    lua_pushcfunction(S, CallSharedField);
    lua_pushlightuserdata(S, L);
    if (lua_pcall(S, 1, LUA_MULTRET, 0) != 0) {
        lua_settop(S, top);
        return 0;
    }
    const int count = lua_gettop(S) - top;
    if (!lua_checkstack(L, count)) {
        lua_settop(S, top);
        return 0;
    }
    const int base = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        if (!PushCopy(L, S, top + i)) {
            lua_settop(L, base);
            lua_settop(S, top);
            return 0;
        }
    }
    lua_settop(S, top);
    return count;
}

// qxLuaDoFile (file name).
int LuaDoFile(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING)
        RunScriptFile(L, lua_tostring(L, 1));
    return 0;
}

int SetUpNamedState(lua_State* L)
{
    lua_register(L, "qxLuaCallGlobal", LuaCallGlobal);
    lua_register(L, "qxLuaDoFile", LuaDoFile);
    return OpenLibraries(L);
}

lua_State* NewState(cLuaMemory& memory, lua_CFunction setUp)
{
    lua_State* L = lua_newstate(&LuaAllocator, &memory);
    if (L != nullptr && lua_cpcall(L, setUp, nullptr) != 0) {
        lua_close(L);
        return nullptr;
    }
    return L;
}

struct GlobalCall {
    const char* function;
    const ScriptValueList* arguments;
    ScriptValueList* results;
};

// "script missing: <file>" in the run report, once for each file name: a page whose script no
// loaded package carries is built without it, and this line says why.
void ReportMissingScript(const char* fileName)
{
    static std::set<std::string> reported;
    if (fileName != nullptr && reported.insert(fileName).second)
        ReportRun("script missing: %s", fileName);
}

// The error message on top of L in the run report ("script error: <file>:<line>: <message>",
// followed by " (in <package file>)" when the package of the failing file, or of the file that
// defined the called global, is known), once for each distinct message: a page's per-frame
// function that fails every frame is named once.
void ReportScriptError(lua_State* L, const std::string& packageFile = {})
{
    static std::set<std::string> reported;
    const char* message = lua_tostring(L, -1);
    if (message == nullptr || !reported.insert(message).second)
        return;
    if (packageFile.empty())
        ReportRun("script error: %s", message);
    else
        ReportRun("script error: %s (in %s)", message, packageFile.c_str());
}

// The export file of the loaded package that entered the resource ("exports/<file>"); empty
// when none did.
std::string PackageFileOf(cResourceManager& manager, const cResource& resource)
{
    const cMPtrArray<cPackageDescriptor>& packages = manager.GetPackageDescriptors();
    for (int32_t i = 0; i < packages.Count(); ++i) {
        cPackageDescriptor* package = packages[i];
        if (package == nullptr)
            continue;
        for (const cWPtr& entered : package->Entered()) {
            if (entered.Get() == &resource)
                return std::string("exports/") + cPackageDescriptor::GetExportFileName(0, *package).CStr();
        }
    }
    return {};
}

// The export file of the package that carried the script file (a chunk's name); empty for
// any other chunk.
std::string PackageFileOfScript(const std::string& fileName)
{
    cResourceManager* manager = cResourceManager::Instance();
    if (manager == nullptr || fileName.empty())
        return {};
    const cResource* resource = manager->FindResourceByPath(cString(fileName.c_str()));
    return resource != nullptr ? PackageFileOf(*manager, *resource) : std::string();
}

// The export file of the package that carried the script defining the global function, looked
// up only once a call of it failed; the stack is left as it was.
std::string PackageFileOfGlobal(lua_State* L, const char* function)
{
    if (!lua_checkstack(L, 1))
        return {};
    lua_getfield(L, LUA_GLOBALSINDEX, function);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return {};
    }
    lua_Debug defined;
    // ">S" takes the function off the stack.
    if (lua_getinfo(L, ">S", &defined) == 0 || defined.source == nullptr)
        return {};
    return PackageFileOfScript(defined.source);
}

// Runs protected in the named state: the call, then the reading of its results. A global that
// is no function is not called.
int CallGlobalProtected(lua_State* L)
{
    const auto* call = static_cast<const GlobalCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    luaL_checkstack(L, int(call->arguments->Count()) + 1, "too many arguments");
    lua_getfield(L, LUA_GLOBALSINDEX, call->function);
    if (!lua_isfunction(L, -1))
        return 0;
    for (const std::shared_ptr<ScriptValue>& argument : *call->arguments) {
        if (!PushScriptValue(L, *argument))
            return 0;
    }
    lua_call(L, int(call->arguments->Count()), LUA_MULTRET);
    if (call->results == nullptr)
        return 0;
    // Entry i reads stack index -k + i of the k entries: the last k results.
    int index = lua_gettop(L) - int(call->results->Count()) + 1;
    for (const std::shared_ptr<ScriptValue>& result : *call->results) {
        if (index < 1 || !ReadScriptValue(L, index, *result, eNumberToString::Refused))
            return 0;
        ++index;
    }
    return 0;
}

}  // namespace

ScriptSystem::ScriptSystem() : m_shared(NewState(m_sharedMemory, OpenLibraries)) {}

ScriptSystem::~ScriptSystem()
{
    for (auto& [id, state] : m_states)
        lua_close(state.lua);
    m_states.clear();
    if (m_shared != nullptr)
        lua_close(m_shared);
}

lua_State* ScriptSystem::CreateState(uint32_t id)
{
    CloseState(id);
    NamedState state;
    state.memory = std::make_unique<cLuaMemory>();
    state.lua = NewState(*state.memory, SetUpNamedState);
    if (state.lua == nullptr)
        return nullptr;
    lua_State* made = state.lua;
    m_states.emplace(id, std::move(state));
    return made;
}

lua_State* ScriptSystem::GetState(uint32_t id) const
{
    auto found = m_states.find(id);
    if (found == m_states.end())
        found = m_states.begin();
    return found != m_states.end() ? found->second.lua : nullptr;
}

void ScriptSystem::CloseState(uint32_t id)
{
    auto found = m_states.find(id);
    if (found == m_states.end())
        return;
    lua_close(found->second.lua);
    m_states.erase(found);
}

void ScriptSystem::DoFile(uint32_t id, const char* fileName)
{
    if (lua_State* L = GetState(id)) {
        RunScriptFile(L, fileName);
        lua_settop(L, 0);
    }
}

void ScriptSystem::CallGlobal(uint32_t id, const char* function, const ScriptValueList& arguments,
                              ScriptValueList* results)
{
    lua_State* L = GetState(id);
    if (L == nullptr || function == nullptr)
        return;
    GlobalCall call{function, &arguments, results};
    if (lua_cpcall(L, CallGlobalProtected, &call) != 0) {
        const std::string packageFile = PackageFileOfGlobal(L, function);
        ReportScriptError(L, packageFile);
    }
    lua_settop(L, 0);
}

void RunScriptFile(lua_State* L, const char* fileName)
{
    cResourceManager* manager = cResourceManager::Instance();
    cResource* resource = manager != nullptr && fileName != nullptr ? manager->FindResourceByPath(cString(fileName)) : nullptr;
    if (resource == nullptr || !resource->IsA(cLuaResource::Class())) {
        ReportMissingScript(fileName);
        return;
    }
    const int top = lua_gettop(L);
    cMemoryStream& stream = static_cast<cLuaResource*>(resource)->GetStream();
    eLuaChunk loaded = eLuaChunk::Failed;
    if (stream.Open(StreamRead))
        loaded = cLuaState::LoadChunk(L, fileName, stream, false);
    stream.Close();
    if ((loaded == eLuaChunk::Loaded && lua_pcall(L, 0, 0, 0) != 0) || loaded == eLuaChunk::Failed)
        ReportScriptError(L, PackageFileOf(*manager, *resource));
    lua_settop(L, top);
}
