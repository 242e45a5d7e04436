#pragma once
// UserInterfaceScript: the Lua class "UserInterfaceSystem" through which page scripts build and
// drive the user interface system it carries: 58 functions that add pages, copy the items and
// groups the scripts built into pages, change pages, move and show selections, change texts,
// and reach a few game services (ui_game_services.h). Ids are given as names:
//
//     UserInterfaceSystem.addPage("main", true, "mainMenu")
//     UserInterfaceSystem.addUiHighlightGroup("main", UiHighlightGroup.create(...))
//     UserInterfaceSystem.changeToPage("main")
//
// A copy shares what the given object refers to (textures, texts, transitions, a group's
// elements); a page id that names no page drops it. A handle of another class, or one whose
// builder is gone, is refused and adds nothing. A text function or index read of an id that
// names nothing does nothing and reads 0.

#include "game/ui/script_object.h"

#include <cstdint>

class UserInterfaceSystem;

class UserInterfaceScript : public ScriptObject {
public:
    static constexpr const char* kName = "UserInterfaceSystem";
    // The error popups the dialog functions show: the quit confirmation and the leaderboard wait.
    static constexpr int32_t kQuitError = 14;
    static constexpr int32_t kLeaderboardWaitError = 15;

    // The system must outlive the Lua state the object is bound into.
    explicit UserInterfaceScript(UserInterfaceSystem& system) : m_system(system) {}

    // Registers the class in L with its functions; false when Lua has no room.
    bool Bind(lua_State* L);

private:
    // "name" (page id, handle of a T): a copy of the T into the page.
    template <class T>
    bool AddCopyFunction(const char* name);
    bool AddTextFunctions();

    UserInterfaceSystem& m_system;
};
