/*
 * A scroll list whose buttons sit on script-given slots. `Initialise` places the first entries on
 * the slots and applies the lock look. `MoveSelection` steps with looping, refuses any entry at or
 * past `slotCount`, moves the window with `ApplyWindow`, and then places and marks the buttons
 * with `LayOut`. `ToggleSeparatedItem` and `SetSelectedIndex` remember the entry left for the
 * separated last item. `textOffsetY`, set in `Initialise`, is the text offset that every later
 * placement uses.
 */
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_button.h"

#include <algorithm>

namespace {

// A slot index read with the list clamp: past the end (or negative) reads the last.
size_t ClampedSlot(int32_t slot, size_t count)
{
    // An empty list has no slot to read, so callers must pass a count above zero; `LayOut` returns
    // early when there are no slots.
    return slot < 0 || size_t(slot) >= count ? count - 1 : size_t(slot);
}

}  // namespace

UiSelectableHighlightScrollGroup::UiSelectableHighlightScrollGroup(uint32_t id, int32_t layout,
                                                                   uint32_t scriptStateId)
    : UiSelectableGroup(id, kUiSelectableHighlightScrollGroupId, layout, scriptStateId, true)
{
}

void UiSelectableHighlightScrollGroup::AddSlot(const float3& position, bool visible)
{
    slotPositions.push_back(position);
    slotVisible.push_back(visible);
    // `slotCount` counts the slots added here, visible or not.
    ++slotCount;
}

bool UiSelectableHighlightScrollGroup::Initialise()
{
    // This returns before `firstVisible` is touched, so a failed call changes nothing.
    if (elements.size() < slotPositions.size())
        return false;
    firstVisible = 0;
    if (slotPositions.empty())
        return true;
    for (size_t i = 0; i < elements.size(); ++i) {
        UiSpriteButton* button = ButtonAt(i);
        if (button == nullptr)
            continue;
        // Buttons beyond the slots are hidden until `LayOut` places them.
        if (i >= slotPositions.size()) {
            button->visible = false;
            continue;
        }
        // An element with no flag in `selectable` gets the locked look.
        ApplyLockLook(*button, i < selectable.size() && selectable[i]);
        button->visible = slotVisible[i];
        // The button's text y is taken as its offset from its slot. The last button placed sets
        // the offset that `PlaceOnSlot` uses later.
        textOffsetY = button->textPosition.y;
        button->position.y = slotPositions[i].y;
        button->textPosition.y = slotPositions[i].y + textOffsetY;
        Highlight(*button, int32_t(i) == selectedIndex, true);
    }
    ApplyWindow();
    // A second pass is needed only when the window no longer starts at entry 0.
    if (firstVisible != 0)
        LayOut();
    return true;
}

void UiSelectableHighlightScrollGroup::MoveSelection(int32_t delta)
{
    if (delta == 0)
        return;
    const int32_t count = ElementCount();
    const int32_t index = SteppedIndex(delta);
    // With 6 elements and `slotCount` 4, stepping from 3 by 1 gives 4 and is refused. Stepping
    // from 0 by -1 loops to 5 and is refused as well.
    if (index >= count || index < 0 || int64_t(index) >= int64_t(slotCount))
        return;
    selectedIndex = index;
    // The window has to move before `LayOut`, which reads `firstVisible`.
    ApplyWindow();
    LayOut();
    RunFunctions();
}

bool UiSelectableHighlightScrollGroup::ToggleSeparatedItem(bool toggle)
{
    if (!lastItemSeparated || !toggle)
        return false;
    const int32_t last = ElementCount() - 1;
    if (selectedIndex == last) {
        selectedIndex = indexBeforeSeparated;
    } else {
        indexBeforeSeparated = selectedIndex;
        selectedIndex = last;
    }
    // Only the rollover is marked here; the `LayOut` that follows marks again with the scale.
    MarkSelection(false);
    LayOut();
    RunFunctions();
    return true;
}

void UiSelectableHighlightScrollGroup::SetSelectedIndex(int32_t index)
{
    // Selecting the separated item directly also remembers the entry to return to.
    if (lastItemSeparated && index == ElementCount() - 1 && index != selectedIndex)
        indexBeforeSeparated = selectedIndex;
    selectedIndex = index;
    MarkSelection(false);
}

void UiSelectableHighlightScrollGroup::RefreshLayout()
{
    MarkSelection(false);
    LayOut();
}

void UiSelectableHighlightScrollGroup::ApplyWindow()
{
    // With `visibleMax` 3, `firstVisible` 0 and selection 4, the lowest start is 2, so the window
    // becomes entries 2 to 4. Stepping back to 1 gives min(max(2, -1), 1) = 1. The 64-bit math
    // keeps the subtraction of the unsigned maximum from wrapping.
    const int64_t lowest = int64_t(selectedIndex) - int64_t(visibleMax) + 1;
    firstVisible = int32_t(std::min<int64_t>(std::max<int64_t>(firstVisible, lowest), selectedIndex));
}

void UiSelectableHighlightScrollGroup::LayOut()
{
    if (slotPositions.empty())
        return;
    const int32_t slots = int32_t(slotPositions.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        UiSpriteButton* button = ButtonAt(i);
        if (button == nullptr)
            continue;
        const int32_t index = int32_t(i);
        // Entries above the window take the last slots. With 5 slots and `firstVisible` 2, entry 0
        // goes to slot 3 and entry 1 to slot 4. Entries further down the list than the slots reach
        // are not moved.
        if (index < firstVisible)
            PlaceOnSlot(*button, slots - firstVisible + index);
        else if (index - firstVisible < slots)
            PlaceOnSlot(*button, index - firstVisible);
    }
    MarkSelection(true);
}

void UiSelectableHighlightScrollGroup::PlaceOnSlot(UiSpriteButton& button, int32_t slot)
{
    // Slot visibility, not the button's own, decides whether the button shows.
    const size_t at = ClampedSlot(slot, slotPositions.size());
    const float y = slotPositions[at].y;
    button.visible = slotVisible[at];
    button.position.y = y;
    button.rolloverPosition.y = y;
    button.textPosition.y = y + textOffsetY;
}

void UiSelectableHighlightScrollGroup::MarkSelection(bool withScale)
{
    for (size_t i = 0; i < elements.size(); ++i) {
        UiSpriteButton* button = ButtonAt(i);
        if (button == nullptr)
            continue;
        Highlight(*button, int32_t(i) == selectedIndex, withScale);
    }
}

void UiSelectableHighlightScrollGroup::Highlight(UiSpriteButton& button, bool selected, bool withScale) const
{
    button.rolloverShown = selected;
    // Without the scale, only the rollover changes and the scale stays as it was.
    if (withScale)
        button.scale = selected ? selectedScale : float3{1, 1, 1};
}

void ApplyLockLook(UiSpriteButton& button, bool selectable)
{
    // A button that is not selectable is darkened, locked and shows its lock link.
    button.shade = selectable ? 1.0f : 0.1f;
    button.brightness = selectable ? 1.0f : 0.6f;
    button.locked = !selectable;
    button.lockLinkVisible = !selectable;
}
