#pragma once
// ScriptSystem: the game system of the game layer's Lua states (the menus, the HUD, the pause
// and error pages), each filed under a string id, and of the shared state that the scripts of
// every named state reach through qxLuaCallGlobal.
//
// Every state runs on the engine's Lua allocator (lua_allocator.h) and opens the base library
// (with coroutine; its loaders in the engine's safe forms, lua_globals.h), string, table and
// math: no io, os, debug or package. A named state also has the globals
//     qxLuaCallGlobal(table, function, ...)  calls table[function] of the shared state's global
//                                            table with the further arguments; its results
//     qxLuaDoFile(file)                      runs the script file in the calling state
// Values cross between the two states by copy: nil, booleans, numbers, strings and light
// userdata; a call with another kind of argument or result returns nothing. A call that fails
// (no such table or function, an error in the function) returns nothing and leaves both
// stacks as they were.
//
// Script files are the "lua" resources of the loaded packages: a file name is lower-cased
// (A-Z), "\" becomes "/", and the chunk keeps the name as the caller spelled it. Precompiled
// chunks are refused. A missing file runs nothing and is named in the run report ("script
// missing: <file>") the first time that name is asked for; a missing global is passed over
// without a trace. A syntax error or a run-time error of a file or a called global goes to the
// run report, with the file and line and the export of the package that carried the file (or the
// global's), the first time that message comes.
//
// The stack of a named state is empty after CreateState, DoFile and CallGlobal. Main thread
// only.

#include "engine/core/lua/lua_allocator.h"
#include "engine/core/lua/lua_api.h"
#include "game/app/game_system_base.h"
#include "game/ui/script_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ScriptSystem : public SingleGameSystem<ScriptSystem> {
public:
    static constexpr const char* kName = "ScriptSystem";

    // Makes the shared state.
    ScriptSystem();
    // Closes every named state, then the shared state.
    ~ScriptSystem() override;

    // A new state under the id; a state already there is closed first. Null when the
    // interpreter cannot be made.
    lua_State* CreateState(uint32_t id);
    // The state of the id; for an unknown id the state of the lowest id; null when none.
    lua_State* GetState(uint32_t id) const;
    // Closes the state of the id; nothing for an unknown id.
    void CloseState(uint32_t id);
    // RunScriptFile in GetState(id); nothing without a state.
    void DoFile(uint32_t id, const char* fileName);
    // Calls the global function of GetState(id) with the arguments in protected mode and reads
    // its last results into `results` (when given) as ReadScriptValue does, a number filling
    // no string. A result that does not fit stops the reading; the entries before it keep
    // their new values. A failed call (no such function, an error, an argument of unknown
    // type) leaves the results as they were.
    void CallGlobal(uint32_t id, const char* function, const ScriptValueList& arguments, ScriptValueList* results);

    lua_State* SharedState() const { return m_shared; }

private:
    struct NamedState {
        lua_State* lua = nullptr;
        std::unique_ptr<cLuaMemory> memory;     // the interpreter's counts, at a fixed address
    };

    cLuaMemory m_sharedMemory;
    lua_State* m_shared = nullptr;
    std::map<uint32_t, NamedState> m_states;
};

// Runs the "lua" resource of the file name in L (see above); the stack is left as it was.
void RunScriptFile(lua_State* L, const char* fileName);

// A call of a Lua global prepared in advance, as buttons and groups keep it.
struct ScriptCall {
    std::string function;
    ScriptValueList arguments;
    ScriptValueList results;
};
