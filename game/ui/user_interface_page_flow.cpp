// Page flow: the history of the pages shown, the popup, the pages' group slots.

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_selectable_scroll_group.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/state/run_report.h"
#include "game/ui/ui_sound_slot.h"
#include "game/ui/user_interface_system.h"

namespace {

// Resets the page's elements and re-arms its transitions before making it visible, so the page
// replays its entry from the start. It is used only when no exit transition has to delay the
// switch.
void ShowPage(UiPage& page)
{
    UserInterfaceSystem::ResetPageElements(page);
    UserInterfaceSystem::EnablePageTransitions(page, true);
    page.visible = true;
}

}  // namespace

// Any exit still running is completed first, so that only one leaving/entering pair is pending at
// a time. If the history is empty, kNullPageId is treated as the page being left. Changing to the
// page already on top hides it, because LeavePageFor matches the left page before the shown one.
// The same id is then pushed a second time.
void UserInterfaceSystem::changeToPage(uint32_t pageId)
{
    FinishPageExit();
    // The page is left before the push, so pageHistory.back() still names the page being left.
    LeavePageFor(pageHistory.empty() ? kNullPageId : pageHistory.back(), pageId, true);
    pageHistory.push_back(pageId);
    // The new top of the history is pageId. If that page has no slot 0 element, the function
    // returns before the ticker is refreshed.
    const std::shared_ptr<UiElement> group = GetCurrentPageGroup(0);
    if (!group)
        return;
    if (group->IsGroup()) {
        static_cast<UiSelectableGroup&>(*group).RefreshLayout();
        MoveMainGroup(0, false);
    }
    RefreshTicker(0);
}

// At least two entries are needed. With fewer, nothing changes, no exit is finished and the
// function returns false.
bool UserInterfaceSystem::backToPreviousPage()
{
    if (pageHistory.size() < 2)
        return false;
    FinishPageExit();
    // rearmLeft is false here, so the popped page is hidden without its transitions being
    // re-enabled. Unlike changeToPage, the page returned to gets no main-group layout.
    LeavePageFor(pageHistory.back(), pageHistory[pageHistory.size() - 2], false);
    pageHistory.pop_back();
    RefreshTicker(0);
    return true;
}

// The switch is deferred only when the pages differ and the left page has a sprite with exit
// transitions. In that case the left page stays drawn while its exits run, and the shown page is
// only reset without being made visible. Otherwise the left page is reset and hidden at once, and
// the shown page goes through ShowPage. Every page carrying a matching id is handled.
void UserInterfaceSystem::LeavePageFor(uint32_t left, uint32_t shown, bool rearmLeft)
{
    const bool exits = left != shown && PageHasExit(left);
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id == left) {
            if (exits) {
                StartPageExit(*page);
                continue;
            }
            ResetPageElements(*page);
            if (rearmLeft)
                EnablePageTransitions(*page, true);
            page->visible = false;
        } else if (page->id == shown) {
            if (exits)
                ResetPageElements(*page);
            else
                ShowPage(*page);
        }
    }
    // The recorded pair is what PageExitRunning checks and what FinishPageExit completes.
    if (exits) {
        m_leavingPageId = left;
        m_enteringPageId = shown;
    }
}

// The result is true only if a page with this id holds a sprite-kind element with a non-empty
// exitTransitions list. Transitions that are not running also count.
bool UserInterfaceSystem::PageHasExit(uint32_t pageId) const
{
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id != pageId)
            continue;
        for (const std::shared_ptr<UiElement>& element : page->elements) {
            if (IsSpriteKind(*element) && !static_cast<const UiSpriteItem&>(*element).exitTransitions.empty())
                return true;
        }
    }
    return false;
}

void UserInterfaceSystem::StartPageExit(UiPage& page)
{
    for (const std::shared_ptr<UiElement>& element : page.elements) {
        if (IsSpriteKind(*element))
            static_cast<UiSpriteItem&>(*element).StartExitTransitions();
    }
}

// Only the sprites of the page recorded as leaving are checked. Any one of them still running its
// exit keeps the answer true.
bool UserInterfaceSystem::PageExitRunning() const
{
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id != m_leavingPageId)
            continue;
        for (const std::shared_ptr<UiElement>& element : page->elements) {
            if (IsSpriteKind(*element) && static_cast<const UiSpriteItem&>(*element).ExitTransitionRunning())
                return true;
        }
    }
    return false;
}

// A call with no switch pending returns at once, so it is cheap to call before every page change.
// The leaving page is hidden and reset, which restores what its exit changed, such as opacity. The
// entering page is re-armed and shown.
void UserInterfaceSystem::FinishPageExit()
{
    if (m_leavingPageId == kNullPageId)
        return;
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id == m_leavingPageId) {
            page->visible = false;
            ResetPageElements(*page);
        } else if (page->id == m_enteringPageId) {
            EnablePageTransitions(*page, true);
            page->visible = true;
        }
    }
    const int32_t left = FindPageIndex(m_leavingPageId);
    // The report is written only when reporting is on and the leaving page has a non-empty name.
    // An id missing from pages gives -1 and is skipped.
    if (reportShownPages && left >= 0 && !pages[size_t(left)]->name.empty())
        ReportRun("page %s left", pages[size_t(left)]->name.c_str());
    // Clearing both ids makes a repeated call a no-op.
    m_leavingPageId = kNullPageId;
    m_enteringPageId = kNullPageId;
}

// The back sound plays only when a page was actually popped.
bool UserInterfaceSystem::GoBackWithSound()
{
    if (!backToPreviousPage())
        return false;
    PlayUiBackSound();
    return true;
}

void UserInterfaceSystem::ClearPageHistory()
{
    // With fewer than two entries, the page is not re-shown either.
    if (pageHistory.size() < 2)
        return;
    // Any pending exit is finished before the history is cut, so the leaving page ends hidden
    // rather than stuck mid-exit.
    FinishPageExit();
    const uint32_t current = pageHistory.back();
    pageHistory.assign(1, current);
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id == current)
            page->visible = true;
    }
}

// While the popup is active, only the popup page counts as current, even when pageId is on top of
// the history.
bool UserInterfaceSystem::IsCurrentPageId(uint32_t pageId) const
{
    return popupActive ? pageId == popupPageId : pageId == GetCurrentPageId();
}

// Showing re-arms the page's transitions; hiding leaves them untouched.
void UserInterfaceSystem::SetPageVisible(uint32_t pageId, bool visible)
{
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id != pageId)
            continue;
        page->visible = visible;
        if (visible)
            EnablePageTransitions(*page, true);
    }
}

// Every element carrying itemId is visited, on every page. Sprites and font items get the flag
// directly. A group instead shows only its selected element, and any other kind is ignored.
void UserInterfaceSystem::renderItem(uint32_t itemId, bool visible)
{
    for (const std::shared_ptr<UiPage>& page : pages) {
        for (const std::shared_ptr<UiElement>& element : page->elements) {
            if (element->id != itemId)
                continue;
            if (IsSpriteKind(*element))
                static_cast<UiSpriteItem&>(*element).visible = visible;
            else if (element->typeId == kUiFontItemId)
                static_cast<UiFontItem&>(*element).visible = visible;
            else if (element->IsGroup())
                static_cast<UiSelectableGroup&>(*element).ShowSelectedOnly(visible);
        }
    }
}

// The popup id is stored even on deactivation. The ticker is refreshed only when the popup closes,
// so it follows the page beneath again.
void UserInterfaceSystem::SetPopupActive(uint32_t pageId, bool active)
{
    popupPageId = pageId;
    popupActive = active;
    if (!active)
        RefreshTicker(0);
}

void UserInterfaceSystem::SetPageMultiController(uint32_t pageId, bool multiController)
{
    // An unknown id gives -1 and changes nothing.
    const int32_t index = FindPageIndex(pageId);
    if (index >= 0)
        pages[size_t(index)]->multiController = multiController;
}

void UserInterfaceSystem::RestartCurrentPageTransitions()
{
    // Only pages whose id is the top of the history are re-armed. An empty history re-arms none.
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (!pageHistory.empty() && page->id == pageHistory.back())
            EnablePageTransitions(*page, true);
    }
}

// The slot is recorded even when groupId names no group on the page. Only when a group is found is
// the rest done. For a scroll group, slotIgnore is cleared and a move by 0 re-evaluates its
// selection. Then the slot's button links are applied and the ticker is refreshed.
void UserInterfaceSystem::setPageGroupId(uint32_t pageId, int32_t slot, uint32_t groupId)
{
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id != pageId)
            continue;
        page->SetGroupSlot(slot, groupId);
        const std::shared_ptr<UiElement> element = page->FindElement(groupId);
        if (!element || !element->IsGroup())
            continue;
        auto& group = static_cast<UiSelectableGroup&>(*element);
        if (group.typeId == kUiSelectableScrollGroupId) {
            static_cast<UiSelectableScrollGroup&>(group).slotIgnore = false;
            group.MoveSelection(0);
        }
        ApplyButtonLinks(slot, group);
        RefreshTicker(0);
    }
}

// This only stores the id. Nothing is laid out, linked or refreshed.
void UserInterfaceSystem::SetPageSubGroupId(uint32_t pageId, int32_t slot, uint32_t groupId)
{
    for (const std::shared_ptr<UiPage>& page : pages) {
        if (page->id == pageId)
            page->SetSubGroupSlot(slot, groupId);
    }
}

void UserInterfaceSystem::SetPopulatedSlots(uint32_t groupId, uint32_t count)
{
    // Only a group on the current page is affected; otherwise the count is dropped.
    if (UiSelectableGroup* group = GroupInCurrentPage(groupId))
        group->slotCount = count;
}
