#pragma once
// UnlockManagerScript: the Lua table "UnlockManager" (cUnlockManager), items by name:
//     isUnlocked (name) -> bool        isNewUnlock (name) -> bool        clearNewUnlock (name)
//     getCurrentRaceUnlockCount () -> int   takes a pending campaign race result first
//     getCurrentRaceUnlock (i) -> string    entry i (past the end: the last; "" on an empty list)
//     ShowAchievements ()              the profile's achievements when online, else error 10
// A name not in the table answers false and changes nothing. Main thread only.

#include "game/ui/script_object.h"

class UnlockManagerScript : public ScriptObject {
public:
    static constexpr const char* kName = "UnlockManager";
    static constexpr int32_t kOfflineError = 10;

    bool Bind(lua_State* L);
};
