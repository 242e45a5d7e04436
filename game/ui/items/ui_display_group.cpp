/*
 * Shows, hides and moves a display group's elements together. SetVisible sets the flag on sprites
 * and has nested groups show only their selection. SetPosition passes the list to PlaceSprites,
 * which sets x and y on each sprite and its text but keeps z.
 */
#include "game/ui/items/ui_display_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_item.h"

UiDisplayGroup::UiDisplayGroup(uint32_t id) : UiElement(id, kUiDisplayGroupId)
{
}

void UiDisplayGroup::SetVisible(bool visible)
{
    for (const std::shared_ptr<UiElement>& element : elements) {
        // The sprite-kind check comes first, so it wins over IsGroup.
        if (IsSpriteKind(*element))
            static_cast<UiSpriteItem&>(*element).visible = visible;
        else if (element->IsGroup())
            static_cast<UiSelectableGroup&>(*element).ShowSelectedOnly(visible);
    }
}

void UiDisplayGroup::SetPosition(float x, float y)
{
    PlaceSprites(elements, x, y);
}

void PlaceSprites(const std::vector<std::shared_ptr<UiElement>>& elements, float x, float y)
{
    for (const std::shared_ptr<UiElement>& element : elements) {
        if (!IsSpriteKind(*element))
            continue;
        auto& item = static_cast<UiSpriteItem&>(*element);
        item.position = {x, y, item.position.z};
        item.textPosition = {x, y, item.textPosition.z};
    }
}
