#pragma once
// UiSelectableHighlightScrollGroup: a vertical list longer than its window. The buttons sit on
// slots given by the script; a window of `visibleMax` entries starting at `firstVisible` follows
// the selection, and the entries above the window go to the last slots (which the script makes
// invisible). An optional separated last item is reached and left by a toggle. The group loops
// by default, but never selects an entry at or past its slot count. Only buttons are laid out;
// other elements keep their index and stay as they are.

#include "game/ui/items/ui_selectable_group.h"

#include <vector>

class UiSelectableHighlightScrollGroup : public UiSelectableGroup {
public:
    UiSelectableHighlightScrollGroup(uint32_t id, int32_t layout, uint32_t scriptStateId);

    // False, changing nothing, with fewer elements than slots. With no slots nothing is laid out.
    bool Initialise() override;
    void MoveSelection(int32_t delta) override;
    bool ToggleSeparatedItem(bool toggle) override;
    // Remembers the entry left for the separated item; marks without laying out.
    void SetSelectedIndex(int32_t index) override;
    void RefreshLayout() override;

    void AddSlot(const float3& position, bool visible);

    uint32_t visibleMax = 1;
    std::vector<float3> slotPositions;
    std::vector<uint8_t> slotVisible;
    int32_t firstVisible = 0;
    float textOffsetY = 0;
    bool lastItemSeparated = false;
    int32_t indexBeforeSeparated = 0;

private:
    // Keeps the selection inside the window of `visibleMax` entries.
    void ApplyWindow();
    void LayOut();
    // The selected button shows its rollover; `withScale` also gives it the selected scale.
    void MarkSelection(bool withScale);
    void Highlight(UiSpriteButton& button, bool selected, bool withScale) const;
    void PlaceOnSlot(UiSpriteButton& button, int32_t slot);
};

// The look of a selectable button, or of a locked one (dark, pressed by nothing).
void ApplyLockLook(UiSpriteButton& button, bool selectable);
