#pragma once
// The mission scripts of a world and the scripts Lua loads by name, run from their script
// resources in the world's Lua state. A script that does not exist is skipped.
//
// ReloadMissionScript runs "game/script/common/autoinit.lua" and, only when that exists, the
// mission script: "<LuaFolderOverride>/<file>.lua" when the folder override is set, else
// "game/script/missions/<MissionID>/<file>.lua", with <file> LuaFileOverride or "mission".

#include "engine/core/text/string.h"

#include <cstdint>

class cLuaState;
class cWorld;

inline constexpr const char* kAutoInitScript = "game/script/common/autoinit.lua";
// Lua instructions one script resource's chunk may run: a script past them stops with a Lua
// error, reported as any failing script is, instead of hanging the load.
inline constexpr uint64_t kScriptInstructionLimit = 10000000;

// The mission script's resource path of the world's settings.
cString MissionScriptPath(const cString& missionId, const cString& folderOverride, const cString& fileOverride);

// Runs the script resource of the path ('\' as '/', lower case) under `chunkName`, within
// kScriptInstructionLimit; false when it does not exist (nothing runs). A script that fails is
// reported by the Lua state.
bool RunScriptResource(cLuaState& lua, const cString& path, const cString& chunkName);

// The autoinit script, then the mission script, in the world's Lua state.
void RunMissionScripts(cWorld& world);

// Lua's LoadScript: ".lua" appended when the name does not contain it; run under the name as
// given.
void LoadScript(cWorld& world, const cString& file);
