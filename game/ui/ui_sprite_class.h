#pragma once
// UiSpriteClass: the Lua class "UiSprite" through which page scripts build sprite items and
// sprite buttons. "createParams" makes a parameter record (texture and position), which
// "createSprite" and "createButton" build an item from; the other functions decorate the last
// sprite or the last button made (texts, fonts, colours, links, functions, transitions,
// behaviours, highlighters; "addSpriteExitTransition" and the curve's flag give the sprite
// transitions that run when its page is left) and return its handle, which the script hands to the user interface
// system to copy the item into a page:
//
//     local params = UiSprite.createParams("play_button", 0.5, 0.6, 0)
//     UiSprite.createButton("play", params, true, "Frontend")
//     UiSprite.addFunctionToButton("onPlay", "")
//     UserInterfaceSystem.addUiSpriteButton("main", UiSprite.addButtonStringId("S_PLAY", 0.5, 0.6, 0, "CENTER"))
//
// A function of the last sprite or button called before one was made is refused: it changes
// nothing and returns nothing. Handles stay valid as long as the class object.

#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/script_object.h"
#include "game/ui/ui_staging_list.h"

#include <memory>
#include <vector>

class UiBehaviour;
class UiTransition;
class UserInterfaceSystem;

class UiSpriteClass : public ScriptObject {
public:
    static constexpr const char* kName = "UiSprite";

    // `ui` gives the buttons of "setRollOverVisible" and must outlive the class object.
    explicit UiSpriteClass(UserInterfaceSystem& ui) : ScriptObject(kTableClass), m_ui(ui) {}

    // Registers the class in L with its 45 functions; false when Lua has no room.
    bool Bind(lua_State* L);

    const std::vector<std::unique_ptr<UiSpriteItem>>& Sprites() const { return m_sprites.Objects(); }
    const std::vector<std::unique_ptr<UiSpriteButton>>& Buttons() const { return m_buttons.Objects(); }

    // Animation objects made for the items, kept as long as the class object.
    void Keep(std::shared_ptr<UiTransition> transition);
    void Keep(std::shared_ptr<UiBehaviour> behaviour);

private:
    bool CreateParams(ScriptValueList& arguments, ScriptValueList& results);
    bool CreateButton(ScriptValueList& arguments, ScriptValueList& results);
    bool CreateSprite(ScriptValueList& arguments, ScriptValueList& results);
    bool SetRollOverVisible(ScriptValueList& arguments, ScriptValueList& results);

    UserInterfaceSystem& m_ui;
    UiStagingList<UiSpriteParams> m_params;
    UiStagingList<UiSpriteButton> m_buttons;
    UiStagingList<UiSpriteItem> m_sprites;
    std::vector<std::shared_ptr<UiTransition>> m_transitions;
    std::vector<std::shared_ptr<UiBehaviour>> m_behaviours;
};
