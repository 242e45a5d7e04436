/*
 * These tests drive UserInterfaceSystem through page changes, going back, the popup, group slots,
 * selection moves, links, the run report and the ticker, and check the resulting visibility,
 * history, indexes and output. The PageFlowTest fixture builds page A, which holds a vertical
 * highlight menu with its buttons, and page B, which is empty. Both pages name the menu as their
 * main group. The fixture installs its own sound as the back sound, so the plays made by
 * GoBackWithSound can be counted. It removes that sound again before the base teardown.
 */
#include "game/ui/user_interface_system.h"

#include "engine/core/object/local_settings.h"
#include "engine/sound/gl_sound_single.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_display_group.h"
#include "game/ui/items/ui_group_test_env.h"
#include "game/ui/items/ui_selectable_grid_group.h"
#include "game/ui/items/ui_selectable_highlight_group.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_transition.h"
#include "game/ui/ui_sound_slot.h"

#include <gtest/gtest.h>

namespace {

// kMenu is both the main-group id of both pages and the id of the menu element on page A.
constexpr uint32_t kPageA = StringHash("pageA");
constexpr uint32_t kPageB = StringHash("pageB");
constexpr uint32_t kMenu = StringHash("menu");
constexpr uint32_t kGridPage = StringHash("gridPage");

class PageFlowTest : public UiGroupTest {
protected:
    void SetUp() override
    {
        UiGroupTest::SetUp();
        SetUiBackSound(&back);
    }
    void TearDown() override
    {
        // Clearing the back sound first leaves the system with no pointer to this fixture's sound
        // after the test.
        SetUiBackSound(nullptr);
        UiGroupTest::TearDown();
    }

    // Page A with a highlight menu of `count` buttons (its main group), page B empty.
    std::shared_ptr<UiSelectableHighlightGroup> AddMenuPages(int count)
    {
        // Only page A receives the menu element, so page B's main group resolves to nothing.
        ui.AddPage(kPageA, false, kMenu);
        ui.AddPage(kPageB, false, kMenu);
        auto menu = std::make_shared<UiSelectableHighlightGroup>(kMenu, UiSelectableGroup::kLayoutVertical,
                                                                 kGroupTestState);
        // The buttons are added to the page as well as to the menu, so page-level lookups and
        // updates find them.
        menuButtons = FillWithButtons(*menu, count);
        for (const auto& button : menuButtons)
            ui.AddElementToPage(kPageA, button);
        ui.AddElementToPage(kPageA, menu);
        return menu;
    }
    std::shared_ptr<UiSpriteItem> AddSprite(uint32_t page, const std::string& name)
    {
        auto sprite = MakeSprite(name);
        ui.AddElementToPage(page, sprite);
        return sprite;
    }

    UserInterfaceSystem ui;
    cGLSoundSingle back;
    std::vector<std::shared_ptr<UiSpriteButton>> menuButtons;
};

}  // namespace

TEST_F(PageFlowTest, ChangingPagesShowsTheTargetHidesTheCurrentAndGoingBackReturns)
{
    AddMenuPages(3);
    // This only sets the history; the page stays hidden until a change or FinishPageExit shows it.
    ui.SetCurrentPageId(kPageA);
    EXPECT_FALSE(ui.pages[0]->visible) << "SetCurrentPageId shows nothing";
    ui.changeToPage(kPageB);
    EXPECT_FALSE(ui.pages[0]->visible);
    EXPECT_TRUE(ui.pages[1]->visible);
    EXPECT_EQ(ui.pageHistory, (std::vector<uint32_t>{kPageA, kPageB}));
    EXPECT_TRUE(ui.IsPreviousPageId(kPageA));

    // The history holds A and B, so going back succeeds and plays the sound exactly once.
    EXPECT_TRUE(ui.GoBackWithSound());
    EXPECT_TRUE(ui.pages[0]->visible);
    EXPECT_FALSE(ui.pages[1]->visible);
    EXPECT_EQ(ui.pageHistory, std::vector<uint32_t>{kPageA});
    EXPECT_EQ(back.PlayCount(), 1) << "the history had two entries";
    EXPECT_FALSE(ui.GoBackWithSound());
    EXPECT_EQ(ui.pageHistory, std::vector<uint32_t>{kPageA});
    EXPECT_EQ(back.PlayCount(), 1) << "no way back, no sound";

    // Changing to the page on top leaves it for itself: it is hidden, and the id is pushed again.
    ui.changeToPage(kPageA);
    EXPECT_FALSE(ui.pages[0]->visible) << "changing to the current page hides it";
    EXPECT_EQ(ui.pageHistory, (std::vector<uint32_t>{kPageA, kPageA}));
}

// Page A's sprite fades out over 0.5 s as A is left: A stays drawn meanwhile and B, already
// current, shows (replaying its transitions) only once the fade has run; going back runs it too.
TEST_F(PageFlowTest, APageLeftRunsItsExitTransitionsBeforeTheNextPageShows)
{
    AddMenuPages(2);
    auto fading = AddSprite(kPageA, "fading");
    auto fade = std::make_shared<UiFadeBehaviour>(0.5f, false, 0.0f);
    // The fade is inactive, so it cannot run until page A is actually left.
    fade->active = false;
    fading->exitTransitions.push_back(fade);
    auto arriving = AddSprite(kPageB, "arriving");
    auto fadeIn = std::make_shared<UiFadeBehaviour>(0.25f, true, 0.0f);
    arriving->transitions.push_back(fadeIn);
    // With an empty history the page left is kNullPageId, so no exit is run and A shows at once.
    ui.changeToPage(kPageA);
    ui.Update(0.25f);
    EXPECT_FALSE(fade->active) << "an exit transition waits for its page to be left";
    EXPECT_EQ(fading->opacity, 1.0f);
    // Deactivating the fade-in lets the final check prove that FinishPageExit re-armed B's
    // transitions.
    fadeIn->active = false;

    // A has an exit, so B becomes current in the history but stays hidden while A fades.
    ui.changeToPage(kPageB);
    EXPECT_EQ(ui.GetCurrentPageId(), kPageB);
    EXPECT_TRUE(ui.IsCurrentPageAnimating());
    EXPECT_EQ(ui.PressSelectedButton(0), 0) << "the page not yet shown takes no press";
    ui.Update(0.25f);
    EXPECT_TRUE(ui.pages[0]->visible);
    EXPECT_FALSE(ui.pages[1]->visible);
    // Halfway through the 0.5 s fade, the opacity is 1 minus 0.25/0.5, which is 0.5.
    EXPECT_FLOAT_EQ(fading->opacity, 0.5f);
    // The second 0.25 s completes the fade. The extra short frame is the update in which the
    // finished exit is noticed and the switch completed.
    ui.Update(0.25f);
    ui.Update(0.01f);
    EXPECT_FALSE(ui.pages[0]->visible);
    EXPECT_TRUE(ui.pages[1]->visible);
    EXPECT_FALSE(ui.IsCurrentPageAnimating());
    EXPECT_EQ(fading->opacity, 1.0f) << "the page left is reset";
    EXPECT_TRUE(fadeIn->active) << "the page shown replays its transitions";

    // B has no exit transitions, so going to A is immediate. Going back then leaves A, whose exit
    // runs: A stays drawn and B stays hidden.
    ui.changeToPage(kPageA);
    ui.backToPreviousPage();
    ui.Update(0.01f);
    EXPECT_TRUE(ui.pages[0]->visible) << "going back runs the exit too";
    EXPECT_FALSE(ui.pages[1]->visible);
    // The pending exit from A is finished first, which shows B. B is then left without an exit, so
    // A shows and nothing is animating.
    ui.changeToPage(kPageA);
    EXPECT_TRUE(ui.pages[0]->visible) << "a further change ends the running exit at once";
    EXPECT_FALSE(ui.pages[1]->visible);
    EXPECT_FALSE(ui.IsCurrentPageAnimating());
    EXPECT_EQ(ui.pageHistory, (std::vector<uint32_t>{kPageA, kPageB, kPageA}));
}

TEST_F(PageFlowTest, ChangingToAPageLaysOutItsMainGroupAndClearingTheHistoryKeepsTheCurrentPage)
{
    auto menu = AddMenuPages(3);
    // This selection is overwritten, because changeToPage resets the page and lays out its main
    // group.
    menu->SetSelectedIndex(2);
    ui.changeToPage(kPageA);
    EXPECT_EQ(menu->selectedIndex, 0) << "the page was reset: its groups initialised";
    EXPECT_TRUE(menuButtons[0]->rolloverShown);
    ui.changeToPage(kPageB);
    ui.changeToPage(kPageA);
    // A is hidden by hand so the check shows that ClearPageHistory, which reduces the history from
    // A, B, A to A, makes the current page visible again.
    ui.pages[0]->visible = false;
    ui.ClearPageHistory();
    EXPECT_EQ(ui.pageHistory, std::vector<uint32_t>{kPageA});
    EXPECT_TRUE(ui.pages[0]->visible);
}

TEST_F(PageFlowTest, ThePopupIsTheCurrentPageWhileActive)
{
    AddMenuPages(2);
    ui.changeToPage(kPageA);
    ui.SetPopupActive(kPageB, true);
    EXPECT_TRUE(ui.IsCurrentPageId(kPageB));
    EXPECT_FALSE(ui.IsCurrentPageId(kPageA));
    // While the popup is active, the current page is B, whose main group does not exist.
    EXPECT_EQ(ui.GetCurrentPageGroup(0), nullptr) << "the popup page holds no menu";
    ui.SetPopupActive(kPageB, false);
    EXPECT_TRUE(ui.IsCurrentPageId(kPageA));
    EXPECT_NE(ui.GetCurrentPageGroup(0), nullptr);
}

TEST_F(PageFlowTest, SelectionOperationsOnTheCurrentPageAndTheSlotRule)
{
    auto menu = AddMenuPages(4);
    ui.changeToPage(kPageA);
    // An index of 10 on a four-button menu is lowered to 3.
    ui.SetGroupIndex(kMenu, 0, 10);
    EXPECT_EQ(menu->selectedIndex, 3) << "lowered to the last element";
    EXPECT_EQ(ui.GetGroupIndex(kMenu), 3);
    // On a page that is not multi-controller, these slot 1 calls leave the menu at 3.
    ui.setCurrentGroupIndex(1, 1);
    ui.SetGroupIndex(kMenu, 1, 1);
    ui.ReinitialiseSelection(1);
    EXPECT_EQ(menu->selectedIndex, 3) << "slot 1 on a single-controller page does nothing";
    ui.SetPageMultiController(kPageA, true);
    ui.SetPageMultiController(kPageB, true);
    // Once both pages allow several controllers, slot 1 is pointed at the menu, so slot 1
    // operations reach it.
    ui.setPageGroupId(kPageA, 1, kMenu);
    ui.setCurrentGroupIndex(1, 1);
    EXPECT_EQ(ui.GetCurrentGroupIndex(1), 1);
    EXPECT_TRUE(menuButtons[1]->rolloverShown);
    ui.ReinitialiseSelection(1);
    EXPECT_EQ(menu->selectedIndex, 0);
    // Moving up from index 0 wraps to the last index, 3. Moving down from 3 wraps to 0, but the
    // call returns false because a toggle was requested and none happened.
    EXPECT_TRUE(ui.MoveGroupSelection(-1, false));
    EXPECT_EQ(menu->selectedIndex, 3);
    EXPECT_FALSE(ui.MoveGroupSelection(1, true)) << "a toggle asked for and nothing toggled";
    EXPECT_EQ(menu->selectedIndex, 0);
    // Showing the current group hides every button except the selected one.
    ui.ShowCurrentGroup(0, true);
    EXPECT_TRUE(menuButtons[0]->visible);
    EXPECT_FALSE(menuButtons[1]->visible);
}

TEST_F(PageFlowTest, EachMoveOfAReportedPageNamesItsFocusInTheRunReport)
{
    // The log system is enabled so that the run report reaches stderr, where the test captures it.
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    auto menu = AddMenuPages(3);
    ui.pages[0]->name = "PAGE_A";
    auto values = std::make_shared<UiSelectableHighlightGroup>(StringHash("values"), UiSelectableGroup::kLayoutHorizontal,
                                                               kGroupTestState);
    for (const auto& button : FillWithButtons(*values, 2, "value"))
        ui.AddElementToPage(kPageA, button);
    ui.AddElementToPage(kPageA, values);
    // The horizontal "values" group is sub-group slot 0, which MoveSubGroupSelection moves.
    ui.SetPageSubGroupId(kPageA, 0, StringHash("values"));
    ui.changeToPage(kPageA);

    // With reportShownPages off, a move prints nothing.
    testing::internal::CaptureStderr();
    ui.MoveGroupSelection(1, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "only a page whose system reports names its focus";

    ui.reportShownPages = true;
    testing::internal::CaptureStderr();
    // Changing to the page resets the menu to 0. The page change itself writes nothing. The moves
    // then report 1 and 0, and the sub move reports the main index 0 with sub index 1.
    ui.changeToPage(kPageA);
    ui.MoveGroupSelection(1, false);
    ui.MoveGroupSelection(-1, false);
    ui.MoveSubGroupSelection(1);
    // An unnamed page prints nothing, yet the move still happens: the menu ends at 1.
    ui.pages[0]->name.clear();
    ui.MoveGroupSelection(1, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "page PAGE_A focus 1\npage PAGE_A focus 0\npage PAGE_A focus 0 sub 1\n")
        << "each move, the sub-group's with the main group's index; a page shown and an unnamed page say nothing";
    EXPECT_EQ(menu->selectedIndex, 1);

    // The grid holds two rows, each made of a label sprite followed by two cells, and one slot per
    // row.
    ui.AddPage(kGridPage, false, StringHash("grid"));
    ui.pages.back()->name = "GRID_PAGE";
    auto grid = std::make_shared<UiSelectableGridGroup>(StringHash("grid"), UiSelectableGroup::kLayoutGrid, kGroupTestState);
    for (int r = 0; r < 2; ++r) {
        auto row = std::make_shared<UiSelectableGroup>(StringHash("row" + std::to_string(r)), kUiSelectableGroupId);
        row->AddElement(MakeSprite("label" + std::to_string(r)), true);
        FillWithButtons(*row, 2, "cell" + std::to_string(r) + "_");
        grid->AddElement(row, true);
        grid->AddSlot({0.5f, 0.9f - 0.1f * float(r), 0}, true);
    }
    ui.AddElementToPage(kGridPage, grid);
    ASSERT_TRUE(grid->Initialise());
    ui.SetCurrentPageId(kGridPage);
    testing::internal::CaptureStderr();
    // Both grid moves report row 0 and column 2. The second is an up on the first row, which moves
    // nothing and is still reported.
    ui.MoveGridSelection(1, 1);
    ui.MoveGridSelection(-1, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "page GRID_PAGE focus 0 column 2\npage GRID_PAGE focus 0 column 2\n")
        << "the row and the column, also when an up on the first row moves nothing";
}

TEST_F(PageFlowTest, APlainMainGroupStoresTheDeltaAsItsIndex)
{
    // The main group here is a plain UiSelectableGroup. MoveGroupSelection stores the delta itself
    // as the index, so 1 becomes -1 rather than 0.
    ui.AddPage(kPageA, true, kMenu);
    auto plain = std::make_shared<UiSelectableGroup>(kMenu, kUiSelectableGroupId);
    FillWithButtons(*plain, 3);
    ui.AddElementToPage(kPageA, plain);
    ui.SetCurrentPageId(kPageA);
    plain->selectedIndex = 1;
    EXPECT_TRUE(ui.MoveGroupSelection(-1, false));
    EXPECT_EQ(plain->selectedIndex, -1);
}

TEST_F(PageFlowTest, OperationsOnAGroupThatIsNotThereDoNothingAndReadZero)
{
    // The main group id names no element, so every call below must leave state alone and every
    // read must return 0.
    ui.AddPage(kPageA, true, StringHash("missing"));
    auto sprite = AddSprite(kPageA, "decor");
    ui.SetCurrentPageId(kPageA);
    EXPECT_FALSE(ui.MoveGroupSelection(1, false));
    ui.MoveSubGroupSelection(1);
    ui.MoveGridSelection(1, 1);
    ui.setCurrentGroupIndex(0, 2);
    ui.SetGroupIndex(StringHash("missing"), 0, 2);
    ui.SetEntireGroupIndex(2);
    ui.ReinitialiseSelection(0);
    ui.ReinitialiseSubSelection(0);
    ui.ReinitialiseAllSubSelection(0);
    ui.ReinitialiseCurrentGrid();
    ui.ResetCurrentSelection();
    ui.ShowCurrentGroup(0, false);
    // "decor" is a sprite, not a group, so ShowGroup leaves it visible.
    ui.ShowGroup(0, StringHash("decor"), false);
    ui.ShowCurrentSubGroup(0, false);
    ui.ShowAllSubGroups(0, false);
    EXPECT_FALSE(ui.SetActiveGridSlots(1));
    EXPECT_EQ(ui.GetCurrentGroupIndex(0), 0);
    EXPECT_EQ(ui.GetGroupIndex(StringHash("decor")), 0);
    EXPECT_EQ(ui.PressSelectedButton(0), 0);
    EXPECT_EQ(ui.PressGridSelection(), 0);
    EXPECT_TRUE(sprite->visible);

    // A system with no pages still records the change in its history. With a single entry, going
    // back fails.
    UserInterfaceSystem empty;
    EXPECT_FALSE(empty.MoveGroupSelection(1, false));
    EXPECT_EQ(empty.PressSelectedButton(0), 0);
    empty.changeToPage(kPageA);
    EXPECT_FALSE(empty.backToPreviousPage());
}

TEST_F(PageFlowTest, PressingPassesToTheLinkedScrollListUnlessThePageIsHidden)
{
    auto menu = AddMenuPages(2);
    auto list = std::make_shared<UiSelectableHighlightScrollGroup>(StringHash("list"), 2, kGroupTestState);
    list->AddElement(MakeButton("entry", "pressed"), true);
    ui.AddElementToPage(kPageA, list);
    // Button 0 has no functions but links to the list, so its press runs the list's selected
    // entry. Button 1's own function runs instead.
    menuButtons[0]->linkId = list->id;
    menuButtons[1]->functions.push_back(UiButtonFunction{"other", {}, {}});
    ui.changeToPage(kPageA);
    EXPECT_EQ(ui.PressSelectedButton(0), UiSpriteButton::kPressRan);
    EXPECT_EQ(Calls(), "pressed;") << "a button that does nothing passes the press on";
    ui.MoveGroupSelection(1, false);
    EXPECT_EQ(ui.PressSelectedButton(0), UiSpriteButton::kPressRan);
    EXPECT_EQ(Calls(), "other;");
    // A hidden page takes no press, and the selection is kept.
    ui.SetPageVisible(kPageA, false);
    EXPECT_EQ(ui.PressSelectedButton(0), 0);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(menu->selectedIndex, 1);
}

TEST_F(PageFlowTest, TheSearchArrowsFollowTheSelectionOfALongList)
{
    ui.AddPage(kPageA, true, StringHash("list"));
    auto list = std::make_shared<UiSelectableHighlightScrollGroup>(StringHash("list"), 2, kGroupTestState);
    // Eight buttons are shown five at a time. A move by 0 re-evaluates the arrows without changing
    // the selection.
    list->visibleMax = 5;
    FillWithButtons(*list, 8);
    for (int i = 0; i < 8; ++i)
        list->AddSlot({0.5f, 0.9f - 0.1f * float(i), 0}, i < 5);
    ui.AddElementToPage(kPageA, list);
    auto up = AddSprite(kPageA, "searchUpArrow");
    auto down = AddSprite(kPageA, "searchDownArrow");
    ui.SetCurrentPageId(kPageA);
    struct Case {
        int32_t selected;
        bool upBefore, downBefore;
        bool up, down;
    } cases[] = {
        {5, false, false, true, false},
        {0, true, false, false, true},
        {2, false, false, false, true},
        {7, true, true, true, false},
        {3, false, false, false, false},
        {6, true, true, true, true},
    };
    // The cases run in order on one list. Each row also sets the arrows' prior visibility, and the
    // list keeps whatever scroll state the previous row left. Reordering rows changes the expected
    // results.
    for (const Case& c : cases) {
        list->selectedIndex = c.selected;
        up->visible = c.upBefore;
        down->visible = c.downBefore;
        ui.MoveGroupSelection(0, false);
        EXPECT_EQ(up->visible, c.up) << "index " << c.selected;
        EXPECT_EQ(down->visible, c.down) << "index " << c.selected;
    }
}

TEST_F(PageFlowTest, LinksShowTheSelectedButtonsGroupAndStopAtTheFirstButtonWithoutOne)
{
    auto menu = AddMenuPages(4);
    std::vector<std::shared_ptr<UiSelectableGroup>> subMenus;
    for (int i = 0; i < 4; ++i) {
        auto sub = std::make_shared<UiSelectableGroup>(StringHash("sub" + std::to_string(i)), kUiSelectableGroupId);
        FillWithButtons(*sub, 1, "sub" + std::to_string(i) + "_");
        ui.AddElementToPage(kPageA, sub);
        subMenus.push_back(sub);
    }
    menuButtons[0]->linkId = subMenus[0]->id;
    menuButtons[1]->linkId = subMenus[1]->id;
    menuButtons[3]->linkId = subMenus[3]->id;
    ui.SetCurrentPageId(kPageA);
    // Selecting button 1 shows sub1, hides sub0 and makes sub1 the page's sub-group slot 0. The
    // walk over the buttons stops at button 2, which has no link, so sub3 is never hidden.
    ui.setCurrentGroupIndex(0, 1);
    EXPECT_FALSE(static_cast<UiSpriteItem&>(*subMenus[0]->elements[0]).visible);
    EXPECT_TRUE(static_cast<UiSpriteItem&>(*subMenus[1]->elements[0]).visible);
    EXPECT_EQ(ui.pages[0]->SubGroupSlot(0), subMenus[1]->id);
    EXPECT_TRUE(static_cast<UiSpriteItem&>(*subMenus[3]->elements[0]).visible)
        << "the third button has no link: the fourth is not visited";

    // A link to an id with no element is skipped rather than ending the walk. The walk therefore
    // reaches button 3: sub3 becomes the slot and sub1 is hidden.
    menuButtons[2]->linkId = StringHash("nothing");
    ui.setCurrentGroupIndex(0, 3);
    EXPECT_EQ(ui.pages[0]->SubGroupSlot(0), subMenus[3]->id) << "a link to nothing is skipped";
    EXPECT_FALSE(static_cast<UiSpriteItem&>(*subMenus[1]->elements[0]).visible);
    EXPECT_EQ(menu->selectedIndex, 3);
}

TEST_F(PageFlowTest, UnselectedButtonsKeepTheirLinkedSpritesOnThemWhenInactiveOnesStayShown)
{
    auto menu = AddMenuPages(2);
    // With inactiveHide off, the unselected button 1 still carries its mark. The mark gets x 0.3 +
    // 0.01 = 0.31 from position plus offset, y 0.6 from the button, and keeps its own z of 0.4. It
    // is made visible and takes the button's opacity of 0.5.
    menu->inactiveHide = false;
    auto mark = AddSprite(kPageA, "mark");
    mark->position = {0, 0, 0.4f};
    mark->visible = false;
    menuButtons[0]->linkId = StringHash("none");
    menuButtons[1]->linkId = mark->id;
    menuButtons[1]->position = {0.3f, 0.6f, 0};
    menuButtons[1]->offset = {0.01f, 0, 0};
    menuButtons[1]->opacity = 0.5f;
    ui.SetCurrentPageId(kPageA);
    ui.setCurrentGroupIndex(0, 0);
    EXPECT_NEAR(mark->position.x, 0.31f, 1e-6f);
    EXPECT_FLOAT_EQ(mark->position.y, 0.6f);
    EXPECT_FLOAT_EQ(mark->position.z, 0.4f);
    EXPECT_TRUE(mark->visible);
    EXPECT_FLOAT_EQ(mark->opacity, 0.5f);
}

TEST_F(PageFlowTest, DisplayGroupCaptionsLineUpAcrossTheMenusLayout)
{
    // Captions line up across the menu's flow. A vertical menu gives the caption the button's y,
    // 0.7, while the caption keeps x 0.8. A horizontal menu gives it the button's x, 0.2, while it
    // keeps y 0.1. In both layouts the caption follows the hidden button into being hidden.
    for (const int32_t layout : {UiSelectableGroup::kLayoutVertical, UiSelectableGroup::kLayoutHorizontal}) {
        UserInterfaceSystem pages;
        pages.AddPage(kPageA, true, kMenu);
        auto menu = std::make_shared<UiSelectableHighlightGroup>(kMenu, layout, kGroupTestState);
        auto button = MakeButton("play");
        button->position = {0.2f, 0.7f, 0};
        button->visible = false;
        menu->AddElement(button, true);
        auto captions = std::make_shared<UiDisplayGroup>(StringHash("captions"));
        auto caption = MakeSprite("caption");
        caption->position = {0.8f, 0.1f, 0.5f};
        captions->elements.push_back(caption);
        button->linkId = captions->id;
        pages.AddElementToPage(kPageA, menu);
        pages.AddElementToPage(kPageA, captions);
        pages.AddElementToPage(kPageA, caption);
        pages.SetCurrentPageId(kPageA);
        pages.setCurrentGroupIndex(0, 0);
        const bool vertical = layout == UiSelectableGroup::kLayoutVertical;
        EXPECT_FLOAT_EQ(caption->position.x, vertical ? 0.8f : 0.2f);
        EXPECT_FLOAT_EQ(caption->position.y, vertical ? 0.7f : 0.1f);
        EXPECT_FALSE(caption->visible) << "shown exactly when its button is";
    }
}

TEST_F(PageFlowTest, TheTickerShowsTheSelectedButtonsTextOrThatOfTheListItOpens)
{
    auto menu = AddMenuPages(2);
    auto bar = AddSprite(kPageA, "tickerbar");
    auto list = std::make_shared<UiSelectableHighlightScrollGroup>(StringHash("list"), 2, kGroupTestState);
    auto entry = MakeButton("entry");
    list->AddElement(entry, true);
    ui.AddElementToPage(kPageA, list);
    menuButtons[0]->linkId = list->id;
    menuButtons[0]->SetTickerText("S_OWN");
    menuButtons[1]->SetTickerText("S_SECOND");
    entry->SetTickerText("S_ENTRY");
    ui.SetCurrentPageId(kPageA);
    ui.pages[0]->visible = true;

    // Without a sprite flagged tickerShader, no ticker is chosen.
    ui.RefreshTicker(0);
    EXPECT_FALSE(ui.activeTicker) << "no ticker bar on the page";
    bar->tickerShader = true;
    // Button 0 has no functions, so it shows the ticker text of the list it links to. Once it has
    // a function, it shows its own text.
    ui.RefreshTicker(0);
    EXPECT_EQ(ui.activeTicker.Get(), entry->tickerText.Get()) << "a button without functions shows its list's";
    menuButtons[0]->functions.push_back(UiButtonFunction{"other", {}, {}});
    ui.RefreshTicker(0);
    EXPECT_EQ(ui.activeTicker.Get(), menuButtons[0]->tickerText.Get()) << "a button with functions shows its own";
    menu->SetSelectedIndex(1);
    ui.RefreshTicker(0);
    EXPECT_EQ(ui.activeTicker.Get(), menuButtons[1]->tickerText.Get());
    // Button 0 is again function-less and its list's entry has no ticker text, so no ticker is
    // set.
    entry->hasTickerText = false;
    menuButtons[0]->functions.clear();
    menu->SetSelectedIndex(0);
    ui.RefreshTicker(0);
    EXPECT_FALSE(ui.activeTicker) << "the list's entry has no ticker text";
}
