/*
 * Runs Lua snippets against a fresh UserInterfaceSystem through the script class bound as
 * UserInterfaceSystem, with the sprite, font, grid and plain group classes bound beside it so
 * snippets can build items and hand them over. Each test builds pages from C++ or from Lua, then
 * checks page elements, the page history, the back sound's play count or the globals a snippet
 * set. SetUp binds every class and then installs the fixture's sound as the UI back sound.
 * TearDown removes that sound and any game services before the base fixture tears down, so no
 * later test reaches this fixture's objects.
 */
#include "game/ui/user_interface_script.h"

#include "engine/sound/gl_sound_single.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_group_test_env.h"
#include "game/ui/items/ui_selectable_grid_group.h"
#include "game/ui/script_signature_test_support.h"
#include "game/ui/ui_font_class.h"
#include "game/ui/ui_game_services.h"
#include "game/ui/ui_group_class.h"
#include "game/ui/ui_sound_slot.h"
#include "game/ui/ui_sprite_class.h"
#include "game/ui/user_interface_system.h"

#include <gtest/gtest.h>

namespace {

class UserInterfaceScriptTest : public UiGroupTest {
protected:
    void SetUp() override
    {
        UiGroupTest::SetUp();
        ASSERT_TRUE(script.Bind(L));
        ASSERT_TRUE(sprites.Bind(L));
        ASSERT_TRUE(fonts.Bind(L));
        ASSERT_TRUE(grids.Bind(L));
        ASSERT_TRUE(groups.Bind(L));
        // Installed only after every bind succeeded, because a failing ASSERT returns from SetUp
        // before reaching this line.
        SetUiBackSound(&back);
    }
    void TearDown() override
    {
        SetUiBackSound(nullptr);
        SetUiGameServices(nullptr);
        UiGroupTest::TearDown();
    }

    void Run(const std::string& code)
    {
        // A failing chunk leaves its error message on top of the stack, and the assertion prints
        // it; ASSERT_EQ inside this helper only returns from Run, not from the calling test.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        // Drops results and errors so that each Run and each Global starts on an empty stack.
        lua_settop(L, 0);
    }
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        // Booleans become "true" or "false"; lua_isstring also accepts numbers, so a numeric
        // global reads as its text, for example "0"; anything else reads as its type name, so an
        // unset global gives "nil".
        std::string text = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                           : lua_isstring(L, -1) ? lua_tostring(L, -1)
                                                 : luaL_typename(L, -1);
        lua_pop(L, 1);
        return text;
    }
    // Takes an index into ui.pages in the order added, not a page id.
    size_t PageSize(size_t page) const { return ui.pages[page]->elements.size(); }

    // Declared before the classes that take it, because members are built in declaration order and
    // each of those classes is handed ui at construction.
    UserInterfaceSystem ui;
    UserInterfaceScript script{ui};
    UiSpriteClass sprites{ui};
    UiFontClass fonts;
    UiGroupClass grids{UiGroupClass::Kind::Grid, ui};
    UiGroupClass groups{UiGroupClass::Kind::Plain, ui};
    cGLSoundSingle back;
};

}  // namespace

TEST_F(UserInterfaceScriptTest, TheClassRegistersItsFiftyEightFunctionsInOrderWithTheirTypes)
{
    const std::vector<std::string> expected = {
        "addPage(sbs)",
        "addUiSpriteItem(sp)",
        "addUiSpriteButton(sp)",
        "addUiFontItem(sp)",
        "addUiHighlightScrollGroup(sp)",
        "addUiHighlightGroup(sp)",
        "addScrollGroup(sp)",
        "addAppearenceGroup(sp)",
        "addGridGroup(sp)",
        "addGroup(sp)",
        "addDisplayGroup(sp)",
        "changeToPage(s)",
        "setCurrentPageId(s)",
        "checkCurrentPageId(s)b",
        "checkPreviousPageId(s)b",
        "isRaceFinished()b",
        "setPageMultiController(sb)",
        "setPageGroupId(sus)",
        "setPageSubGroupId(sus)",
        "reinitialiseSelection(u)",
        "reinitialiseSubSelection(u)",
        "reinitialiseAllSubSelection(u)",
        "renderCurrentGroup(ub)",
        "renderGroup(usb)",
        "renderCurrentSubGroup(ub)",
        "renderAllSubGroup(ub)",
        "renderItem(ssb)",
        "renderPage(sb)",
        "setPopupActive(sb)",
        "updateButtonTextId(ss)",
        "updateButtonText(ss)",
        "updateButtonTickerTextId(ss)",
        "updateButtonTickerText(ss)",
        "updateSpriteText(ss)",
        "updateSpriteTextId(ss)",
        "updateFontText(ss)",
        "updateFontTextId(ss)",
        "setCurrentGroupIndex(uu)",
        "getCurrentSelectableGroupIndex(u)u",
        "setGroupIndex(suu)",
        "getGroupIndex(s)u",
        "setActiveGridSlots(i)",
        "backToPreviousPage()",
        "clearPageHistory()",
        "setPopulatedSlots(su)",
        "clearTicker(s)",
        "setEntireGroupIndex(u)",
        "reinitialiseCurrentGrid()",
        "showLog(s)",
        "resetDamnBitches()",
        "getPlatform()i",
        "getPlatformByController()i",
        "exitFromGame()",
        "getNumActivePlayers()u",
        "callFunctionAndOnlineCheck(sss)",
        "showLeaderBoardDialog()",
        "hideLeaderBoardDialog()",
        "startCredits()",
    };
    // Compares the whole list entry by entry, so adding, dropping, renaming or reordering a
    // registered function, or changing its signature letters, fails this test.
    EXPECT_EQ(ScriptSignatures(script), expected);
}

TEST_F(UserInterfaceScriptTest, AddedItemsAreIndependentCopiesAndWrongHandlesOrPagesAddNothing)
{
    // Trace: the same sprite handle goes to pages one and two, and each gets one element. Page
    // 'nowhere' does not exist, a font handle is not a sprite, and a sprite is not a button, so
    // those three calls add nothing.
    Run("UserInterfaceSystem.addPage('one', true, 'DEFAULT') UserInterfaceSystem.addPage('two', true, 'DEFAULT')"
        "local p = UiSprite.createParams('', 0.5, 0.5, 0) local s = UiSprite.createSprite('logo', p, true)"
        "UserInterfaceSystem.addUiSpriteItem('one', s) UserInterfaceSystem.addUiSpriteItem('two', s)"
        "UserInterfaceSystem.addUiSpriteItem('nowhere', s)"
        "UiFont.create('title', true) UserInterfaceSystem.addUiSpriteItem('one', UiFont.setSize(0.5, -1))"
        "UserInterfaceSystem.addUiSpriteButton('one', s)");
    ASSERT_EQ(ui.pages.size(), 2u);
    EXPECT_EQ(PageSize(0), 1u) << "a font handle and a sprite given as a button add nothing";
    EXPECT_EQ(PageSize(1), 1u);
    // Different pointers show that each page holds its own element rather than sharing one.
    EXPECT_NE(ui.pages[0]->elements[0], ui.pages[1]->elements[0]);
    // The page argument 'any' names no page, yet the copies on both pages are hidden.
    Run("UserInterfaceSystem.renderItem('any', 'logo', false)");
    EXPECT_FALSE(static_cast<UiSpriteItem&>(*ui.pages[0]->elements[0]).visible);
    EXPECT_FALSE(static_cast<UiSpriteItem&>(*ui.pages[1]->elements[0]).visible) << "renderItem acts on every page";
    // Hiding the page copies leaves the sprite kept by the sprite class untouched.
    EXPECT_TRUE(sprites.Sprites()[0]->visible) << "the script's own sprite is not the page's";
}

TEST_F(UserInterfaceScriptTest, PageChecksFollowThePopupAndGoingBackPlaysTheBackSound)
{
    // History trace: setCurrentPageId pushes one and changeToPage pushes two, so a and b are true.
    // While the popup of page one is active it is the current page, so c is true. The first
    // backToPreviousPage leaves [one]; the second sees fewer than two entries and does nothing, so
    // the sound plays once.
    Run("UserInterfaceSystem.addPage('one', true, 'DEFAULT') UserInterfaceSystem.addPage('two', false, 'DEFAULT')"
        "UserInterfaceSystem.setCurrentPageId('one') UserInterfaceSystem.changeToPage('two')"
        "a = UserInterfaceSystem.checkCurrentPageId('two') b = UserInterfaceSystem.checkPreviousPageId('one')"
        "UserInterfaceSystem.setPopupActive('one', true) c = UserInterfaceSystem.checkCurrentPageId('one')"
        "UserInterfaceSystem.setPopupActive('one', false)"
        "UserInterfaceSystem.backToPreviousPage() UserInterfaceSystem.backToPreviousPage()");
    EXPECT_EQ(Global("a") + Global("b") + Global("c"), "truetruetrue");
    EXPECT_EQ(back.PlayCount(), 1) << "only the first went back";
    EXPECT_EQ(ui.pageHistory.size(), 1u);
}

TEST_F(UserInterfaceScriptTest, AGridTakesRowsFromTheScriptAndMinusOneRemovesOne)
{
    // The page's main group id is 'table', the grid built below, so slot 0 of this page resolves
    // to that grid once the page is current.
    ui.AddPage(StringHash("grid"), true, StringHash("table"));
    for (int row = 0; row < 3; ++row) {
        auto cell = MakeButton("cell" + std::to_string(row));
        ui.AddElementToPage(StringHash("grid"), cell);
    }
    // Builds three horizontal groups, each holding one cell button, and a grid 'table' with those
    // groups as rows and one slot each. setActiveGridSlots then changes the grid's active rows by
    // +1, +1 and -1.
    Run("local l = UiGroup.getGroupType('HORIZONTAL')"
        "for r = 0, 2 do UiGroup.create('row' .. r, l, 'Frontend') "
        "UserInterfaceSystem.addGroup('grid', UiGroup.addToGroup('cell' .. r)) end "
        "UiGridGroup.create('table', UiGridGroup.getGroupType('GRID'), 'Frontend')"
        "for r = 0, 2 do UiGridGroup.addGroupToGroup('row' .. r) UiGridGroup.addSlot(0.5, 0.8 - 0.1 * r, 0, true) end "
        "UserInterfaceSystem.addGridGroup('grid', UiGridGroup.initialise())"
        "UserInterfaceSystem.setCurrentPageId('grid')"
        "UserInterfaceSystem.setActiveGridSlots(1) UserInterfaceSystem.setActiveGridSlots(1)"
        "UserInterfaceSystem.setActiveGridSlots(-1)"
        "i = UserInterfaceSystem.getCurrentSelectableGroupIndex(0) m = UserInterfaceSystem.getGroupIndex('missing')");
    // The cast relies on 'table' being the grid group that the snippet added.
    const auto& grid = static_cast<const UiSelectableGridGroup&>(*ui.FindInCurrentPage(StringHash("table")));
    EXPECT_EQ(grid.rowCount, 2);
    EXPECT_EQ(Global("i"), "1");
    // An id with no group on the page reads 0, the same answer as a selection at index 0.
    EXPECT_EQ(Global("m"), "0");
}

TEST_F(UserInterfaceScriptTest, TextsChangeOnTheElementOfTheIdAndNothingForAMissingOne)
{
    ui.AddPage(StringHash("page"), true, 0);
    auto button = MakeButton("play");
    auto font = std::make_shared<UiFontItem>(StringHash("title"));
    ui.AddElementToPage(StringHash("page"), button);
    ui.AddElementToPage(StringHash("page"), font);
    // Only the first three calls name an element of the matching kind. updateFontText on a button,
    // updateSpriteText on a missing id and updateButtonTickerText on a font leave the button's
    // text and the font's text as the checks expect.
    Run("UserInterfaceSystem.updateButtonText('play', 'PLAY') UserInterfaceSystem.updateButtonTickerTextId('play', 'TIP')"
        "UserInterfaceSystem.updateFontTextId('title', 'TITLE') UserInterfaceSystem.updateFontText('play', 'NOT A FONT')"
        "UserInterfaceSystem.updateSpriteText('missing', 'x') UserInterfaceSystem.updateButtonTickerText('title', 'x')");
    EXPECT_EQ(button->textKey, "PLAY");
    EXPECT_EQ(button->tickerKey, "TIP");
    EXPECT_EQ(font->text, "TITLE");
}

TEST_F(UserInterfaceScriptTest, GameServicesAnswerThroughWhatTheGameInstalled)
{
    // With no services installed the queries give fixed defaults, read together as "false201", and
    // exitFromGame and startCredits must run without failing.
    Run("a = UserInterfaceSystem.isRaceFinished() b = UserInterfaceSystem.getPlatformByController()"
        "c = UserInterfaceSystem.getNumActivePlayers() d = UserInterfaceSystem.getPlatform()"
        "UserInterfaceSystem.exitFromGame() UserInterfaceSystem.startCredits()");
    EXPECT_EQ(Global("a") + Global("b") + Global("c") + Global("d"), "false201") << "no services installed";

    // 19 is the value that hideError restores; the checks only compare against it.
    int32_t shown = 19;
    std::string calls;
    UiGameServices services;
    services.isRaceFinished = [] { return true; };
    services.usesController = [] { return true; };
    services.activePlayerCount = [] { return 3u; };
    services.showError = [&shown](int32_t error) { shown = error; };
    services.hideError = [&shown] { shown = 19; };
    services.shownError = [&shown] { return shown; };
    services.startCredits = [&calls] { calls += "credits;"; };
    services.callAfterOnlineCheck = [&calls](const std::string& state, const std::string& function,
                                             const std::string& argument) {
        calls += state + "." + function + "(" + argument + ");";
    };
    // services is a local of the test body, and TearDown clears the installed pointer afterwards.
    SetUiGameServices(&services);
    Run("a = UserInterfaceSystem.isRaceFinished() b = UserInterfaceSystem.getPlatformByController()"
        "c = UserInterfaceSystem.getNumActivePlayers() UserInterfaceSystem.startCredits()"
        "UserInterfaceSystem.callFunctionAndOnlineCheck('Frontend', 'go', 'x')");
    EXPECT_EQ(Global("a") + Global("b") + Global("c"), "true13");
    EXPECT_EQ(calls, "credits;Frontend.go(x);");
    // hideLeaderBoardDialog after exitFromGame leaves kQuitError shown; only after
    // showLeaderBoardDialog does hiding call hideError and restore 19.
    Run("UserInterfaceSystem.exitFromGame() UserInterfaceSystem.hideLeaderBoardDialog()");
    EXPECT_EQ(shown, UserInterfaceScript::kQuitError) << "another popup stays open";
    Run("UserInterfaceSystem.showLeaderBoardDialog()");
    EXPECT_EQ(shown, UserInterfaceScript::kLeaderboardWaitError);
    Run("UserInterfaceSystem.hideLeaderBoardDialog()");
    EXPECT_EQ(shown, 19);
}
