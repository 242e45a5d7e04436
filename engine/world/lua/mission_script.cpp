/*
 * Builds mission script paths and runs Lua script resources found by path in the resource manager.
 * RunScriptResource is the one loader. RunMissionScripts calls it for the autoinit script, then
 * for the path MissionScriptPath builds from the world's settings. LoadScript calls it for a
 * script name, adding the extension when needed.
 */
#include "engine/world/lua/mission_script.h"

#include "engine/core/lua/lua_instruction_limit.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/entity/world.h"

namespace {

constexpr const char* kMissionFolder = "game/script/missions";
constexpr const char* kMissionFile = "mission";
constexpr const char* kScriptExtension = ".lua";

}  // namespace

cString MissionScriptPath(const cString& missionId, const cString& folderOverride, const cString& fileOverride)
{
    // Example: mission "m01" with no overrides gives "game/script/missions/m01/mission.lua". A
    // folder override drops both the missions folder and the mission id.
    const cString file = fileOverride.IsEmpty() ? cString(kMissionFile) : fileOverride;
    cString path;
    if (!folderOverride.IsEmpty()) {
        path.Format("%s/%s.lua", folderOverride.CStr(), file.CStr());
    } else {
        path.Format("%s/%s/%s.lua", kMissionFolder, missionId.CStr(), file.CStr());
    }
    return path;
}

bool RunScriptResource(cLuaState& lua, const cString& path, const cString& chunkName)
{
    cResourceManager* resources = cResourceManager::Instance();
    cResource* resource = resources != nullptr ? resources->FindResourceByPath(path) : nullptr;
    // A missing manager, a missing resource and a resource of another class all count as not
    // found.
    if (resource == nullptr || !resource->IsA(cLuaResource::Class())) {
        return false;
    }
    cMemoryStream& stream = static_cast<cLuaResource*>(resource)->GetStream();
    if (stream.Open(StreamRead)) {
        // The limit object is scoped to this block, so it covers only this one LoadStream call.
        cLuaInstructionLimit limit(lua, kScriptInstructionLimit);
        lua.LoadStream(chunkName, stream, true);
    }
    // The stream is closed even when Open failed, and true is still returned because the resource
    // exists.
    stream.Close();
    return true;
}

void RunMissionScripts(cWorld& world)
{
    cLuaState* lua = world.Lua();
    const cString autoInit(kAutoInitScript);
    // When the autoinit script is missing, the function returns here, so the mission script never
    // runs without it.
    if (lua == nullptr || !RunScriptResource(*lua, autoInit, autoInit)) {
        return;
    }
    const cString mission = MissionScriptPath(world.MissionID(), world.LuaFolderOverride(), world.LuaFileOverride());
    RunScriptResource(*lua, mission, mission);
}

void LoadScript(cWorld& world, const cString& file)
{
    cLuaState* lua = world.Lua();
    if (lua == nullptr) {
        return;
    }
    cString path = file;
    // Find matches the extension anywhere in the name. The chunk name passed below stays the name
    // as the script gave it.
    if (path.Find(kScriptExtension) < 0) {
        path.AppendCStr(kScriptExtension);
    }
    RunScriptResource(*lua, path, file);
}
