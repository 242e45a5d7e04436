#pragma once
// How `require` finds engine modules: after the preload table, the module loader builds the
// path script folder + name + script extension ("menus/main" gives "menus/main.lua"), asks the
// state's module source for it, and otherwise loads the script resource of that path (found
// with cResourceManager::FindResourceByPath). The loaded chunk, not yet run, is the loader
// that `require` calls. A module found nowhere, or whose chunk does not load, gives a text
// that `require` adds to its "module not found" error.

#include "engine/core/lua/lua_api.h"

class cObject;
class cString;

// The `require` searcher: package.loaders[2] of every engine state.
int LuaModuleLoader(lua_State* L);

// Loads the script resource of the path (a lower-cased copy with every "\" turned into "/")
// without running it, leaving its function on the stack of L (a thread of an engine state).
// False, with nothing pushed, when there is no script resource of that path; true otherwise,
// with nothing pushed when the chunk did not load (the error is reported).
bool LuaLoadModuleResource(lua_State* L, const cString& path);

// The material system's module source (cLuaState::SetModuleSource): LuaLoadModuleResource.
bool MaterialModuleSource(cObject* source, lua_State* L, const cString& path);
