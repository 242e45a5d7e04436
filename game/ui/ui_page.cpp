/*
 * Builds a page whose group and sub-group slots all hold kDefaultId, except group slot 0, which
 * gets the main group; the fill runs first so that only slot 0 is overwritten.
 */
#include "game/ui/ui_page.h"

#include "game/ui/base/string_ids.h"

UiPage::UiPage(uint32_t id, bool visible, uint32_t mainGroupId) : id(id), visible(visible)
{
    groupSlots.fill(kDefaultId);
    subGroupSlots.fill(kDefaultId);
    groupSlots[0] = mainGroupId;
}

std::shared_ptr<UiElement> UiPage::FindElement(uint32_t elementId) const
{
    for (const std::shared_ptr<UiElement>& element : elements) {
        if (element->id == elementId)
            return element;
    }
    return nullptr;
}
