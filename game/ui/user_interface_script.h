#pragma once
// UserInterfaceScript: the Lua class "UserInterfaceSystem" through which page scripts build and
// drive the user interface system it carries. So far the functions that build pages: "addPage",
// the add functions that copy an item or group the script built (its handle) into a page, and
// "changeToPage" and "setPageGroupId":
//
//     UserInterfaceSystem.addPage("main", true, "mainMenu")
//     UserInterfaceSystem.addUiHighlightGroup("main", UiHighlightGroup.create(...))
//
// A copy shares what the given object refers to (textures, texts, transitions, a group's
// elements); a page id that names no page drops it. A handle of another class, or one whose
// builder is gone, is refused and adds nothing.

#include "game/ui/script_object.h"

#include <cstdint>

class UserInterfaceSystem;

class UserInterfaceScript : public ScriptObject {
public:
    static constexpr const char* kName = "UserInterfaceSystem";

    // The system must outlive the Lua state the object is bound into.
    explicit UserInterfaceScript(UserInterfaceSystem& system) : m_system(system) {}

    // Registers the class in L with its functions; false when Lua has no room.
    bool Bind(lua_State* L);

private:
    // "name" (page id, handle of a T): a copy of the T into the page.
    template <class T>
    bool AddCopyFunction(const char* name);

    UserInterfaceSystem& m_system;
};
