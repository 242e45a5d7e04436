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
#include <string_view>
#include <vector>

class UiSelectableGroup;

class UserInterfaceSystem {
public:
    static constexpr uint32_t kNullPageId = 0;

    // Creates the saving icon when the game object's slot is empty (game/ui/saving_icon.h).
    UserInterfaceSystem();

    // Pages with the same id may be added twice: the lookups find the first.
    void AddPage(uint32_t pageId, bool visible, uint32_t mainGroupId);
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
    // True while a sprite item or button of the current page runs its timed transition.
    bool IsCurrentPageAnimating() const;
    // Pushes the page on the history.
    void changeToPage(uint32_t pageId) { pageHistory.push_back(pageId); }

    // Once per frame: the popup page while active, the history's page (twice when it is also the
    // active popup page), then the saving icon.
    void Update(float dt);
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

private:
    int32_t FindPageIndex(uint32_t pageId) const;
    int32_t LayoutOf(uint32_t groupId) const;
};

// Runs one frame of a page: its visible items update, linked elements follow their buttons and
// lock and new-unlock marks follow their items (user_interface_page_update.cpp).
void UpdatePage(UiPage& page, float dt);
