/*
 * Drives the pause menu through its real page scripts, over the HUD test environment of a standard
 * single race. The fixture gives GameState a pause menu manager, installs the pause runner builder
 * and loads the pages. The tests check the built pages, the runner's steps, the main menu's
 * Resume, Restart and Quit buttons, the leaderboards and options submenus, and the credits roll.
 * TearDown undoes the install, hides any popup left shown and drops the manager before the HUD. A
 * last test checks the default services' row profile on its own.
 */
#include "game/states/pause/pause_menu_control_manager.h"

#include "engine/online/leaderboard.h"
#include "engine/online/row_profile_leaderboard_test_support.h"
#include "game/frontend/error_popup_manager.h"
#include "game/states/hud/hud_test_env.h"
#include "game/states/pause/pause_menu.h"
#include "game/states/pause/pause_menu_input.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_session_watch_step.h"
#include "game/ui/base/game_names.h"
#include "game/ui/state/state_machine.h"
#include "game/ui/ui_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The page ids the builders must produce, in the order of PauseMenuControlManager::kPageBuilders;
// each name is put through StringHash before it is compared with the pages' ids.
constexpr const char* kPauseMenuPages[] = {
    "PAUSE_BACKGROUND_PAGE",        "PAUSE_MAIN_MENU_PAGE",         "PAUSE_LEADERBOARD",
    "PAUSE_OPTIONS_PAGE",           "PAUSE_CONTROLS_PAGE",          "PAUSE_SETTINGS_PAGE",
    "PAUSE_TIME_LEADERBOARD_PAGE",  "PAUSE_DRIVER_STATS_PAGE",      "PAUSE_DRIVERSCORE_PAGE",
    "PAUSE_DRIVERCOMPARISON_PAGE",  "PAUSE_HOWTOPLAY_BASICS_PAGE",  "PAUSE_HOWTOPLAY_NITRO_PAGE",
    "PAUSE_HOWTOPLAY_ELIMINATION_PAGE", "PAUSE_HOWTOPLAY_TIMETRIAL_PAGE", "PAUSE_CREDITS_PAGE_1",
    "PAUSE_CREDITS_PAGE_2",         "PAUSE_CREDITS_PAGE_3",         "PAUSE_CREDITS_PAGE_4",
    "PAUSE_CREDITS_PAGE_5",         "PAUSE_CREDITS_PAGE_6",         "PAUSE_CREDITS_PAGE_7",
    "PAUSE_CREDITS_PAGE_8",         "PAUSE_CREDITS_PAGE_9",
};

// The pause pages of data/ui/pause in the package "uiingame", loaded over a race's GameState.
class PauseMenuPagesTest : public HudTestEnv {
protected:
    void SetUp() override
    {
        HudTestEnv::SetUp();
        StartHud(kRaceModeStandard, kGameTypeSingle);
        state->hudControlManager = hud;
        state->pauseMenuControlManager = std::make_shared<PauseMenuControlManager>(*state);
        // InstallPauseMenu comes before any test pushes the pause sub-state, so PushPauseSubState
        // builds a PauseRunner.
        InstallPauseMenu();
        pause().LoadPages();
    }
    void TearDown() override
    {
        GameState::SetPauseRunnerBuilder(nullptr);
        // The error popup manager is a single instance, so a confirmation that a test leaves shown
        // would carry over into the next test.
        if (ErrorPopupManager::GetInstance().ShownError() != ErrorPopupManager::kNoError)
            ErrorPopupManager::GetInstance().HideError();
        state->pauseMenuControlManager.reset();
        state->hudControlManager.reset();
        HudTestEnv::TearDown();
    }
    PauseMenuControlManager& pause() { return *state->pauseMenuControlManager; }
    UserInterfaceSystem& PauseUi() { return *pause().Ui(); }
    // Moves the main menu's selection by `delta` ("Resume", "Restart", "Quit" from the top) and
    // presses the selected button.
    void Press(int32_t delta)
    {
        PauseUi().MoveGroupSelection(delta, false);
        PauseUi().PressSelectedButton(0);
    }
    bool Paused() const { return !state->Runners().empty(); }
};

TEST_F(PauseMenuPagesTest, TheScriptsBuildEveryPauseMenuPageAndOpenOnTheMainMenu)
{
    ASSERT_NE(pause().Input(), nullptr);
    EXPECT_EQ(CurrentPauseMenuInput(), pause().Input());
    std::vector<uint32_t> built;
    for (const std::shared_ptr<UiPage>& page : PauseUi().pages)
        built.push_back(page->id);
    std::vector<uint32_t> expected;
    for (const char* page : kPauseMenuPages)
        expected.push_back(StringHash(page));
    EXPECT_EQ(built, expected) << "one page per script, in the builders' order";
    EXPECT_EQ(PauseUi().GetCurrentPageId(), StringHash("PAUSE_MAIN_MENU_PAGE"));
    EXPECT_NE(ScriptSystem::Instance()->GetState(kPauseMenuId), nullptr);

    // A second load, with no runner pushed, replaces the pages, and the history holds a single
    // page again.
    pause().LoadPages();
    EXPECT_EQ(PauseUi().pageHistory.size(), 1u) << "loading again builds the pages anew";
    const lua_State* pages = ScriptSystem::Instance()->GetState(kPauseMenuId);
    // Destroying the manager destroys its input too, so the current-input pointer reads null
    // afterwards.
    state->pauseMenuControlManager.reset();
    EXPECT_NE(ScriptSystem::Instance()->GetState(kPauseMenuId), pages) << "the Lua state closes with the manager";
    EXPECT_EQ(CurrentPauseMenuInput(), nullptr);
}

TEST_F(PauseMenuPagesTest, ThePauseRunnerRunsTheMenuAndResumeEndsIt)
{
    state->PushPauseSubState();
    ASSERT_TRUE(Paused());
    const auto& tasks = state->CurrentTaskList()->Tasks();
    // Index 0 is not checked; indices 1 to 4 must be the session watch, the menu, the render step
    // and the rumble stop, in that order.
    ASSERT_EQ(tasks.size(), 5u);
    EXPECT_NE(dynamic_cast<RaceSessionWatchStep*>(tasks[1].get()), nullptr) << "the session's watch comes before the menu";
    EXPECT_EQ(tasks[2], state->pauseMenuControlManager) << "the menu runs as the runner's third step";
    EXPECT_NE(dynamic_cast<PauseRenderStep*>(tasks[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<PauseRumbleStopStep*>(tasks[4].get()), nullptr);
    // One frame with no input runs the whole list, the menu's Execute included, and must not
    // resume the race.
    state->Update();
    EXPECT_TRUE(Paused()) << "no input: the menu stays";

    Press(0);
    EXPECT_FALSE(Paused()) << "\"Resume\" calls PauseController.backToGame";
}

TEST_F(PauseMenuPagesTest, RestartAndQuitAskFirstAndTheirConfirmationsCallThePauseController)
{
    state->PushPauseSubState();
    // From "Resume", a delta of 2 lands on "Quit"; the selection stays there under the popup, so
    // the -1 below lands on "Restart".
    Press(2);
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), 12) << "\"Quit\" shows the quit confirmation";
    ErrorPopupManager::GetInstance().HideError();
    Press(-1);
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), 11) << "\"Restart\" shows the restart confirmation";
    ErrorPopupManager::GetInstance().HideError();

    // Calling the confirmation's global directly skips the popup; the queued state change and the
    // empty playlist then show that the quit ran.
    ScriptSystem::Instance()->CallGlobal(kPauseMenuId, "funcQuitToMenu", {}, nullptr);
    const auto& requests = game->States().Requests().Entries();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().stateId, StringHash("FrontendState"));
    EXPECT_TRUE(playlist->Data.races.empty()) << "quitting empties the playlist";
}

TEST_F(PauseMenuPagesTest, TheLeaderboardsAndOptionsMenusOpenEveryPageTheyListAndTheRaceGoesOn)
{
    state->PushPauseSubState();
    UserInterfaceSystem& ui = PauseUi();
    // Sets group 0's selection to the given index outright, rather than by a delta as Press does,
    // and presses it.
    const auto open = [&ui](int32_t button) {
        ui.setCurrentGroupIndex(0, button);
        ui.PressSelectedButton(0);
    };
    const struct {
        int32_t menuButton;     // of the main page, from "Resume"
        const char* menu;
        std::vector<const char*> pages;     // one per button of the menu, in order
    } menus[] = {
        {3, "PAUSE_LEADERBOARD",
         {"PAUSE_DRIVERSCORE_PAGE", "PAUSE_TIME_LEADERBOARD_PAGE", "PAUSE_DRIVER_STATS_PAGE", "PAUSE_DRIVERCOMPARISON_PAGE"}},
        {4, "PAUSE_OPTIONS_PAGE", {"PAUSE_CONTROLS_PAGE", "PAUSE_SETTINGS_PAGE", "PAUSE_HOWTOPLAY_BASICS_PAGE"}},
    };
    // For each submenu: open it from the main page, open each listed page by its button index and
    // back out, then back out of the submenu so the next round starts on the main page.
    for (const auto& menu : menus) {
        open(menu.menuButton);
        ASSERT_EQ(ui.GetCurrentPageId(), StringHash(menu.menu));
        for (size_t i = 0; i < menu.pages.size(); ++i) {
            open(int32_t(i));
            EXPECT_EQ(ui.GetCurrentPageId(), StringHash(menu.pages[i])) << menu.menu << " button " << i;
            ui.backToPreviousPage();
        }
        ui.backToPreviousPage();
    }
    // showPauseCredits takes the credits page number, 4 here; the -1 below ends the roll.
    ScriptValueList page;
    page.AddInt(4);
    ScriptSystem::Instance()->CallGlobal(kPauseMenuId, "showPauseCredits", page, nullptr);
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("PAUSE_CREDITS_PAGE_4"));
    ScriptValueList end;
    end.AddInt(-1);
    ScriptSystem::Instance()->CallGlobal(kPauseMenuId, "showPauseCredits", end, nullptr);
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("PAUSE_MAIN_MENU_PAGE")) << "the roll ends where it began";
    // None of the page changes above popped the pause runner.
    EXPECT_TRUE(Paused());
}

TEST(PauseMenuServicesTest, TheProfileOverlayShowsTheUserOfTheLeaderboardRow)
{
    // The default services, with no test doubles: the first call comes before any leaderboard
    // exists and must record nothing, and the second reaches the test leaderboard made in between.
    const PauseMenuServices services = PauseMenuServices::Defaults();
    services.showRowProfile(3);
    cRowProfileLeaderboard leaderboard;
    services.showRowProfile(5);
    EXPECT_EQ(leaderboard.rows, std::vector<int32_t>{5});
}

}  // namespace
