/*
 * Holds the pages of a user interface system, resolves which page is current and looks up its
 * elements and groups by string id. Pages and elements live in vectors of shared pointers and are
 * searched in order, so the first match wins. The current page comes from the popup flag and
 * popupPageId or from the last history entry, with the last page added as the fallback. Update
 * reports the shown page, runs the pages that are current or leaving, finishes a page exit once
 * its transitions end, and updates the saving icon. The static helpers reset a page's elements and
 * arm or disarm their transitions.
 */
#include "game/ui/user_interface_system.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_font_transition.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_transition.h"
#include "game/ui/saving_icon.h"
#include "game/ui/state/run_report.h"

UserInterfaceSystem::UserInterfaceSystem()
{
    // The saving icon exists before the first Update or Render asks for it.
    CreateSavingIcon();
}

void UserInterfaceSystem::AddPage(uint32_t pageId, bool visible, uint32_t mainGroupId, std::string name)
{
    pages.push_back(std::make_shared<UiPage>(pageId, visible, mainGroupId));
    // The name is set after construction because the page constructor takes only the id,
    // visibility and main group.
    pages.back()->name = std::move(name);
}

bool UserInterfaceSystem::AddElementToPage(uint32_t pageId, std::shared_ptr<UiElement> element)
{
    const int32_t index = FindPageIndex(pageId);
    // Neither a missing page nor a null element is stored, so pages filled through this method
    // hold no null elements for the loops below to dereference.
    if (index < 0 || !element)
        return false;
    pages[size_t(index)]->elements.push_back(std::move(element));
    return true;
}

std::shared_ptr<UiElement> UserInterfaceSystem::FindItem(uint32_t elementId) const
{
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (std::shared_ptr<UiElement> element = page->FindElement(elementId))
            return element;
    }
    return nullptr;
}

int32_t UserInterfaceSystem::FindPageIndex(uint32_t pageId) const
{
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->id == pageId)
            return int32_t(i);
    }
    return -1;
}

int32_t UserInterfaceSystem::GetCurrentPageIndex() const
{
    // -1 both for an empty history and for a last entry that names no page.
    return pageHistory.empty() ? -1 : FindPageIndex(pageHistory.back());
}

int32_t UserInterfaceSystem::GetPopupPageIndex() const
{
    return FindPageIndex(popupPageId);
}

UiPage* UserInterfaceSystem::GetCurrentPage() const
{
    if (pages.empty())
        return nullptr;
    const int32_t index = popupActive ? GetPopupPageIndex() : GetCurrentPageIndex();
    // An unknown or empty current id falls back to the last page added: with pages [a, b] and an
    // empty history, b is current. The same holds for an active popup whose id names no page.
    return index < 0 ? pages.back().get() : pages[size_t(index)].get();
}

bool UserInterfaceSystem::IsPreviousPageId(uint32_t pageId) const
{
    // Example: history [a, b, c] makes b the previous page; with one entry nothing is previous.
    return pageHistory.size() >= 2 && pageHistory[pageHistory.size() - 2] == pageId;
}

std::shared_ptr<UiElement> UserInterfaceSystem::GetCurrentPageGroup(int32_t slot) const
{
    const UiPage* page = GetCurrentPage();
    // The page maps the slot to a group id through GroupSlot, and the id is then looked up among
    // its elements.
    return page != nullptr ? page->FindElement(page->GroupSlot(slot)) : nullptr;
}

std::shared_ptr<UiElement> UserInterfaceSystem::FindInCurrentPage(uint32_t elementId) const
{
    const UiPage* page = GetCurrentPage();
    return page != nullptr ? page->FindElement(elementId) : nullptr;
}

int32_t UserInterfaceSystem::LayoutOf(uint32_t groupId) const
{
    const std::shared_ptr<UiElement> element = FindInCurrentPage(groupId);
    // A missing element or a non-group gives kLayoutNone rather than failing.
    if (!element || !element->IsGroup())
        return UiSelectableGroup::kLayoutNone;
    return static_cast<const UiSelectableGroup&>(*element).layout;
}

int32_t UserInterfaceSystem::GetCurrentGroupLayout() const
{
    const UiPage* page = GetCurrentPage();
    return page != nullptr ? LayoutOf(page->GroupSlot(0)) : UiSelectableGroup::kLayoutNone;
}

int32_t UserInterfaceSystem::GetCurrentSubGroupLayout() const
{
    const UiPage* page = GetCurrentPage();
    return page != nullptr ? LayoutOf(page->SubGroupSlot(0)) : UiSelectableGroup::kLayoutNone;
}

uint32_t UserInterfaceSystem::StringIdOfString(std::string_view text)
{
    return StringHash(text);
}

bool UserInterfaceSystem::IsCurrentPageAnimating() const
{
    // A page exit still running counts as animating before the current page is checked.
    if (m_leavingPageId != kNullPageId)
        return true;
    const UiPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    for (const std::shared_ptr<UiElement>& element : page->elements) {
        // Only exact sprite-item and sprite-button type ids are checked, through their shared
        // UiSpriteItem part; fonts and groups never count.
        if ((element->typeId == kUiSpriteItemId || element->typeId == kUiSpriteButtonId) &&
            static_cast<const UiSpriteItem&>(*element).transitionDuration > 0)
            return true;
    }
    return false;
}

void UserInterfaceSystem::ReportShownPage()
{
    const uint32_t shown = popupActive ? popupPageId : GetCurrentPageId();
    // Nothing is reported while an exit runs, so the shown page is named once that exit has ended.
    if (shown == m_reportedPage || m_leavingPageId != kNullPageId)
        return;
    // Recorded even when the page is missing or unnamed, so the same id is not looked up again
    // every frame.
    m_reportedPage = shown;
    const int32_t index = FindPageIndex(shown);
    if (index >= 0 && !pages[size_t(index)]->name.empty())
        ReportRun("page %s shown", pages[size_t(index)]->name.c_str());
}

void UserInterfaceSystem::Update(float dt)
{
    if (reportShownPages)
        ReportShownPage();
    // While an exit runs, the page being left is updated in place of the history's page.
    const uint32_t currentId = m_leavingPageId != kNullPageId ? m_leavingPageId : GetCurrentPageId();
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (popupActive && page->id == popupPageId)
            UpdatePage(*page, dt);
        // Not an else: a page that is both the active popup and the current page is updated twice.
        if (!pageHistory.empty() && page->id == currentId)
            UpdatePage(*page, dt);
    }
    // Finished only after this frame's updates, once no exit transition is left running.
    if (m_leavingPageId != kNullPageId && !PageExitRunning())
        FinishPageExit();
    if (UiSpriteItem* icon = SavingIcon())
        icon->Update(dt);
}

void UserInterfaceSystem::ResetPageElements(UiPage& page)
{
    for (const std::shared_ptr<UiElement>& element : page.elements) {
        if (element->typeId == kUiSpriteItemId) {
            static_cast<UiSpriteItem&>(*element).ResetTransitions();
        } else if (element->typeId == kUiSpriteButtonId) {
            auto& button = static_cast<UiSpriteButton&>(*element);
            button.ResetTransitions();
            // Buttons also move their text back to its home position, which plain sprite items do
            // not have.
            button.textPosition = button.textHomePosition;
        } else if (element->typeId == kUiFontItemId) {
            auto& font = static_cast<UiFontItem&>(*element);
            font.position = font.homePosition;
            for (const std::shared_ptr<UiFontTransition>& transition : font.transitions)
                transition->Reset(font);
        } else if (element->IsGroup()) {
            // Groups are re-initialised; any other element kind is left unchanged.
            static_cast<UiSelectableGroup&>(*element).Initialise();
        }
    }
}

void UserInterfaceSystem::EnablePageTransitions(UiPage& page, bool enable)
{
    for (const std::shared_ptr<UiElement>& element : page.elements) {
        if (element->typeId == kUiSpriteItemId || element->typeId == kUiSpriteButtonId) {
            // Buttons are reached through their UiSpriteItem part, so they share the sprite items'
            // transition list; groups have no transitions here.
            for (const std::shared_ptr<UiTransition>& transition : static_cast<UiSpriteItem&>(*element).transitions)
                transition->active = enable;
        } else if (element->typeId == kUiFontItemId) {
            for (const std::shared_ptr<UiFontTransition>& transition : static_cast<UiFontItem&>(*element).transitions)
                transition->active = enable;
        }
    }
}
