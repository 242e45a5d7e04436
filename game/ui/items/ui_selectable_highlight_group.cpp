/*
 * A highlight group selects by wrapping once around the element list. It marks the selected button
 * with its rollover and `selectedScale` and resets the others, and it calls the group functions
 * after each move.
 */
#include "game/ui/items/ui_selectable_highlight_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_button.h"

UiSelectableHighlightGroup::UiSelectableHighlightGroup(uint32_t id, int32_t layout, uint32_t scriptStateId)
    : UiSelectableGroup(id, kUiSelectableHighlightGroupId, layout, scriptStateId)
{
}

bool UiSelectableHighlightGroup::Initialise()
{
    selectedIndex = 0;
    RefreshHighlight();
    return true;
}

void UiSelectableHighlightGroup::MoveSelection(int32_t delta)
{
    selectedIndex = WrappedIndex(delta);
    RefreshHighlight();
    // The functions run after the refresh, so scripts see the new marks.
    RunFunctions();
}

void UiSelectableHighlightGroup::SetSelectedIndex(int32_t index)
{
    selectedIndex = index;
    RefreshHighlight();
}

void UiSelectableHighlightGroup::RefreshHighlight()
{
    for (size_t i = 0; i < elements.size(); ++i) {
        UiSpriteButton* button = ButtonAt(i);
        if (button == nullptr)
            continue;
        const bool selected = int32_t(i) == selectedIndex;
        button->rolloverShown = selected;
        // Every unselected button is set back to scale 1, even when a script gave it another
        // scale.
        button->scale = selected ? selectedScale : float3{1, 1, 1};
    }
}
