// The page scripts of the sample data (data/ui/) run as the game runs them.

#include "game/states/frontend/sample_pages_test_env.h"

#include "engine/core/object/local_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SamplePagesTest = SamplePagesTestEnv;

// The session managers the online pages use, made for one test and gone with it however it ends.
struct OnlineManagers {
    // Held by unique_ptr, so the managers are destroyed when the test returns, including an early
    // return from a failed ASSERT.
    std::unique_ptr<SessionManager> sessions{SessionManager::Create(StringHash(SessionManager::kName))};
    std::unique_ptr<GameSessionManager> games{GameSessionManager::Create(StringHash(GameSessionManager::kName))};
};

TEST_F(SamplePagesTest, TheStartPageShowsItsPromptAndTheAutosaveWarningWaits)
{
    // The sub-state runs on an empty task list.
    const TaskList idle;
    StartUpdateSubState start(idle);
    UserInterfaceSystem& ui = start.Ui();
    // After construction, the page history holds only the start page.
    EXPECT_EQ(ui.pageHistory, std::vector<uint32_t>{StringHash(StartUpdateSubState::kStartPage)});
    EXPECT_NE(ui.FindItem(StringHash("startPrompt")), nullptr);
    // The group in slot 0 is the one named "Start". The next check rules out both lookups being
    // null.
    EXPECT_EQ(ui.GetCurrentPageGroup(0), ui.FindInCurrentPage(StringHash("Start"))) << "slot 0 holds the group Start";
    EXPECT_NE(ui.GetCurrentPageGroup(0), nullptr);
    // The autosave warning's page exists once the sub-state is built, though it is not the current
    // page.
    EXPECT_NE(ui.FindItem(StringHash("autosaveWarning")), nullptr) << "the popup's page is made, not shown";
    // The start sub-state keeps exactly four tasks in its own list.
    EXPECT_EQ(start.OwnList()->Tasks().size(), 4u);
}

TEST_F(SamplePagesTest, EachEntryIntoStartStateBuildsTheStartPageAfresh)
{
    StartState state;
    state.Enter(kNullStateId);
    // A weak_ptr does not keep the first runner alive, so its expiry shows that the second Enter
    // destroyed it.
    const std::weak_ptr<TaskListRunner> first = state.StartRunner();
    const lua_State* firstLua = ScriptSystem::Instance()->GetState(StringHash("StartState"));
    ASSERT_NE(firstLua, nullptr);
    state.Enter(kNullStateId);
    EXPECT_TRUE(first.expired()) << "the first page went before the second was made";
    ASSERT_NE(state.StartRunner(), nullptr);
    EXPECT_NE(ScriptSystem::Instance()->GetState(StringHash("StartState")), nullptr);
    // The second Enter finds the script loaded again after the first runner's removal unloaded it.
    EXPECT_NE(Manager().FindResourceByPath(cString(StartUpdateSubState::kScripts[0])), nullptr)
        << "unloaded by the first, loaded by the second";
    auto& second = static_cast<StartUpdateSubState&>(*state.StartRunner());
    EXPECT_NE(second.Ui().FindItem(StringHash("startPrompt")), nullptr);
    // Exit closes the StartState Lua state and unloads the start script, as the two checks that
    // follow show.
    state.Exit(kNullStateId);
    EXPECT_EQ(ScriptSystem::Instance()->GetState(StringHash("StartState")), nullptr) << "closed with the page";
    EXPECT_EQ(Manager().FindResourceByPath(cString(StartUpdateSubState::kScripts[0])), nullptr) << "uistart unloaded";
}

TEST_F(SamplePagesTest, TheMainMenuStartsAOneLapQuickRaceOnTrackOneAndAsksBeforeQuitting)
{
    PlayerSettingsSystem* players = AddContentAndOnePlayer();
    const TaskList idle;
    FrontendUpdateSubState menus(idle);
    UserInterfaceSystem& ui = menus.Ui();
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("MAIN_MENU_PAGE"));
    // The expected count is the number of builders less two, plus 4 + 2 + 1. For example, with 10
    // builders it would be 15. Any script failure that left a page unbuilt lowers the count.
    EXPECT_EQ(ui.pages.size(), FrontendUpdateSubState::kGlobals.size() - 2 + 4 + 2 + 1)
        << "a page from every builder but initialiseSelection and setupFrontend, the play menu's four "
           "online pages, the car selection's tutorial and multiplayer pages and the multiplayer track "
           "popup: no script failed";

    // The selection starts on the first button, and slot 0 is pressed.
    ui.PressSelectedButton(0);   // "Quick race"
    const PlaylistSystem& playlist = *PlaylistSystem::Instance();
    ASSERT_EQ(playlist.Data.races.size(), 1u);
    EXPECT_EQ(playlist.Data.races[0].trackName, "track01");
    EXPECT_EQ(playlist.Data.races[0].settings.raceMode, uint32_t(kRaceModeStandard));
    EXPECT_EQ(playlist.Data.races[0].settings.lapCount, 1u);
    EXPECT_EQ(playlist.Data.races[0].settings.valueA, 90.0f) << "the time limit";
    EXPECT_EQ(playlist.Data.races[0].settings.valueB, 30.0f) << "the finish wait";
    EXPECT_EQ(playlist.Data.races[0].settings.name, "Class1");
    EXPECT_EQ(players->Slots[0].carName, "Hunter") << "the first car of the first class";
    EXPECT_EQ(playlist.Data.valueA, 0u) << "SINGLE";
    // Starting the race queues a request for GameState as the last entry.
    ASSERT_FALSE(game->States().Requests().Empty());
    EXPECT_EQ(game->States().Requests().Entries().back().stateId, StringHash("GameState"));

    // A single move of the selection lands on "Quit".
    ui.MoveGroupSelection(1, false);
    ui.PressSelectedButton(0);   // "Quit"
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), ErrorPopupManager::kQuitConfirmation);
}

TEST_F(SamplePagesTest, APressThatLeftTheRaceIsNoPressOnTheMenusItReturnsTo)
{
    AddContentAndOnePlayer();
    ControllerManager& controllers = *game->Controllers();
    constexpr uint32_t kButtonA = StringHash("BUTTON_A");
    const auto pad = std::make_shared<InputDevice>(std::vector<uint32_t>{kButtonA});
    controllers.AddDevice(kDeviceKindX360Pad, pad);
    // A is held down before the menus exist, as it is when the race's last page is left.
    pad->SetValue(kButtonA, 1.0f);   // A on the race's last page, still down
    controllers.RemoveAllContexts();   // as leaving the race does
    const TaskList idle;
    FrontendUpdateSubState menus(idle);
    FrontendUpdateStep tick(menus);
    // Each frame polls the controllers first, then runs one menu step that reads them.
    const auto frame = [&] {
        controllers.Update();
        tick.Execute();
    };
    // A is still down from before, so this frame adds no race.
    frame();
    ASSERT_EQ(menus.Ui().GetCurrentPageId(), StringHash("MAIN_MENU_PAGE"));
    EXPECT_TRUE(PlaylistSystem::Instance()->Data.races.empty()) << "\"Quick race\" was not pressed";

    // A release followed by a new press counts as exactly one press, adding one race.
    pad->SetValue(kButtonA, 0.0f);
    frame();
    pad->SetValue(kButtonA, 1.0f);
    frame();
    EXPECT_EQ(PlaylistSystem::Instance()->Data.races.size(), 1u) << "a fresh press is one";
}

TEST_F(SamplePagesTest, TheMainMenusFourthButtonLeadsToTheOnlinePagesWhereStartHostsATwoLapRace)
{
    PlayerSettingsSystem* players = AddContentAndOnePlayer();
    players->Slots[0].controller = 0;
    const OnlineManagers online;
    SessionManager* sessions = online.sessions.get();
    const TaskList idle;
    FrontendUpdateSubState menus(idle);
    UserInterfaceSystem& ui = menus.Ui();
    // Three moves reach the fourth button, "Play".
    ui.MoveGroupSelection(3, false);
    ui.PressSelectedButton(0);   // "Play"
    ASSERT_EQ(ui.GetCurrentPageId(), StringHash("PLAYMENU_PAGE"));
    ui.PressSelectedButton(0);   // "Online"
    ASSERT_EQ(ui.GetCurrentPageId(), StringHash("ONLINE_PAGE"));
    EXPECT_EQ(PlaylistSystem::Instance()->Data.valueA, 2u) << "ONLINE";
    ui.PressSelectedButton(0);   // "Host a race"
    ASSERT_EQ(ui.GetCurrentPageId(), StringHash("PLAYLIST_PAGE"));
    const PlaylistSystem& playlist = *PlaylistSystem::Instance();
    ASSERT_EQ(playlist.Data.races.size(), 1u);
    // The race is named by the content's track 0, so joiners resolve the same track.
    EXPECT_EQ(playlist.Data.races[0].trackName, "Bahrain") << "the content's name of track 0, as the joiners name it";
    EXPECT_EQ(playlist.Data.races[0].settings.lapCount, 2u);

    // START on the lead context of controller 0, followed by one update of the menu controls, runs
    // the page's start handler.
    const std::shared_ptr<InputContext> lead = game->Controllers()->FindContext(0, input_name::kNavigationControl);
    ASSERT_NE(lead, nullptr);
    lead->SetInputValue(StringHash("START"), 1.0f);
    menus.Controls().Update();
    EXPECT_NE(sessions->CurrentSession, nullptr) << "startHost hosted the session";
    // Dropped so the search part of the test begins without a session.
    sessions->CurrentSession.reset();

    ui.changeToPage(StringHash("ONLINE_PAGE"));
    ui.MoveGroupSelection(1, false);
    ui.PressSelectedButton(0);   // "Find a race"
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("SEARCH_PAGE"));
    // With no results and the search's session cleared, "Join" has nothing to join.
    online.games->searchResults.clear();
    sessions->CurrentSession.reset();   // the search's own session, opened without a network
    ui.PressSelectedButton(0);   // "Join", with nothing found
    EXPECT_EQ(sessions->CurrentSession, nullptr);
}

TEST_F(SamplePagesTest, TheOnlinePagesQuickMatchDrawsItsRacesOnceAndShowsThemOnTheGridWhereStartHostsThem)
{
    PlayerSettingsSystem* players = AddContentAndOnePlayer();
    players->Slots[0].controller = 0;
    const OnlineManagers online;
    SessionManager* sessions = online.sessions.get();
    const TaskList idle;
    FrontendUpdateSubState menus(idle);
    FrontendUpdateStep tick(menus);
    UserInterfaceSystem& ui = menus.Ui();
    ui.MoveGroupSelection(3, false);
    ui.PressSelectedButton(0);   // "Play"
    ui.PressSelectedButton(0);   // "Online"
    ASSERT_EQ(ui.GetCurrentPageId(), StringHash("ONLINE_PAGE"));
    ui.MoveGroupSelection(2, false);
    ui.PressSelectedButton(0);   // "Quick match"
    ASSERT_EQ(ui.GetCurrentPageId(), StringHash("QUICKMATCH_PAGE"));
    const PlaylistSystem& playlist = *PlaylistSystem::Instance();
    // Opening the page empties any playlist left from before.
    EXPECT_TRUE(playlist.Data.races.empty()) << "the page empties the playlist as it opens";

    // One step makes the draw and moves to the grid page. The test only bounds the number of races
    // drawn, between 3 and 10.
    tick.Execute();   // the controls draw the quick match; the page then gives way to the grid
    ASSERT_EQ(ui.GetCurrentPageId(), StringHash("PLAYLIST_PAGE"));
    const std::vector<PlaylistRace> drawn = playlist.Data.races;
    ASSERT_GE(drawn.size(), 3u);
    ASSERT_LE(drawn.size(), 10u);
    for (const PlaylistRace& race : drawn) {
        EXPECT_EQ(race.settings.raceMode, uint32_t(kRaceModeStandard));
        EXPECT_EQ(race.settings.lapCount, 5u);
    }
    EXPECT_EQ(playlist.Data.valueA, 2u) << "ONLINE";
    EXPECT_EQ(playlist.Data.valueB, 8u) << "cars";
    EXPECT_EQ(playlist.Data.valueC, 8u) << "humans";

    // A second step leaves the races unchanged because the quick-match page is no longer on top.
    tick.Execute();
    ASSERT_EQ(playlist.Data.races.size(), drawn.size()) << "drawn only while the quick-match page is on top";
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(playlist.Data.races[i].trackName, drawn[i].trackName) << i;
    // The call succeeds once for each row after the first and fails after that. With 5 races, that
    // is 4 successes and then a failure.
    for (size_t row = 1; row < drawn.size(); ++row)
        EXPECT_TRUE(ui.SetActiveGridSlots(-1)) << "the grid shows a row per race: row " << row;
    EXPECT_FALSE(ui.SetActiveGridSlots(-1)) << "no more rows than races";

    const std::shared_ptr<InputContext> lead = game->Controllers()->FindContext(0, input_name::kNavigationControl);
    ASSERT_NE(lead, nullptr);
    lead->SetInputValue(StringHash("START"), 1.0f);
    menus.Controls().Update();
    EXPECT_NE(sessions->CurrentSession, nullptr) << "startHost hosted the quick match";
    sessions->CurrentSession.reset();

    // Going back from the grid lands on ONLINE_PAGE, not on the quick-match page.
    ASSERT_TRUE(ui.backToPreviousPage());
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("ONLINE_PAGE")) << "BACK skips the quick-match page";
}

TEST_F(SamplePagesTest, TheErrorPopupHasTheItemsItsHostFills)
{
    ErrorMenuControlManager errorMenu;
    // Preparing the popup builds its page and makes it current.
    errorMenu.PreparePopup();
    UserInterfaceSystem& ui = errorMenu.Ui();
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("ERROR_POPUP_PAGE"));
    for (const char* item : {"ErrorPopupMessage", "button1", "button2", "spinner"})
        EXPECT_NE(ui.FindItem(StringHash(item)), nullptr) << item;
}

TEST_F(SamplePagesTest, ThePopupShowsTheErrorsButtonsAndItsScriptAsksWhichErrorShows)
{
    // StartState is pushed and processed, so the popup opens over a running state.
    game->States().Requests().PushBack({StateRequest::kPush, StringHash(StartState::kName), 0.0f});
    game->States().Update(0.0f);
    StateBase& start = *game->States().GetCurrentState();
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.ShowError(ErrorPopupManager::kQuitConfirmation);
    // ErrorMenuOf looks up the popup's menu runner inside the start state.
    const std::shared_ptr<ErrorMenuControlManager> menu = ErrorMenuOf(start);
    ASSERT_NE(menu, nullptr);
    const auto visible = [&menu](const char* item) {
        return static_cast<UiSpriteItem&>(*menu->Ui().FindItem(StringHash(item))).visible;
    };
    EXPECT_TRUE(visible("button1") && visible("button2")) << "\"S_YES\" and \"S_NO\"";

    // Showing error 4 replaces the quit question rather than stacking on it.
    popup.ShowError(4);
    EXPECT_FALSE(visible("button1")) << "the wait has no buttons";
    EXPECT_FALSE(visible("button2"));
    EXPECT_TRUE(visible("spinner"));
    // Two runners: the state's own and the one popup.
    EXPECT_EQ(start.Runners().size(), 2u) << "the wait replaced the quit question";

    lua_State* L = ScriptSystem::Instance()->GetState(StringHash(ErrorMenuControlManager::kLuaState));
    // Runs the script query, reads the integer it returns and clears the stack, so each call
    // starts from an empty stack.
    const auto dialogType = [L] {
        EXPECT_EQ(luaL_dostring(L, "return ErrorMenuControlManager.getCurrentDialogType()"), 0);
        const auto type = lua_tointeger(L, -1);
        lua_settop(L, 0);
        return type;
    };
    EXPECT_EQ(dialogType(), 4);
    ASSERT_EQ(luaL_dostring(L, "ErrorMenuControlManager.hideError()"), 0);
    // After hideError the reported type is no longer 4, and the popup's runner is gone, leaving
    // one runner.
    EXPECT_EQ(dialogType(), 19);
    EXPECT_EQ(start.Runners().size(), 1u);
}

TEST_F(SamplePagesTest, EachErrorPopupNamesItsErrorAndPageInTheRunReportAsItOpensAndHowItEnds)
{
    // Logging is switched on so the run report is written to stderr, where it is captured below.
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    game->States().Requests().PushBack({StateRequest::kPush, StringHash(StartState::kName), 0.0f});
    game->States().Update(0.0f);
    StateBase& start = *game->States().GetCurrentState();
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    testing::internal::CaptureStderr();
    // Each round shows the popup, updates twice and hides it. Two updates still produce one page
    // line, and a hide by the game is reported as "closed".
    for (int shown = 0; shown < 2; ++shown) {
        popup.ShowError(ErrorPopupManager::kQuitConfirmation);
        start.Update();
        start.Update();
        popup.HideError();
    }
    popup.ShowError(ErrorPopupManager::kQuitConfirmation);
    start.Update();
    lua_State* L = ScriptSystem::Instance()->GetState(StringHash(ErrorMenuControlManager::kLuaState));
    // An answer from the script is reported as "answered" with the button and its text, not as
    // "closed".
    ASSERT_EQ(luaL_dostring(L, "button2Function()"), 0);     // "No", as BACK presses it
    const std::string closed = "error popup 14 S_QUIT_SURE shown\npage ERROR_POPUP_PAGE shown\n"
                               "error popup 14 S_QUIT_SURE closed\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              closed + closed +
                  "error popup 14 S_QUIT_SURE shown\npage ERROR_POPUP_PAGE shown\n"
                  "error popup 14 S_QUIT_SURE answered: button 2 S_NO\n")
        << "the page once each time it opens; the error as it shows, and as the game closes it or the player answers";
    // Once the popup is answered, no error is shown.
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
}

TEST_F(SamplePagesTest, EveryPageTextTakesItsSizeAndAlignmentInOneOrder)
{
    AddContentAndOnePlayer();
    const TaskList idle;
    FrontendUpdateSubState menus(idle);
    // The pages' own Lua state, where the page builders are defined.
    lua_State* L = menus.Pages().LuaState();
    // The Lua chunk wraps UiFont.setFont to record each size it is given, then builds a titled
    // page and two texts: one with no size and one with its own size of 28.
    ASSERT_EQ(luaL_dostring(L, R"(
        fonts = ""
        local setFont = UiFont.setFont
        UiFont.setFont = function(face, size) fonts = fonts .. tostring(size) .. ";" return setFont(face, size) end
        addTitledPage("TEXT_TEST_PAGE", "S_OPTIONS")
        addText("TEXT_TEST_PAGE", "textTestLeft", "S_OPTIONS", 0.5, 0.5, nil, "LEFT")
        addText("TEXT_TEST_PAGE", "textTestLarge", "S_OPTIONS", 0.5, 0.5, 28, "RIGHT")
        return fonts)"), 0) << lua_tostring(L, -1);
    // "28;20;28;" is the title, then the text with no size given, then the text sized 28. It shows
    // that the size is set before the alignment in every case.
    EXPECT_STREQ(lua_tostring(L, -1), "28;20;28;") << "a title, a text of the standard size, one of its own";
    // Clears the returned string off the stack.
    lua_settop(L, 0);
}

}  // namespace
