/*
 * Writes the race HUD's items by id: texts, visibility, pulsing and stopped behaviours are applied
 * to every element whose id matches, found by a linear scan of all pages in page order. Sprite and
 * font items are told apart by kind before each static cast, and other kinds are skipped. Row ids
 * are string hashes of a base name with a 1-based number appended. HudNumberGroup::Show places its
 * group in slot 0 of its page and moves the selection by the difference from its own last value,
 * so its m_last has to track the group's real index.
 */
#include "game/states/hud/hud_items.h"

#include "engine/core/text/string.h"
#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_behaviour.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/user_interface_system.h"

namespace {

// Every element of the id in every page, in page order.
template <class F>
void ForEachHudItem(UserInterfaceSystem& ui, uint32_t itemId, F&& apply)
{
    // The scan covers every page, not only the current one, so an item on a page not yet shown is
    // still written.
    for (const std::shared_ptr<UiPage>& page : ui.pages) {
        for (const std::shared_ptr<UiElement>& element : page->elements) {
            // Ids may repeat across pages or within one; every match is applied and none ends the
            // scan.
            if (element->id == itemId)
                apply(*element);
        }
    }
}

}  // namespace

HudRowIds MakeHudRowIds(std::string_view base)
{
    HudRowIds ids{};
    // Index i holds number i+1: ids[0] is base followed by 1, ids[7] is base followed by 8.
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = NumberedItemId(base, uint32_t(i + 1));
    return ids;
}

uint32_t HudRowId(const HudRowIds& ids, std::size_t index)
{
    // With 8 rows, index 12 reads ids[7].
    return ids[index < ids.size() ? index : ids.size() - 1];
}

uint32_t NumberedItemId(std::string_view base, uint32_t n)
{
    // No separator is placed between base and number, so "resultTime" and 12 hash "resultTime12".
    std::string name(base);
    name += std::to_string(n);
    return StringHash(name);
}

void SetHudText(UserInterfaceSystem& ui, uint32_t itemId, const std::string& text)
{
    ForEachHudItem(ui, itemId, [&text](UiElement& element) {
        if (IsSpriteKind(element))
            static_cast<UiSpriteItem&>(element).SetText(text);
        else if (element.typeId == kUiFontItemId)
            static_cast<UiFontItem&>(element).SetText(text);
    });
}

void SetHudWideText(UserInterfaceSystem& ui, uint32_t itemId, const std::u16string& text)
{
    // The wide string is built once, before the scan, and shared by every matching element.
    const cStringW wide(text.data(), int32_t(text.size()));
    ForEachHudItem(ui, itemId, [&wide](UiElement& element) {
        if (IsSpriteKind(element))
            static_cast<UiSpriteItem&>(element).SetTextWide(wide);
        else if (element.typeId == kUiFontItemId)
            static_cast<UiFontItem&>(element).SetTextWide(wide);
    });
}

void ShowHudItem(UserInterfaceSystem& ui, uint32_t itemId, bool visible)
{
    ui.renderItem(itemId, visible);
}

void PulseHudItem(UserInterfaceSystem& ui, uint32_t itemId, const float3& amplitude, float period)
{
    ForEachHudItem(ui, itemId, [&](UiElement& element) {
        if (!IsSpriteKind(element))
            return;
        auto& sprite = static_cast<UiSpriteItem&>(element);
        // Only a sprite with no behaviours gets the pulse, so repeated calls do not stack pulses,
        // and a sprite already running some other behaviour is left as it is.
        if (sprite.behaviours.empty())
            sprite.behaviours.push_back(std::make_shared<UiPulseBehaviour>(amplitude, period));
    });
}

void StopHudItemBehaviours(UserInterfaceSystem& ui, uint32_t itemId)
{
    ForEachHudItem(ui, itemId, [](UiElement& element) {
        if (IsSpriteKind(element))
            static_cast<UiSpriteItem&>(element).StopBehaviours();
    });
}

void HudNumberGroup::Show(UserInterfaceSystem& ui, int32_t value)
{
    // The first value is always shown, 0 included: the group starts at index 0 but shows nothing
    // until its selection is moved.
    if (m_shown && value == m_last)
        return;
    // Example: a first Show(3) moves by 3 from index 0; a later Show(1) moves by 1 - 3 = -2 and
    // lands on index 1.
    const int32_t delta = m_shown ? value - m_last : value;
    m_shown = true;
    m_last = value;
    // MoveGroupSelection names no group, so this group is put in slot 0 of its page before each
    // move.
    ui.setPageGroupId(m_pageId, 0, m_groupId);
    ui.MoveGroupSelection(delta, false);
}
