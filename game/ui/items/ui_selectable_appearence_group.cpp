/*
 * Keeps only the selected sprite visible. MoveSelection wraps the index, refreshes and runs the
 * group functions, while SetSelectedIndex refreshes without running them.
 */
#include "game/ui/items/ui_selectable_appearence_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_item.h"

UiSelectableAppearenceGroup::UiSelectableAppearenceGroup(uint32_t id, int32_t layout, uint32_t scriptStateId)
    : UiSelectableGroup(id, kUiSelectableAppearenceGroupId, layout, scriptStateId)
{
}

void UiSelectableAppearenceGroup::MoveSelection(int32_t delta)
{
    selectedIndex = WrappedIndex(delta);
    RefreshAppearance();
    RunFunctions();
}

void UiSelectableAppearenceGroup::SetSelectedIndex(int32_t index)
{
    selectedIndex = index;
    RefreshAppearance();
}

void UiSelectableAppearenceGroup::RefreshAppearance()
{
    for (size_t i = 0; i < elements.size(); ++i) {
        // Non-sprite elements keep their visibility, and an index outside the list hides every
        // sprite.
        if (IsSpriteKind(*elements[i]))
            static_cast<UiSpriteItem&>(*elements[i]).visible = int32_t(i) == selectedIndex;
    }
}
