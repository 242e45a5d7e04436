// Mission scripts: the input is the mission script of a fresh world, run in the world's Lua
// state with its functions bound, after an empty autoinit script, as a level's load runs them:
// within the script instruction limit, so that a looping script ends instead of hanging. The
// run draws on an outer budget of kFuzzInstructions: a loop that raises and catches an error on
// every pass costs about 4 us an instruction under the sanitizers, so the game's whole budget
// (ten million instructions) would take most of a minute; the limit's paths are the same at a
// hundredth of it.

#include "engine/core/io/memory_stream.h"
#include "engine/core/lua/lua_instruction_limit.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "engine/world/lua/mission_script.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint64_t kFuzzInstructions = 100000;

// The servers a world reaches, made once and kept for the whole run.
bool ServersReady()
{
    static const bool ready = [] {
        if (!FuzzClassesReady())
            return false;
        new cMessageServer;
        (new cGlobalObjectManager)->Init();
        new cGame;
        return true;
    }();
    return ready;
}

void AddScript(cResourceManager& resources, const cString& path, const uint8_t* data, size_t size)
{
    auto* script = static_cast<cLuaResource*>(cClassRecord::CreateInstance(cLuaResource::Class(), 0));
    script->SetName(path);
    cFixMemoryStream stream(data, size);
    if (stream.Open(StreamRead | StreamNoHeader))
        script->Load(stream);
    resources.AddResource(script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ServersReady())
        return 0;
    cResourceManager resources;
    auto* world = static_cast<cWorld*>(cClassRecord::CreateInstance(cWorld::Class(), 0));
    if (world == nullptr)
        return 0;
    world->Init();
    AddScript(resources, cString(kAutoInitScript), data, 0);
    AddScript(resources, MissionScriptPath(world->MissionID(), cString(), cString()), data, size);
    if (cLuaState* lua = world->Lua()) {
        cLuaInstructionLimit budget(*lua, kFuzzInstructions);
        world->ReloadMissionScript();
    }
    world->Destroy();
    return 0;
}
