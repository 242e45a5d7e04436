/*
 * Runs a sprite button's frame, which adds a pass of transitions and behaviours plus the
 * highlighter while selected, and presses it by calling its Lua functions in its script state.
 */
#include "game/ui/items/ui_sprite_button.h"

#include "game/ui/items/ui_behaviour.h"

UiSpriteButton::UiSpriteButton(uint32_t id, const UiSpriteParams& params, uint32_t scriptStateId)
    : UiSpriteItem(id, kUiSpriteButtonId, params), scriptStateId(scriptStateId)
{
}

void UiSpriteButton::Update(float dt)
{
    UpdateTransitions(dt);
    if (rolloverShown && highlighter)
        highlighter->Update(*this, dt);
    UpdateBehaviours(dt);
    UiSpriteItem::Update(dt);
}

UiSpriteButton::PressResult UiSpriteButton::Press()
{
    if (locked)
        return kPressLocked;
    PressResult result = kPressNothing;
    if (scriptStateId == 0)
        return result;
    ScriptSystem* scripts = ScriptSystem::Instance();
    for (UiButtonFunction& function : functions) {
        if (scripts != nullptr)
            scripts->CallGlobal(scriptStateId, function.function.c_str(), function.arguments, &function.results);
        // Decided by name alone: any name lacking the substring "empty" (case-sensitive) sets
        // kPressRan, even when no script system is present.
        if (function.function.find("empty") == std::string::npos)
            result = kPressRan;
    }
    return result;
}
