#pragma once
// UserInterfaceSystem: the menus and HUD pages driven from Lua. Each state that shows pages makes
// its own: it owns pages of elements keyed by string ids, the history of the pages shown (the
// current one last) and the popup page, and each frame updates the current page (and the popup
// while it is active) and the saving icon.
//
// The current page is the popup page while the popup is active, else the page of the last
// history entry; a page id that names no page gives the last page added. With no pages there is
// no current page: every page operation does nothing and the lookups return empty.

#include "engine/core/math/vector.h"
#include "engine/core/object/weak_ptr.h"
#include "game/ui/ui_page.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class cText;
class UiSelectableGroup;

class UserInterfaceSystem {
public:
    static constexpr uint32_t kNullPageId = 0;

    // Creates the saving icon when the game object's slot is empty (game/ui/saving_icon.h).
    UserInterfaceSystem();

    // Pages with the same id may be added twice: the lookups find the first. The name is what
    // the run report calls the page.
    void AddPage(uint32_t pageId, bool visible, uint32_t mainGroupId, std::string name = {});
    // Appends the element to the first page with that id; false (the element dropped) when none.
    bool AddElementToPage(uint32_t pageId, std::shared_ptr<UiElement> element);

    // The first element with that id in page order, then element order.
    std::shared_ptr<UiElement> FindItem(uint32_t elementId) const;
    // Index of the first page whose id is the last history entry; -1 when none.
    int32_t GetCurrentPageIndex() const;
    // Index of the first page whose id is `popupPageId`; -1 when none.
    int32_t GetPopupPageIndex() const;
    // Null only when there are no pages.
    UiPage* GetCurrentPage() const;
    // The last history entry; kNullPageId while the history is empty.
    uint32_t GetCurrentPageId() const { return pageHistory.empty() ? kNullPageId : pageHistory.back(); }
    // True when the entry before the last is that page.
    bool IsPreviousPageId(uint32_t pageId) const;
    // The current page's group of the controller slot (a slot past the end reads the last).
    std::shared_ptr<UiElement> GetCurrentPageGroup(int32_t slot) const;
    std::shared_ptr<UiElement> FindInCurrentPage(uint32_t elementId) const;
    // The layout of the current page's main group, or of its sub-group; 0 when it has none.
    int32_t GetCurrentGroupLayout() const;
    int32_t GetCurrentSubGroupLayout() const;
    static uint32_t StringIdOfString(std::string_view text);
    // True while a sprite item or button of the current page runs its timed transition, and while
    // the page left runs its exit transitions.
    bool IsCurrentPageAnimating() const;

    // Page flow (user_interface_page_flow.cpp). The page left is hidden and reset; the page
    // shown is reset, replays its transitions and becomes current (changing to the current page
    // hides it and pushes it again). A page left whose sprites have exit transitions stays drawn
    // while they run, and only then is hidden and the page shown replays its transitions; the
    // page shown is current, but not visible, meanwhile. A further page change ends a running
    // exit at once.
    void changeToPage(uint32_t pageId);
    // Back to the page before the current one; false, changing nothing, with fewer than two.
    bool backToPreviousPage();
    // backToPreviousPage, and the "Back" UI sound when it went back.
    bool GoBackWithSound();
    // Keeps only the current page in the history and shows it.
    void ClearPageHistory();
    // Makes the page current without showing, hiding or resetting anything.
    void SetCurrentPageId(uint32_t pageId) { pageHistory.push_back(pageId); }
    // The popup page while the popup is active, else the history's current page.
    bool IsCurrentPageId(uint32_t pageId) const;
    void SetPageVisible(uint32_t pageId, bool visible);
    // Every element of that id in every page: sprites take the flag, selectable groups show
    // only their selection or nothing.
    void renderItem(uint32_t itemId, bool visible);
    void SetPopupActive(uint32_t pageId, bool active);
    void SetPageMultiController(uint32_t pageId, bool multiController);
    void RestartCurrentPageTransitions();
    // The group (and sub-group) of a controller slot of every page with that id.
    void setPageGroupId(uint32_t pageId, int32_t slot, uint32_t groupId);
    void SetPageSubGroupId(uint32_t pageId, int32_t slot, uint32_t groupId);
    void SetPopulatedSlots(uint32_t groupId, uint32_t count);

    // Selection on the current page (user_interface_selection.cpp). An operation that takes a
    // slot does nothing for a slot above 0 unless the page is multi-controller; one whose slot
    // or id names no group of the page does nothing (and reads 0). With reportShownPages, each
    // move of the main group, its grid or its sub-group prints the run report's "page <name>
    // focus <index>" (a grid's adds "column <column>", a sub-group's "sub <index>"), moved or not,
    // so that a scripted press can tell that the page took it (a page shown prints none).
    // Moves the main group; false when a toggle was asked for and nothing toggled.
    bool MoveGroupSelection(int32_t delta, bool toggle);
    void MoveSubGroupSelection(int32_t delta);
    // kind 1 moves the grid's column, 2 its row.
    void MoveGridSelection(int32_t delta, int32_t kind);
    void setCurrentGroupIndex(int32_t slot, int32_t index);
    // The index is lowered to the group's last element.
    void SetGroupIndex(uint32_t groupId, int32_t slot, uint32_t index);
    // The same index in every group that the main group's buttons link to.
    void SetEntireGroupIndex(int32_t index);
    void ReinitialiseSelection(int32_t slot);
    void ReinitialiseSubSelection(int32_t slot);
    void ReinitialiseAllSubSelection(int32_t slot);
    void ReinitialiseCurrentGrid();
    void ResetCurrentSelection();
    bool SetActiveGridSlots(int32_t delta);
    void ShowCurrentGroup(int32_t slot, bool show);
    void ShowGroup(int32_t slot, uint32_t groupId, bool show);
    void ShowCurrentSubGroup(int32_t slot, bool show);
    void ShowAllSubGroups(int32_t slot, bool show);
    int32_t GetCurrentGroupIndex(int32_t slot) const;
    int32_t GetGroupIndex(uint32_t groupId) const;
    // Presses the selected button of the slot's group (the slot rule does not apply); a button
    // that does nothing by itself passes the press to the scroll list it links to. 0 on a
    // hidden page.
    int32_t PressSelectedButton(int32_t slot);
    int32_t PressGridSelection();

    // Button links and the ticker (user_interface_links.cpp).
    // Shows the linked group of the selected button (its id becomes the slot's sub-group),
    // hides or places the others' and lines display groups up with their buttons.
    void ApplyButtonLinks(int32_t slot, UiSelectableGroup& group);
    // The ticker shows the selected button's ticker text, when the page has a ticker bar.
    void RefreshTicker(int32_t slot);
    void SetActiveTicker(cText* text);
    void ClearActiveTicker() { activeTicker.Assign(nullptr); }

    // Draws the visible pages, element by element in the order added, then the saving icon,
    // through the 2D renderer in the main target's pixels (user_interface_render.cpp). Nothing
    // is drawn, and nothing changes, without a main window, while it closes or is minimised, or
    // while the application is inactive.
    void Render();
    // Once per frame: the popup page while active, the history's page (twice when it is also the
    // active popup page) or, while it runs its exit, the page left, then the saving icon. With
    // reportShownPages, first the run report's "page <name> shown" when the current page is
    // another than at the last Update (once it is visible), and "page <name> left" when a page's
    // exit has run.
    void Update(float dt);
    // The next Update names the shown page again, as a popup's system does each time it opens.
    void ReportShownPageAgain() { m_reportedPage = kNullPageId; }
    // Puts every element of the page back where its transitions start.
    static void ResetPageElements(UiPage& page);
    // Arms (or disarms) every transition of the page's items.
    static void EnablePageTransitions(UiPage& page, bool enable);

    std::vector<std::shared_ptr<UiPage>> pages;
    bool popupActive = false;
    std::vector<uint32_t> pageHistory;
    uint32_t popupPageId = kNullPageId;
    float2 uiScale{1.0f, 1.0f};
    cWPtr activeTicker;     // the text the ticker shows
    float tickerScroll = 0;
    bool reportShownPages = false;     // the menus', the pause menu's and the error popup's systems set it

private:
    void ReportShownPage();
    // MoveGroupSelection without the run report's line: a page shown lays its main group out so.
    bool MoveMainGroup(int32_t delta, bool toggle);
    // The run report's focus line of the current page, after a move of its main group (or grid)
    // or, when given, of its sub-group.
    void ReportFocus(const UiSelectableGroup* subGroup) const;
    // Leaves the pages of id `left` for those of id `shown`: hidden and reset at once (their
    // transitions re-armed with `rearmLeft`) while those shown are reset and shown, or, when they
    // have exit transitions, left drawn while these run and those shown only reset meanwhile.
    void LeavePageFor(uint32_t left, uint32_t shown, bool rearmLeft);
    // The exit of a page left: whether its sprites have exit transitions, arming them, whether
    // one still runs, and hiding it to show the page it left for.
    bool PageHasExit(uint32_t pageId) const;
    static void StartPageExit(UiPage& page);
    bool PageExitRunning() const;
    void FinishPageExit();
    int32_t FindPageIndex(uint32_t pageId) const;
    int32_t LayoutOf(uint32_t groupId) const;
    // True for slot 0, and for any slot on a multi-controller current page.
    bool SlotAllowed(int32_t slot) const;
    // The current page's selectable group of that id, of the slot, of the slot's sub-group.
    UiSelectableGroup* GroupInCurrentPage(uint32_t groupId) const;
    UiSelectableGroup* SlotGroup(int32_t slot) const;
    UiSelectableGroup* SubGroup(int32_t slot) const;
    // The search arrows of a highlight scroll list longer than its window.
    void ShowSearchArrows(const UiSelectableGroup& group);
    // The press of the group, passed on to the scroll list the selected button links to.
    int32_t PassPressToLinkedList(const UiSelectableGroup& group, int32_t result);

    uint32_t m_reportedPage = kNullPageId;
    uint32_t m_leavingPageId = kNullPageId;     // the page whose exit runs
    uint32_t m_enteringPageId = kNullPageId;    // the page shown once it has run
};

// True when the user interface may be drawn: a main window exists, does not close, is not
// minimised, and the application is active.
bool UserInterfaceWindowShown();

// Runs one frame of a page: its visible items update, linked elements follow their buttons and
// lock and new-unlock marks follow their items (user_interface_page_update.cpp).
void UpdatePage(UiPage& page, float dt);
