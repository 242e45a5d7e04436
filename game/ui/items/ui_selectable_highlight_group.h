#pragma once
// UiSelectableHighlightGroup: a menu of buttons whose selected one shows its rollover and takes
// the group's `selectedScale`; the others drop their rollover and go back to scale 1. Moves wrap
// once around the element list and call the group's functions.

#include "game/ui/items/ui_selectable_group.h"

class UiSelectableHighlightGroup : public UiSelectableGroup {
public:
    UiSelectableHighlightGroup(uint32_t id, int32_t layout, uint32_t scriptStateId);
    // The selectable-group part of any group, under this kind's behaviour (its type id kept).
    explicit UiSelectableHighlightGroup(const UiSelectableGroup& group) : UiSelectableGroup(group) {}

    bool Initialise() override;
    void MoveSelection(int32_t delta) override;
    void SetSelectedIndex(int32_t index) override;
    // Marks the selected button; font items and sub-groups are left alone.
    void RefreshHighlight();
};
