#pragma once
// UiSelectableAppearenceGroup ("Appearence" spelled so): alternative pictures of which only the
// selected one is visible. Moves wrap once around the element list and call the group's
// functions; `Initialise` only puts the selection back on the first and shows nothing anew.

#include "game/ui/items/ui_selectable_group.h"

class UiSelectableAppearenceGroup : public UiSelectableGroup {
public:
    UiSelectableAppearenceGroup(uint32_t id, int32_t layout, uint32_t scriptStateId);
    // The selectable-group part of any group, under this kind's behaviour (its type id kept).
    explicit UiSelectableAppearenceGroup(const UiSelectableGroup& group) : UiSelectableGroup(group) {}

    void MoveSelection(int32_t delta) override;
    void SetSelectedIndex(int32_t index) override;
    // Shows the selected sprite or button and hides the others.
    void RefreshAppearance();
};
