#pragma once
// UiGroupClass: one of the seven Lua classes through which page scripts build groups: "UiGroup"
// (plain), "UiHighlightGroup", "UiAppearenceGroup", "UiDisplayGroup", "UiGridGroup",
// "UiHighlightScrollGroup" and "UiScrollGroup". A script calls "create" to start a group (the
// layout handle from "getGroupType"), fills it through the other functions, each acting on the
// class's last group and returning its handle, and hands the handle to the user interface
// system, which copies the group into a page:
//
//     local menu = UiHighlightGroup.create("menu", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
//     UiHighlightGroup.addButtonToGroup("play")
//
// Elements are added by name from the pages of the user interface system; a name that names
// no element adds nothing. A function called before the class's first "create" is refused: it
// changes nothing and returns nothing. Handles stay valid as long as the class object.

#include "game/ui/items/ui_element.h"
#include "game/ui/script_object.h"
#include "game/ui/ui_staging_list.h"

#include <cstdint>
#include <string_view>

class UserInterfaceSystem;
class UiSelectableGroup;

// What a layout handle points at: 1 HORIZONTAL, 2 VERTICAL, 3 GRID, 0 anything else.
struct UiLayoutCode {
    int32_t code = 0;
};

class UiGroupClass : public ScriptObject {
public:
    enum class Kind { Plain, Highlight, Appearence, Display, Grid, HighlightScroll, Scroll };

    // `ui` gives the elements by name and must outlive the class object.
    UiGroupClass(Kind kind, UserInterfaceSystem& ui);

    // Registers the class under its name in L with its functions; false when Lua has no room.
    bool Bind(lua_State* L);
    static const char* ClassName(Kind kind);
    // The layout names are compared exactly.
    static int32_t LayoutCodeOf(std::string_view name);

    // The groups made so far, in creation order.
    const std::vector<std::unique_ptr<UiElement>>& Groups() const { return m_groups.Objects(); }

private:
    using Callee = bool (UiGroupClass::*)(ScriptValueList&, ScriptValueList&);
    struct Function {
        const char* name;
        const char* arguments;      // letters of ScriptValueList::Of; 'l' a layout handle
        Callee callee;
    };

    const std::vector<Function>& Functions() const;
    ScriptValueList ArgumentsOf(const char* letters) const;
    ScriptValueList HandleList() const;
    // The last group as a selectable group; null before the first or for display groups.
    UiSelectableGroup* LastSelectable() const;
    bool ReturnLast(ScriptValueList& results) const;

    bool GetGroupType(ScriptValueList& arguments, ScriptValueList& results);
    bool Create(ScriptValueList& arguments, ScriptValueList& results);
    bool SetInactiveHide(ScriptValueList& arguments, ScriptValueList& results);
    bool SetIgnoreVisibility(ScriptValueList& arguments, ScriptValueList& results);
    bool SetIgnoreRepositioning(ScriptValueList& arguments, ScriptValueList& results);
    bool AddElement(ScriptValueList& arguments, ScriptValueList& results);
    bool AddSelectableElement(ScriptValueList& arguments, ScriptValueList& results);
    bool AddFunction(ScriptValueList& arguments, ScriptValueList& results);
    bool Initialise(ScriptValueList& arguments, ScriptValueList& results);
    bool SetSelectedScale(ScriptValueList& arguments, ScriptValueList& results);
    bool AddSlot(ScriptValueList& arguments, ScriptValueList& results);
    bool SetVisibleMax(ScriptValueList& arguments, ScriptValueList& results);
    bool SetLooping(ScriptValueList& arguments, ScriptValueList& results);
    bool SetLastItemSeparated(ScriptValueList& arguments, ScriptValueList& results);
    bool SetSlotIgnore(ScriptValueList& arguments, ScriptValueList& results);
    bool SetVisibility(ScriptValueList& arguments, ScriptValueList& results);
    bool SetSideScales(ScriptValueList& arguments, ScriptValueList& results);
    bool SetSideOpacity(ScriptValueList& arguments, ScriptValueList& results);
    void AddByName(const std::string& name, bool selectable);

    Kind m_kind;
    UserInterfaceSystem& m_ui;
    UiStagingList<UiElement> m_groups;
    UiStagingList<UiLayoutCode> m_layouts;
};
