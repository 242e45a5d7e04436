#include "game/ui/user_interface_script.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_display_group.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_selectable_appearence_group.h"
#include "game/ui/items/ui_selectable_grid_group.h"
#include "game/ui/items/ui_selectable_highlight_group.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_selectable_scroll_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/user_interface_system.h"

template <class T>
bool UserInterfaceScript::AddCopyFunction(const char* name)
{
    ScriptValueList arguments = ScriptValueList::Of("s");
    arguments.AddPointer<T>(nullptr);
    UserInterfaceSystem& system = m_system;
    return AddMethod(
        name,
        [&system](ScriptValueList& a, ScriptValueList&) {
            const auto& given = *static_cast<const T*>(a.PointerAt(1));
            system.AddElementToPage(StringHash(a.StringAt(0)), std::make_shared<T>(given));
        },
        arguments, {});
}

bool UserInterfaceScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    UserInterfaceSystem& system = m_system;
    bool bound = AddMethod(
        "addPage",
        [&system](ScriptValueList& a, ScriptValueList&) {
            system.AddPage(StringHash(a.StringAt(0)), a.BoolAt(1), StringHash(a.StringAt(2)));
        },
        ScriptValueList::Of("sbs"), {});
    bound = bound && AddCopyFunction<UiSpriteItem>("addUiSpriteItem");
    bound = bound && AddCopyFunction<UiSpriteButton>("addUiSpriteButton");
    bound = bound && AddCopyFunction<UiFontItem>("addUiFontItem");
    bound = bound && AddCopyFunction<UiSelectableHighlightScrollGroup>("addUiHighlightScrollGroup");
    bound = bound && AddCopyFunction<UiSelectableHighlightGroup>("addUiHighlightGroup");
    bound = bound && AddCopyFunction<UiSelectableScrollGroup>("addScrollGroup");
    bound = bound && AddCopyFunction<UiSelectableAppearenceGroup>("addAppearenceGroup");
    bound = bound && AddCopyFunction<UiSelectableGridGroup>("addGridGroup");
    bound = bound && AddCopyFunction<UiSelectableGroup>("addGroup");
    bound = bound && AddCopyFunction<UiDisplayGroup>("addDisplayGroup");
    bound = bound && AddMethod(
                         "changeToPage",
                         [&system](ScriptValueList& a, ScriptValueList&) { system.changeToPage(StringHash(a.StringAt(0))); },
                         ScriptValueList::Of("s"), {});
    bound = bound && AddMethod(
                         "setPageGroupId",
                         [&system](ScriptValueList& a, ScriptValueList&) {
                             system.setPageGroupId(StringHash(a.StringAt(0)), int32_t(a.UIntAt(1)),
                                                   StringHash(a.StringAt(2)));
                         },
                         ScriptValueList::Of("sus"), {});
    EndRegistration();
    return bound;
}
