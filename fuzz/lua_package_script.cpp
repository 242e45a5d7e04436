// Hostile scripts through the script system: the input is the payload of the "lua" resource
// "fuzz/script.lua", which RunScriptFile runs in a fresh named state, spelled with capitals and
// backslashes. The script may call qxLuaDoFile (itself included) and qxLuaCallGlobal into the
// shared state. Past an instruction budget every instruction raises, so a script that loops
// (or catches the error and loops on) ends; one long library call (string.rep of a hundred million
// characters) ends at the states' memory limit.

#include "engine/core/io/memory_stream.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/platform/string_hash.h"
#include "fuzz/support/fuzz_support.h"
#include "game/ui/script_system.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kHookInterval = 1000;
constexpr int kBudgetIntervals = 2000;
int s_intervalsLeft = 0;

void Budget(lua_State* L, lua_Debug*)
{
    if (s_intervalsLeft > 0 && --s_intervalsLeft > 0)
        return;
    // From now on on every instruction, so that no pcall loop outlives the budget.
    lua_sethook(L, Budget, LUA_MASKCOUNT, 1);
    luaL_error(L, "the script ran past its budget");
}

// The servers and the script resource, made once and kept for the whole run.
cLuaResource* ScriptResource()
{
    static cLuaResource* const resource = []() -> cLuaResource* {
        if (!FuzzClassesReady())
            return nullptr;
        new cGlobalObjectManager;
        new cMessageServer;
        auto* manager = new cResourceManager;
        if (ScriptSystem::Create(StringHash(ScriptSystem::kName)) == nullptr)
            return nullptr;
        auto* script = new cLuaResource;
        script->SetName(cString("fuzz/script.lua"));
        manager->AddResource(script);
        return script;
    }();
    return resource;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cLuaResource* resource = ScriptResource();
    if (resource == nullptr)
        return 0;
    cFixMemoryStream payload(data, size);
    if (!payload.Open(StreamRead | StreamNoHeader) || !resource->Load(payload))
        return 0;
    payload.Close();
    ScriptSystem* system = ScriptSystem::Instance();
    lua_State* L = system->CreateState(1);
    if (L == nullptr)
        return 0;
    s_intervalsLeft = kBudgetIntervals;
    lua_sethook(L, Budget, LUA_MASKCOUNT, kHookInterval);
    RunScriptFile(L, "Fuzz\\Script.lua");
    system->CloseState(1);
    lua_settop(system->SharedState(), 0);
    lua_gc(system->SharedState(), LUA_GCCOLLECT, 0);
    return 0;
}
