// One frame of a page: visible items update, then linked elements follow their buttons and lock
// and new-unlock marks follow their items. A link or mark id that names no element of the page,
// or an element of another kind, is skipped.

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/user_interface_system.h"

namespace {

// The text of a follower stands where the follower stands, at its owner's opacity.
void PlaceFollowerText(UiSpriteItem& follower, float opacity)
{
    if (!follower.textFromKey)
        return;
    follower.textPosition = follower.position;
    follower.SetOpacity(opacity);
}

// A linked sprite takes the button's scale, place (offsets counted) and timed transition.
void FollowPlacement(const UiSpriteButton& owner, UiSpriteItem& linked)
{
    linked.scale = owner.scale;
    const float3 at = owner.position + owner.offset + owner.offsetNow;
    linked.position = {at.x, at.y, linked.position.z};
    linked.positionDelta = linked.positionNow = owner.positionNow;
    linked.scaleDelta = linked.scaleNow = owner.scaleNow;
}

void SetOpacities(UiSpriteItem& item, float from, float to, float now)
{
    item.opacityFrom = from;
    item.opacityTo = to;
    item.opacity = now;
}

void FollowButton(const UiSpriteButton& owner, const UiPage& page)
{
    const std::shared_ptr<UiElement> linked = page.FindElement(owner.linkId);
    if (!linked)
        return;
    if (IsSpriteKind(*linked)) {
        auto& item = static_cast<UiSpriteItem&>(*linked);
        FollowPlacement(owner, item);
        SetOpacities(item, owner.opacityFrom, owner.opacityTo, owner.opacity);
        PlaceFollowerText(item, owner.opacity);
        return;
    }
    if (linked->typeId != kUiSelectableAppearenceGroupId)
        return;
    const auto& group = static_cast<const UiSelectableGroup&>(*linked);
    if (group.ignoreRepositioning)
        return;
    for (size_t i = 0; i < group.elements.size(); ++i) {
        if (!group.elements[i] || !IsSpriteKind(*group.elements[i]))
            continue;
        auto& item = static_cast<UiSpriteItem&>(*group.elements[i]);
        FollowPlacement(owner, item);
        if (int32_t(i) == group.selectedIndex)
            SetOpacities(item, owner.opacityFrom, owner.opacityTo, owner.opacity);
        else
            SetOpacities(item, 0, 0, 0);
        PlaceFollowerText(item, owner.opacity);
    }
}

// A lock or new-unlock mark sits on its owner (offsets not counted) and runs its transition.
void FollowAsMark(const UiSpriteItem& owner, uint32_t markId, bool visible, const UiPage& page)
{
    const std::shared_ptr<UiElement> element = page.FindElement(markId);
    if (!element || !IsSpriteKind(*element))
        return;
    auto& mark = static_cast<UiSpriteItem&>(*element);
    mark.scale = owner.scale;
    mark.position = {owner.position.x, owner.position.y, mark.position.z};
    mark.visible = visible;
    SetOpacities(mark, owner.opacityFrom, owner.opacityTo, owner.opacity);
    mark.transitionElapsed = owner.transitionElapsed;
    mark.scaleNow = owner.scaleNow;
    mark.positionNow = owner.positionNow;
    mark.offsetNow = owner.offsetNow;
    mark.opacityOverride = owner.opacityOverride;
    PlaceFollowerText(mark, owner.opacity);
}

void UpdateSprite(UiSpriteItem& item, const UiPage& page, float dt)
{
    if (item.typeId == kUiSpriteButtonId) {
        auto& button = static_cast<UiSpriteButton&>(item);
        if (!button.visible)
            return;
        button.Update(dt);
        if (button.linkAtMyPosition)
            FollowButton(button, page);
    } else if (item.visible) {
        item.Update(dt);
    }
}

}  // namespace

void UpdatePage(UiPage& page, float dt)
{
    for (const std::shared_ptr<UiElement>& element : page.elements) {
        if (element->typeId == kUiFontItemId) {
            if (static_cast<UiFontItem&>(*element).visible)
                element->Update(dt);
            continue;
        }
        if (!IsSpriteKind(*element))
            continue;
        auto& item = static_cast<UiSpriteItem&>(*element);
        UpdateSprite(item, page, dt);
        if (item.lockLinkId != 0)
            FollowAsMark(item, item.lockLinkId, item.visible && item.lockLinkVisible, page);
        if (item.newUnlockLinkId != 0)
            FollowAsMark(item, item.newUnlockLinkId, item.visible && item.newUnlock, page);
    }
}
