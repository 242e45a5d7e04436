#pragma once
// UiFontClass: the Lua class "UiFont" through which page scripts build font items. "create"
// starts an item; every other function acts on the class's last item and returns its handle
// ("setHasTickerShader" returns nothing), which the script hands to the user interface system
// to copy the item into a page:
//
//     UiFont.create("title", true)
//     UiFont.addFontStringId("S_TITLE", 0.5, 0.9, 0, "CENTER")
//
// A function called before the first "create" is refused: it changes nothing and returns
// nothing.
// Handles stay valid as long as the class object.

#include "game/ui/items/ui_font_item.h"
#include "game/ui/script_object.h"
#include "game/ui/ui_staging_list.h"

#include <memory>
#include <vector>

class UiFontTransition;

class UiFontClass : public ScriptObject {
public:
    static constexpr const char* kName = "UiFont";

    UiFontClass() : ScriptObject(kUserdataClass) {}

    // Registers the class in L with its functions; false when Lua has no room.
    bool Bind(lua_State* L);

    // The items made so far, in creation order.
    const std::vector<std::unique_ptr<UiFontItem>>& Items() const { return m_items.Objects(); }

private:
    bool Create(ScriptValueList& arguments, ScriptValueList& results);
    bool AddFontString(ScriptValueList& arguments, ScriptValueList& results);
    bool SetFont(ScriptValueList& arguments, ScriptValueList& results);
    bool SetSize(ScriptValueList& arguments, ScriptValueList& results);
    bool SetHasTickerShader(ScriptValueList& arguments, ScriptValueList& results);
    bool AddFontStringColor(ScriptValueList& arguments, ScriptValueList& results);
    bool AddFontTransition(ScriptValueList& arguments, ScriptValueList& results);
    // The last item's handle; false (refusing the call) before the first.
    bool ReturnLast(ScriptValueList& results) const;

    UiStagingList<UiFontItem> m_items;
    std::vector<std::shared_ptr<UiFontTransition>> m_transitions;    // every transition made
};
