// Button links and the ticker: the selected button of a moved group opens the group it links
// to, the other buttons' linked groups hide (or follow their buttons), display groups of
// captions line up with their buttons, and the ticker picks the selected button's text.

#include "engine/scene/text/text.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_display_group.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/user_interface_system.h"

namespace {

// The captions of a display group take the button's coordinate across the menu's layout.
void LineUpDisplayGroup(UiDisplayGroup& captions, const UiSpriteButton& button, int32_t menuLayout)
{
    // The captions show or hide along with their button.
    captions.SetVisible(button.visible);
    // A vertical menu copies the button's y to each caption, and any other layout copies its x.
    // For example, with a button at y 0.4 in a vertical menu, every caption sprite and its text
    // move to y 0.4 and keep their x.
    const bool vertical = menuLayout == UiSelectableGroup::kLayoutVertical;
    for (const std::shared_ptr<UiElement>& element : captions.elements) {
        if (IsSpriteKind(*element)) {
            auto& caption = static_cast<UiSpriteItem&>(*element);
            if (vertical) {
                caption.position.y = button.position.y;
                caption.textPosition.y = button.textPosition.y;
            } else {
                caption.position.x = button.position.x;
                caption.textPosition.x = button.textPosition.x;
            }
        } else if (element->IsGroup()) {
            // A group of sprites is placed by its own layout, all of it on the point its first
            // element gives.
            auto& group = static_cast<UiSelectableGroup&>(*element);
            // Empty groups and groups not led by a sprite stay where they are.
            if (group.elements.empty() || !IsSpriteKind(*group.elements.front()))
                continue;
            const float3& first = static_cast<const UiSpriteItem&>(*group.elements.front()).position;
            const bool groupVertical = group.layout == UiSelectableGroup::kLayoutVertical;
            // A vertical group keeps its first element's x and takes the button's y; any other
            // group takes the button's x and keeps its first element's y.
            PlaceSprites(group.elements, groupVertical ? first.x : button.position.x,
                         groupVertical ? button.position.y : first.y);
        }
    }
}

// A sprite linked to an unselected button of a group that keeps its links shown sits on it.
void PlaceOnButton(UiSpriteItem& item, const UiSpriteButton& button, const float3& at, float from, float to,
                   float opacity)
{
    item.scale = button.scale;
    // The depth stays the item's own; only x and y come from the point.
    item.position = {at.x, at.y, item.position.z};
    item.visible = button.visible;
    item.opacityFrom = from;
    item.opacityTo = to;
    item.opacity = opacity;
}

void FollowUnselectedButton(UiElement& linked, const UiSpriteButton& button)
{
    // The point includes both offsets: position (0.5, 0.3), offset (0.1, 0) and offsetNow (0,
    // 0.02) give (0.6, 0.32).
    const float3 at = button.position + button.offset + button.offsetNow;
    if (IsSpriteKind(linked)) {
        auto& item = static_cast<UiSpriteItem&>(linked);
        PlaceOnButton(item, button, at, button.opacityFrom, button.opacityTo, button.opacity);
        // Text drawn from a key moves onto the sprite and takes the button's opacity.
        if (item.textFromKey) {
            item.textPosition = item.position;
            item.SetOpacity(button.opacity);
        }
        return;
    }
    // Linked elements other than sprites and appearance groups are not moved.
    if (linked.typeId != kUiSelectableAppearenceGroupId)
        return;
    auto& looks = static_cast<UiSelectableGroup&>(linked);
    if (looks.ignoreRepositioning)
        return;
    for (size_t j = 0; j < looks.elements.size(); ++j) {
        if (!IsSpriteKind(*looks.elements[j]))
            continue;
        auto& item = static_cast<UiSpriteItem&>(*looks.elements[j]);
        // Every look moves onto the button, but only the selected one takes its opacities; the
        // others get 0 for from, to and current opacity.
        if (int32_t(j) == looks.selectedIndex)
            PlaceOnButton(item, button, at, button.opacityFrom, button.opacityTo, button.opacity);
        else
            PlaceOnButton(item, button, at, 0, 0, 0);
        if (item.textFromKey) {
            item.textPosition = item.position;
            // The opacity just set is passed on to the text.
            item.SetOpacity(item.opacity);
        }
    }
}

void ShowSelectedOnlyOf(UiElement& element, bool show)
{
    // Elements that are not groups are ignored.
    if (element.IsGroup())
        static_cast<UiSelectableGroup&>(element).ShowSelectedOnly(show);
}

}  // namespace

void UserInterfaceSystem::ApplyButtonLinks(int32_t slot, UiSelectableGroup& group)
{
    for (size_t i = 0; i < group.elements.size(); ++i) {
        // Elements that are not buttons are skipped.
        const UiSpriteButton* button = group.ButtonAt(i);
        if (button == nullptr)
            continue;
        // A button without a link ends the whole pass, so the buttons after it in the group get no
        // link handling.
        if (button->linkId == 0)
            return;
        const std::shared_ptr<UiElement> linked = FindItem(button->linkId);
        if (!linked)
            continue;
        // A display group lines up with its button whether or not the button is selected.
        if (linked->typeId == kUiDisplayGroupId) {
            LineUpDisplayGroup(static_cast<UiDisplayGroup&>(*linked), *button, group.layout);
        } else if (int32_t(i) == group.selectedIndex) {
            // The selected button's target becomes the current page's sub-group for this
            // controller slot, and SetSubGroupSlot clamps the slot.
            if (UiPage* page = GetCurrentPage())
                page->SetSubGroupSlot(slot, button->linkId);
            ShowSelectedOnlyOf(*linked, true);
        } else if (group.inactiveHide) {
            ShowSelectedOnlyOf(*linked, false);
        } else {
            FollowUnselectedButton(*linked, *button);
        }
    }
}

void UserInterfaceSystem::SetActiveTicker(cText* text)
{
    activeTicker.Assign(text);
}

void UserInterfaceSystem::RefreshTicker(int32_t slot)
{
    // When a popup is active, its page is used instead of the current page; a negative index means
    // there is no page.
    const int32_t index = popupActive ? GetPopupPageIndex() : GetCurrentPageIndex();
    if (index < 0)
        return;
    const UiPage& page = *pages[size_t(index)];
    if (!page.visible)
        return;
    // Only a visible page holding a sprite with the ticker shader, and a type id of exactly
    // kUiSpriteItemId, changes the ticker; otherwise the ticker is left as it was.
    bool hasTickerBar = false;
    for (const std::shared_ptr<UiElement>& element : page.elements) {
        if (element->typeId == kUiSpriteItemId && static_cast<const UiSpriteItem&>(*element).tickerShader)
            hasTickerBar = true;
    }
    if (!hasTickerBar)
        return;
    // The ticker is cleared before the lookups, so each early return below leaves no active
    // ticker.
    ClearActiveTicker();
    const std::shared_ptr<UiElement> element = page.FindElement(page.GroupSlot(slot));
    // The search stops here if this controller slot's element is missing or is not a group, and
    // below if the selection is not a button.
    if (!element || !element->IsGroup())
        return;
    const auto& group = static_cast<const UiSelectableGroup&>(*element);
    const UiSpriteButton* button = AsButton(group.SelectedElement());
    if (button == nullptr)
        return;
    const uint32_t linkId = group.GetSelectedButtonLinkId();
    // A selected button with no functions that links to a scroll list shows the ticker of the
    // list's selected entry instead. If that entry has no ticker text, no ticker is set.
    if (button->functions.empty() && linkId != 0) {
        const std::shared_ptr<UiElement> list = page.FindElement(linkId);
        if (list && IsScrollKind(*list)) {
            const UiSpriteButton* entry = AsButton(static_cast<const UiSelectableGroup&>(*list).SelectedElement());
            if (entry != nullptr) {
                if (entry->hasTickerText)
                    SetActiveTicker(entry->tickerText.Get());
                return;
            }
        }
    }
    if (button->hasTickerText)
        SetActiveTicker(button->tickerText.Get());
}
