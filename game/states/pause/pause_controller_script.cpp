/*
 * Registers the PauseController Lua class and forwards each of its functions, by name, to
 * RunPauseControllerFunction.
 */
#include "game/states/pause/pause_controller_script.h"

#include "game/states/pause/pause_menu.h"

bool PauseControllerScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = true;
    for (const char* function : kFunctions) {
        // AddMethod comes before the &&, so every function is still added after an earlier one
        // fails, and any failure makes the result false.
        bound = AddMethod(
                    function,
                    [this, function](ScriptValueList&, ScriptValueList&) { RunPauseControllerFunction(m_state, function); },
                    {}, {}) &&
                bound;
    }
    // Registration is closed even when some method failed.
    EndRegistration();
    return bound;
}
