// Selection on the current page: moving, setting, showing and pressing the groups of its
// controller slots.

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_selectable_grid_group.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/state/run_report.h"
#include "game/ui/user_interface_system.h"

namespace {

UiSelectableGroup* AsSelectableGroup(const std::shared_ptr<UiElement>& element)
{
    // An element that reports IsGroup is treated as a UiSelectableGroup; a null element or a
    // non-group gives null, which every caller below takes as "do nothing".
    return element && element->IsGroup() ? static_cast<UiSelectableGroup*>(element.get()) : nullptr;
}

UiSelectableGridGroup* AsGrid(UiSelectableGroup* group)
{
    // Decided by the exact type id, so only a grid group passes and other selectable groups give
    // null.
    return group != nullptr && group->typeId == kUiSelectableGridGroupId ? static_cast<UiSelectableGridGroup*>(group)
                                                                         : nullptr;
}

// The linked groups that SetEntireGroupIndex selects in: highlight groups are left alone.
bool TakesEntireIndex(const UiElement& element)
{
    // Plain, scroll-kind, appearance and grid groups take the index; highlight groups and any
    // other kind are skipped.
    return element.typeId == kUiSelectableGroupId || IsScrollKind(element) ||
           element.typeId == kUiSelectableAppearenceGroupId || element.typeId == kUiSelectableGridGroupId;
}

void SetVisibleOf(const std::shared_ptr<UiElement>& element, bool visible)
{
    // Elements that are missing or not sprite kinds are ignored, so a page without search arrows
    // is left as it is.
    if (element && IsSpriteKind(*element))
        static_cast<UiSpriteItem&>(*element).visible = visible;
}

}  // namespace

bool UserInterfaceSystem::SlotAllowed(int32_t slot) const
{
    const UiPage* page = GetCurrentPage();
    // With no current page every slot is refused, slot 0 included.
    return page != nullptr && (slot == 0 || page->multiController);
}

UiSelectableGroup* UserInterfaceSystem::GroupInCurrentPage(uint32_t groupId) const
{
    return AsSelectableGroup(FindInCurrentPage(groupId));
}

UiSelectableGroup* UserInterfaceSystem::SlotGroup(int32_t slot) const
{
    return AsSelectableGroup(GetCurrentPageGroup(slot));
}

UiSelectableGroup* UserInterfaceSystem::SubGroup(int32_t slot) const
{
    const UiPage* page = GetCurrentPage();
    // The page maps the slot to a sub-group id, which is then looked up like any group of the
    // page.
    return page != nullptr ? GroupInCurrentPage(page->SubGroupSlot(slot)) : nullptr;
}

bool UserInterfaceSystem::MoveGroupSelection(int32_t delta, bool toggle)
{
    const bool moved = MoveMainGroup(delta, toggle);
    // Reports even when nothing moved; a null sub-group selects the main-group or grid form of the
    // line.
    ReportFocus(nullptr);
    return moved;
}

bool UserInterfaceSystem::MoveMainGroup(int32_t delta, bool toggle)
{
    const std::shared_ptr<UiElement> element = GetCurrentPageGroup(0);
    // A page whose slot-0 id names no element cannot move.
    if (!element)
        return false;
    bool toggled = false;
    if (UiSelectableGroup* group = AsSelectableGroup(element)) {
        group->MoveSelection(delta);
        toggled = group->ToggleSeparatedItem(toggle);
        if (group->typeId == kUiSelectableHighlightScrollGroupId)
            ShowSearchArrows(*group);
        ApplyButtonLinks(0, *group);
    } else if (element->typeId != kUiDisplayGroupId) {
        return false;
    }
    RefreshTicker(0);
    // Without a toggle request the result is true; with one, it is true only when
    // ToggleSeparatedItem reported a toggle.
    return !toggle || toggled;
}

void UserInterfaceSystem::ShowSearchArrows(const UiSelectableGroup& group)
{
    const auto& list = static_cast<const UiSelectableHighlightScrollGroup&>(group);
    const uint32_t slots = list.slotCount;
    const uint32_t shown = list.visibleMax;
    // A list that fits inside its window keeps its arrows as they are.
    if (slots <= shown)
        return;
    // Example with 10 slots and 4 shown: selected 5 (above 3) shows the up arrow, selected 0 hides
    // it, and 1 to 3 leave it unchanged. Selected below 6 shows the down arrow, 9 hides it, and 6
    // to 8 leave it unchanged.
    const uint32_t selected = uint32_t(list.selectedIndex);
    if (selected > shown - 1)
        SetVisibleOf(FindInCurrentPage(kSearchUpArrowId), true);
    else if (selected == 0)
        SetVisibleOf(FindInCurrentPage(kSearchUpArrowId), false);
    if (selected < slots - shown)
        SetVisibleOf(FindInCurrentPage(kSearchDownArrowId), true);
    else if (selected >= slots - 1)
        SetVisibleOf(FindInCurrentPage(kSearchDownArrowId), false);
}

void UserInterfaceSystem::MoveSubGroupSelection(int32_t delta)
{
    // Always slot 0's sub-group; links are applied with the sub-group as the group, and its index
    // goes into the focus line.
    UiSelectableGroup* group = SubGroup(0);
    if (group == nullptr)
        return;
    group->MoveSelection(delta);
    ApplyButtonLinks(0, *group);
    RefreshTicker(0);
    ReportFocus(group);
}

void UserInterfaceSystem::MoveGridSelection(int32_t delta, int32_t kind)
{
    UiSelectableGroup* group = SlotGroup(0);
    if (group == nullptr)
        return;
    // Kind 1 moves the column only when the slot group is a grid; kind 2 moves the selection of
    // any selectable group. Other kinds move nothing but still refresh the ticker and report.
    if (kind == 1) {
        if (UiSelectableGridGroup* grid = AsGrid(group))
            grid->MoveColumn(delta);
    } else if (kind == 2) {
        group->MoveSelection(delta);
    }
    RefreshTicker(0);
    ReportFocus(nullptr);
}

void UserInterfaceSystem::ReportFocus(const UiSelectableGroup* subGroup) const
{
    const UiPage* page = GetCurrentPage();
    UiSelectableGroup* group = SlotGroup(0);
    // Prints nothing unless reporting is on, the current page has a name and slot 0 has a
    // selectable group.
    if (!reportShownPages || page == nullptr || page->name.empty() || group == nullptr)
        return;
    const char* name = page->name.c_str();
    if (subGroup != nullptr)
        ReportRun("page %s focus %d sub %d", name, group->selectedIndex, subGroup->selectedIndex);
    else if (const UiSelectableGridGroup* grid = AsGrid(group))
        ReportRun("page %s focus %d column %d", name, grid->selectedIndex, grid->column);
    else
        ReportRun("page %s focus %d", name, group->selectedIndex);
}

void UserInterfaceSystem::setCurrentGroupIndex(int32_t slot, int32_t index)
{
    UiSelectableGroup* group = SlotAllowed(slot) ? SlotGroup(slot) : nullptr;
    if (group == nullptr)
        return;
    // The index is passed on unclamped, unlike SetGroupIndex.
    group->SetSelectedIndex(index);
    RefreshTicker(slot);
    ApplyButtonLinks(slot, *group);
}

void UserInterfaceSystem::SetGroupIndex(uint32_t groupId, int32_t slot, uint32_t index)
{
    UiSelectableGroup* group = SlotAllowed(slot) ? GroupInCurrentPage(groupId) : nullptr;
    if (group == nullptr)
        return;
    const uint32_t last = uint32_t(group->ElementCount() - 1);
    // Clamped to the last element: with 5 elements, index 9 becomes 4 and index 2 stays 2.
    group->SetSelectedIndex(int32_t(index > last ? last : index));
    RefreshTicker(slot);
    ApplyButtonLinks(slot, *group);
}

void UserInterfaceSystem::SetEntireGroupIndex(int32_t index)
{
    UiSelectableGroup* group = SlotGroup(0);
    if (group == nullptr)
        return;
    for (const std::shared_ptr<UiElement>& element : group->elements) {
        const UiSpriteButton* button = AsButton(element.get());
        UiSelectableGroup* linked = button != nullptr ? GroupInCurrentPage(button->linkId) : nullptr;
        if (linked == nullptr || !TakesEntireIndex(*linked))
            continue;
        // The two branches differ only in order: a visible button's linked group stops showing
        // only its selection before the index is set, and a hidden button's after.
        if (button->visible) {
            linked->ShowSelectedOnly(false);
            linked->SetSelectedIndex(index);
        } else {
            linked->SetSelectedIndex(index);
            linked->ShowSelectedOnly(false);
        }
    }
    // Applied once after the loop, so the selected button's linked group and the others end up as
    // the links decide.
    ApplyButtonLinks(0, *group);
}

void UserInterfaceSystem::ReinitialiseSelection(int32_t slot)
{
    UiSelectableGroup* group = SlotAllowed(slot) ? SlotGroup(slot) : nullptr;
    if (group == nullptr)
        return;
    group->Initialise();
    ApplyButtonLinks(slot, *group);
}

void UserInterfaceSystem::ReinitialiseSubSelection(int32_t slot)
{
    UiSelectableGroup* group = SlotAllowed(slot) ? SubGroup(slot) : nullptr;
    if (group == nullptr)
        return;
    group->Initialise();
    ApplyButtonLinks(slot, *group);
}

void UserInterfaceSystem::ReinitialiseAllSubSelection(int32_t slot)
{
    UiSelectableGroup* group = SlotAllowed(slot) ? SlotGroup(slot) : nullptr;
    if (group == nullptr)
        return;
    // Each button's linked group is initialised and has its links applied in button order; buttons
    // without a linked group on the page are skipped.
    for (const std::shared_ptr<UiElement>& element : group->elements) {
        const UiSpriteButton* button = AsButton(element.get());
        UiSelectableGroup* linked = button != nullptr ? GroupInCurrentPage(button->linkId) : nullptr;
        if (linked == nullptr)
            continue;
        linked->Initialise();
        ApplyButtonLinks(slot, *linked);
    }
}

void UserInterfaceSystem::ReinitialiseCurrentGrid()
{
    // Initialises slot 0's selectable group of any kind, not only a grid.
    if (UiSelectableGroup* group = SlotGroup(0))
        group->Initialise();
}

void UserInterfaceSystem::ResetCurrentSelection()
{
    UiSelectableGroup* group = SlotGroup(0);
    if (group == nullptr)
        return;
    group->SetSelectedIndex(0);
    ApplyButtonLinks(0, *group);
    // Looked up after ApplyButtonLinks, which can change the slot's sub-group id, so the group
    // reset is the one the selected button now links to.
    if (UiSelectableGroup* subGroup = SubGroup(0))
        subGroup->SetSelectedIndex(0);
}

bool UserInterfaceSystem::SetActiveGridSlots(int32_t delta)
{
    UiSelectableGridGroup* grid = AsGrid(SlotGroup(0));
    // False when slot 0's group is not a grid; otherwise AddRemoveRow's own result.
    return grid != nullptr && grid->AddRemoveRow(delta);
}

void UserInterfaceSystem::ShowCurrentGroup(int32_t slot, bool show)
{
    if (UiSelectableGroup* group = SlotAllowed(slot) ? SlotGroup(slot) : nullptr)
        group->ShowSelectedOnly(show);
}

void UserInterfaceSystem::ShowGroup(int32_t slot, uint32_t groupId, bool show)
{
    UiSelectableGroup* group = SlotAllowed(slot) ? GroupInCurrentPage(groupId) : nullptr;
    if (group == nullptr)
        return;
    group->ShowSelectedOnly(show);
    // Only showing re-initialises the group; hiding keeps its selection.
    if (show)
        group->Initialise();
}

void UserInterfaceSystem::ShowCurrentSubGroup(int32_t slot, bool show)
{
    if (UiSelectableGroup* group = SlotAllowed(slot) ? SubGroup(slot) : nullptr)
        group->ShowSelectedOnly(show);
}

void UserInterfaceSystem::ShowAllSubGroups(int32_t slot, bool show)
{
    UiSelectableGroup* group = SlotAllowed(slot) ? SlotGroup(slot) : nullptr;
    if (group == nullptr)
        return;
    for (const std::shared_ptr<UiElement>& element : group->elements) {
        const UiSpriteButton* button = AsButton(element.get());
        if (UiSelectableGroup* linked = button != nullptr ? GroupInCurrentPage(button->linkId) : nullptr)
            linked->ShowSelectedOnly(show);
    }
}

int32_t UserInterfaceSystem::GetCurrentGroupIndex(int32_t slot) const
{
    const UiSelectableGroup* group = SlotGroup(slot);
    // A missing group and a selection at index 0 both read 0.
    return group != nullptr ? group->selectedIndex : 0;
}

int32_t UserInterfaceSystem::GetGroupIndex(uint32_t groupId) const
{
    const UiSelectableGroup* group = GroupInCurrentPage(groupId);
    return group != nullptr ? group->selectedIndex : 0;
}

int32_t UserInterfaceSystem::PressSelectedButton(int32_t slot)
{
    const UiPage* page = GetCurrentPage();
    // SlotAllowed is not checked here; the page must be visible, otherwise the press gives 0.
    UiSelectableGroup* group = page != nullptr && page->visible ? SlotGroup(slot) : nullptr;
    if (group == nullptr)
        return 0;
    return PassPressToLinkedList(*group, group->PressSelected());
}

int32_t UserInterfaceSystem::PressGridSelection()
{
    UiSelectableGridGroup* grid = AsGrid(SlotGroup(0));
    if (grid == nullptr)
        return 0;
    return PassPressToLinkedList(*grid, grid->PressSelectedCell());
}

int32_t UserInterfaceSystem::PassPressToLinkedList(const UiSelectableGroup& group, int32_t result)
{
    // Any result other than kPressNothing is returned as the button gave it.
    if (result != UiSpriteButton::kPressNothing)
        return result;
    UiSelectableGroup* linked = GroupInCurrentPage(group.GetSelectedButtonLinkId());
    // Only a scroll-kind linked group takes the press; otherwise the original kPressNothing comes
    // back.
    return linked != nullptr && IsScrollKind(*linked) ? linked->PressSelected() : result;
}
