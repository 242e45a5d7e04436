/*
 * Drives the pause menu's input handler against four scripted pause pages. It checks how each
 * controller action moves the menu, cycles leaderboard views, steps the leaderboard filters, opens
 * profiles, goes back and resumes the race. The fixture creates the script, game, content and
 * stats singletons and runs the page script. It then hands the input a borrowed user interface and
 * services whose lead controller and profile callback the tests control and observe. Presses are
 * fed by setting a value on a slot's pause context and calling Update, so each press needs a
 * release update before the next one counts. Page script calls come back through the Lua global
 * calls, which Calls() reads and empties.
 */
#include "game/states/pause/pause_menu_input.h"

#include "engine/core/lua/lua_api.h"
#include "engine/platform/controller_manager.h"
#include "game/app/game_content_system.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/game_stats_manager.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/pause/pause_control.h"
#include "game/ui/base/game_input_names.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Four pause pages, each with a vertical menu of three buttons; the pages' functions record
// their calls in the global "calls".
constexpr const char* kPages = R"(
calls = ""
local function record(text) calls = calls .. text .. ";" end
function switchLeaderboardGlobal(view) record("switchLeaderboardGlobal " .. view) end
function switchTimeLeaderboardGlobal(view) record("switchTimeLeaderboardGlobal " .. view) end
function backPageClear() record("backPageClear") end
function backPageClearFinished() record("backPageClearFinished") end
function onPress(i) record("press " .. i) end
for _, page in ipairs({"PAUSE_PAGE", "PAUSE_DRIVERSCORE_PAGE", "PAUSE_TIME_LEADERBOARD_PAGE", "PAUSE_CREDITS_PAGE_1"}) do
    UserInterfaceSystem.addPage(page, false, page .. "_MENU")
    for i = 1, 3 do
        UiSprite.createButton(page .. i, UiSprite.createParams("", 0.5, 0.8 - 0.1 * i, 0), true, "PauseMenu")
        UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButtonIndex("onPress", i - 1))
    end
    UiHighlightGroup.create(page .. "_MENU", UiHighlightGroup.getGroupType("VERTICAL"), "PauseMenu")
    for i = 1, 3 do UiHighlightGroup.addButtonToGroup(page .. i) end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end
UserInterfaceSystem.changeToPage("PAUSE_PAGE")
)";

// Every test starts on PAUSE_PAGE with slot 2 as the lead controller and with one task list pushed
// on the game state, so Runners() reads 1 while paused.
class PauseMenuInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The singletons are created before the page scripts and the input, and TearDown deletes
        // them in the reverse order.
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        content = GameContentSystem::Create(StringHash(GameContentSystem::kName));
        stats = GameStatsManager::Create(StringHash(GameStatsManager::kName));
        pages = std::make_unique<PageScripts>(kPauseMenuId);
        // Only these three Lua classes are bound, which are the ones kPages uses.
        pages->Classes().AddByName({"UiHighlightGroup", "UiSprite", "UserInterfaceSystem"}, pages->Ui());
        lua_State* L = pages->LuaState();
        // luaL_loadstring and lua_pcall each return 0 on success, so the || gives 0 only when the
        // script both compiled and ran; on failure the Lua error message sits on top of the stack
        // and is printed with the assertion.
        ASSERT_EQ(luaL_loadstring(L, kPages) || lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        PauseMenuServices services;
        // The lambdas read lead and append to profilesShown when called, not when built, so a test
        // can change lead between updates and the input sees the new slot.
        services.leadController = [this] { return lead; };
        services.showRowProfile = [this](int32_t row) { profilesShown.push_back(row); };
        // The pages own their user interface system; the input only borrows it here.
        input = std::make_unique<PauseMenuInput>(
            std::shared_ptr<UserInterfaceSystem>(std::shared_ptr<void>(), &pages->Ui()), services);
        // Runners() counts this state's runners, which is 1 after the push below; the tests read a
        // drop to 0 as the race resuming.
        gameState = game->States().GetState(kGameStateId);
        gameState->PushTaskList();   // the pause runner
    }
    void TearDown() override
    {
        // The input goes first because it borrows the pages' user interface system; resetting the
        // pages first would leave the input pointing at a destroyed object while it is destroyed.
        input.reset();
        pages.reset();
        // A popup left by a test is hidden, so it cannot hold BACK and START in the next test.
        if (ErrorPopupManager::GetInstance().ShownError() != ErrorPopupManager::kNoError)
            ErrorPopupManager::GetInstance().HideError();
        // Deleted in the reverse order of their creation in SetUp.
        delete GameStatsManager::Instance();
        delete GameContentSystem::Instance();
        delete GameSystem::Instance();
        delete ScriptSystem::Instance();
    }

    // Dereferences without a check; every slot has a pause context while the input exists, as
    // EveryControllerSlotGetsAPauseContextWhileTheInputExists checks.
    InputContext& Context(int32_t slot) { return *game->Controllers()->FindContext(slot, input_name::kPauseControl); }
    // Holds the action of the lead controller's context for one update, then lets it go for one.
    void Tap(uint32_t action, int32_t times = 1)
    {
        // The release update is what lets the next pass count as a fresh press; times = 3 gives
        // six updates.
        for (int32_t i = 0; i < times; ++i) {
            Context(2).SetInputValue(action, 1.0f);
            input->Update();
            Context(2).SetInputValue(action, 0.0f);
            input->Update();
        }
    }
    // Returns the calls recorded since the last read and empties the global, so each expectation
    // sees only what happened after the previous one; a non-string global reads as an empty
    // string.
    std::string Calls() const
    {
        lua_State* L = pages->LuaState();
        lua_getglobal(L, "calls");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        lua_pushstring(L, "");
        lua_setglobal(L, "calls");
        return text;
    }
    UserInterfaceSystem& Ui() { return pages->Ui(); }
    // 1 after SetUp's push, 0 once the input has resumed the race.
    size_t Runners() const { return gameState->Runners().size(); }

    GameSystem* game = nullptr;
    GameContentSystem* content = nullptr;
    GameStatsManager* stats = nullptr;
    std::unique_ptr<PageScripts> pages;
    std::unique_ptr<PauseMenuInput> input;
    std::shared_ptr<StateBase> gameState;
    // Returned by the leadController service at each call; 2 matches the slot Tap presses on, and
    // a test sets -1 for no lead controller.
    int32_t lead = 2;
    // Rows passed to the showRowProfile service, in call order.
    std::vector<int32_t> profilesShown;
};

TEST(PauseControlTest, TheContextBindsTheFourteenActionsForBothPadsAndTheKeyboard)
{
    const struct {
        const char* action;
        const char* x360;
        const char* ps3;
        const char* keyboard;   // "DUMMY": none
    } table[] = {
        {"MOVE_HORIZONTAL_ANALOGUE", "LEFT_ANALOGUE_STICK_X", "LEFT_ANALOGUE_STICK_X", "DUMMY"},
        {"MOVE_VERTICAL_ANALOGUE", "LEFT_ANALOGUE_STICK_Y", "LEFT_ANALOGUE_STICK_Y", "DUMMY"},
        {"MOVE_LEFT", "DIRECTIONAL_PAD_LEFT", "DIRECTIONAL_PAD_LEFT", "KEY_ARROW_LEFT"},
        {"MOVE_RIGHT", "DIRECTIONAL_PAD_RIGHT", "DIRECTIONAL_PAD_RIGHT", "KEY_ARROW_RIGHT"},
        {"MOVE_UP", "DIRECTIONAL_PAD_UP", "DIRECTIONAL_PAD_UP", "KEY_ARROW_UP"},
        {"MOVE_DOWN", "DIRECTIONAL_PAD_DOWN", "DIRECTIONAL_PAD_DOWN", "KEY_ARROW_DOWN"},
        {"BACK", "BUTTON_B", "BUTTON_CIRCLE", "KEY_ESCAPE"},
        {"ACCEPT", "BUTTON_A", "BUTTON_CROSS", "KEY_RETURN"},
        {"START", "BUTTON_START", "BUTTON_START", "DUMMY"},
        {"REMOVE", "BUTTON_Y", "BUTTON_TRIANGLE", "KEY_Y"},
        {"TRIANGLE", "BUTTON_Y", "BUTTON_TRIANGLE", "KEY_TAB"},
        {"SQUARE", "BUTTON_X", "BUTTON_SQUARE", "KEY_SPACE"},
        {"BUTTON_RB", "BUTTON_RB", "BUTTON_R1", "KEY_R"},
        {"BUTTON_LB", "BUTTON_LB", "BUTTON_L1", "KEY_Q"},
    };
    const std::shared_ptr<InputContext> context = MakePauseControlContext();
    EXPECT_EQ(context->NameId(), StringHash("PAUSE_CONTROL"));
    // The size check guards the indexed loop below, which compares the context's actions to the
    // table in order, so a reordered or extra action fails.
    ASSERT_EQ(context->InputActions().size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        const InputContext::Action& action = context->InputActions()[i];
        EXPECT_EQ(action.id, StringHash(table[i].action)) << i;
        EXPECT_EQ(action.control->PrimaryBinding(kDeviceKindX360Pad), StringHash(table[i].x360)) << table[i].action;
        EXPECT_EQ(action.control->PrimaryBinding(kDeviceKindPs3Pad), StringHash(table[i].ps3)) << table[i].action;
        EXPECT_EQ(action.control->PrimaryBinding(kDeviceKindKeyboard), StringHash(table[i].keyboard))
            << table[i].action;
        // The X360 pad's secondary binding of every action must be the dummy input.
        EXPECT_EQ(action.control->SecondaryBinding(kDeviceKindX360Pad), input_name::kDummy) << "no alternate input";
    }
    // The pause context only reads input and drives no outputs.
    EXPECT_TRUE(context->OutputActions().empty());
}

TEST_F(PauseMenuInputTest, EveryControllerSlotGetsAPauseContextWhileTheInputExists)
{
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot)
        EXPECT_NE(game->Controllers()->FindContext(slot, input_name::kPauseControl), nullptr) << slot;
    // CurrentPauseMenuInput points at the live input and goes back to null once it is destroyed.
    EXPECT_EQ(CurrentPauseMenuInput(), input.get());
    input.reset();
    EXPECT_EQ(CurrentPauseMenuInput(), nullptr);
}

TEST_F(PauseMenuInputTest, SquareCyclesTheLeaderboardViewsOnTheirPages)
{
    Ui().changeToPage(StringHash("PAUSE_DRIVERSCORE_PAGE"));
    // Three presses pass 1, 2 and then 0 to switchLeaderboardGlobal, so the driver score views
    // cycle through three values and wrap.
    Tap(input_name::kSquare, 3);
    EXPECT_EQ(Calls(), "switchLeaderboardGlobal 1;switchLeaderboardGlobal 2;switchLeaderboardGlobal 0;");
    Ui().changeToPage(StringHash("PAUSE_TIME_LEADERBOARD_PAGE"));
    Tap(input_name::kSquare, 2);
    EXPECT_EQ(Calls(), "switchTimeLeaderboardGlobal 1;switchTimeLeaderboardGlobal 2;");
    // The view is back at 0 after the wrap, and the two time leaderboard presses left it there.
    EXPECT_EQ(input->DriverScoreView(), 0);
    Ui().changeToPage(StringHash("PAUSE_PAGE"));
    // PAUSE_PAGE has no leaderboard views, so SQUARE there calls nothing.
    Tap(input_name::kSquare);
    EXPECT_EQ(Calls(), "") << "other pages have no views";
}

TEST_F(PauseMenuInputTest, TheTimeLeaderboardPageStepsTrackLayoutDirectionAndClass)
{
    Ui().changeToPage(StringHash("PAUSE_TIME_LEADERBOARD_PAGE"));
    // Each case sets track, variant and class, taps one action and expects the new triple:
    // BUTTON_RB swaps variant 4 and 1, TRIANGLE steps the class with a wrap (3 to 0, 1 to 2),
    // MOVE_RIGHT from track 8 wraps to track 0 with variant 0, and MOVE_LEFT from track 0 wraps to
    // track 8 with variant 5.
    const struct {
        int32_t track, variant, carClass;
        uint32_t action;
        int32_t wantTrack, wantVariant, wantClass;
    } cases[] = {
        {5, 4, 0, input_name::kButtonRb, 5, 1, 0},
        {5, 1, 0, input_name::kButtonRb, 5, 4, 0},
        {5, 1, 3, input_name::kTriangle, 5, 1, 0},
        {5, 1, 1, input_name::kTriangle, 5, 1, 2},
        {8, 2, 0, input_name::kMoveRight, 0, 0, 0},
        {0, 3, 0, input_name::kMoveLeft, 8, 5, 0},
    };
    // The content fields are written before each tap, so no case depends on the one before it.
    for (const auto& c : cases) {
        content->LeaderboardTrackIndex = c.track;
        content->LeaderboardTimeTrialModeIndex = c.variant;
        content->LeaderboardClassIndex = c.carClass;
        Tap(c.action);
        EXPECT_EQ(content->LeaderboardTrackIndex, c.wantTrack) << c.track << " " << c.variant;
        EXPECT_EQ(content->LeaderboardTimeTrialModeIndex, c.wantVariant) << c.track << " " << c.variant;
        EXPECT_EQ(content->LeaderboardClassIndex, c.wantClass) << c.carClass;
    }
}

TEST_F(PauseMenuInputTest, TheProfileOverlayOpensOnTheSelectedRowUnlessTheStatisticsAreBusy)
{
    // The first LB shows row 4, the two presses while the stats are querying show nothing, and the
    // last one, on the time page with queryIndex 7, shows row 7, which gives {4, 7}.
    stats->queryIndex = 4;
    Ui().changeToPage(StringHash("PAUSE_DRIVERSCORE_PAGE"));
    Tap(input_name::kButtonLb);
    stats->status = GameStatsManager::kQuerying;
    Tap(input_name::kButtonLb);
    Ui().changeToPage(StringHash("PAUSE_TIME_LEADERBOARD_PAGE"));
    Tap(input_name::kButtonLb);
    stats->status = GameStatsManager::kIdle;
    stats->queryIndex = 7;
    Tap(input_name::kButtonLb);
    EXPECT_EQ(profilesShown, (std::vector<int32_t>{4, 7}));
}

TEST_F(PauseMenuInputTest, OnACreditsPageTheArrowsAndAcceptDoNothingButBackAndStartWork)
{
    const uint32_t credits = StringHash("PAUSE_CREDITS_PAGE_1");
    Ui().changeToPage(credits);
    // MOVE_DOWN and ACCEPT are ignored here, so the group index stays 0 and onPress is never
    // called.
    Tap(input_name::kMoveDown);
    Tap(input_name::kAccept);
    EXPECT_EQ(Ui().GetCurrentGroupIndex(0), 0);
    EXPECT_EQ(Calls(), "");
    // BACK still returns to PAUSE_PAGE and runs the page script's backPageClear pair.
    Tap(input_name::kBack);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("PAUSE_PAGE"));
    EXPECT_EQ(Calls(), "backPageClear;backPageClearFinished;");
    Ui().changeToPage(credits);
    // START goes back to PAUSE_PAGE and also ends the pause runner.
    Tap(input_name::kStart);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("PAUSE_PAGE"));
    EXPECT_EQ(Runners(), 0u) << "START resumed the race";
}

TEST_F(PauseMenuInputTest, TheArrowsMoveTheMenuAndAcceptPressesTheSelectedButton)
{
    // Two downs select index 2 and one up returns to 1; ACCEPT then calls onPress with that index,
    // which the page script bound as i - 1, so the second button records press 1.
    Tap(input_name::kMoveDown, 2);
    EXPECT_EQ(Ui().GetCurrentGroupIndex(0), 2);
    Tap(input_name::kMoveUp);
    Tap(input_name::kAccept);
    EXPECT_EQ(Calls(), "press 1;");
}

TEST_F(PauseMenuInputTest, ADirectionHeldAsTheMenuOpensMovesNothingUntilLetGo)
{
    // More updates than the half second after which a held direction repeats.
    constexpr int kHeldUpdates = 40;
    const struct {
        uint32_t action;
        float held;
        const char* why;
    } cases[] = {
        {input_name::kMoveDown, 1.0f, "the D-pad's down, steering"},
        {input_name::kMoveVerticalAnalogue, -1.0f, "the stick pushed down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case ends with an up tap that brings the cursor back here for the next case.
        const int32_t before = Ui().GetCurrentGroupIndex(0);
        // The direction is set before SuspendNavigation, as if already held when the menu opened;
        // the stick case uses -1 on the vertical analogue for down.
        Context(2).SetInputValue(c.action, c.held);
        input->SuspendNavigation();
        int moves = 0;
        for (int update = 0; update < kHeldUpdates; ++update) {
            input->Update();
            // Counts every update whose index differs from the start, so one move at any point
            // fails the check.
            moves += Ui().GetCurrentGroupIndex(0) != before ? 1 : 0;
        }
        EXPECT_EQ(moves, 0) << "the cursor stays while the direction is held";
        // Release, press, release: after the release the next press is fresh and moves the cursor
        // down by one.
        Context(2).SetInputValue(c.action, 0.0f);
        input->Update();
        Context(2).SetInputValue(c.action, c.held);
        input->Update();
        Context(2).SetInputValue(c.action, 0.0f);
        input->Update();
        EXPECT_EQ(Ui().GetCurrentGroupIndex(0), before + 1) << "a fresh press moves";
        Tap(input_name::kMoveUp);
    }
}

TEST_F(PauseMenuInputTest, BackGoesBackOnePageAndFromTheFirstPageResumesTheRace)
{
    Ui().changeToPage(StringHash("PAUSE_DRIVERSCORE_PAGE"));
    Ui().changeToPage(StringHash("PAUSE_TIME_LEADERBOARD_PAGE"));
    // Each BACK runs backPageClear then backPageClearFinished, three pairs in all.
    Tap(input_name::kBack);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("PAUSE_DRIVERSCORE_PAGE"));
    EXPECT_EQ(Runners(), 1u) << "a deeper page only goes back";
    // The second BACK takes the driver score page back to PAUSE_PAGE and the race stays paused.
    Tap(input_name::kBack);
    EXPECT_EQ(Runners(), 1u);
    // On PAUSE_PAGE there is no page to return to, so BACK resumes the race.
    Tap(input_name::kBack);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("PAUSE_PAGE"));
    EXPECT_EQ(Runners(), 0u) << "the pause runner ended";
    EXPECT_EQ(Calls(), "backPageClear;backPageClearFinished;backPageClear;backPageClearFinished;"
                       "backPageClear;backPageClearFinished;");
}

TEST_F(PauseMenuInputTest, StartGoesBackToTheFirstPageAndResumesOnceEvenWithBack)
{
    Ui().changeToPage(StringHash("PAUSE_DRIVERSCORE_PAGE"));
    Ui().changeToPage(StringHash("PAUSE_TIME_LEADERBOARD_PAGE"));
    // One START tap jumps from the third page to PAUSE_PAGE and resumes.
    Tap(input_name::kStart);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("PAUSE_PAGE"));
    EXPECT_EQ(Runners(), 0u);

    gameState->PushTaskList();
    gameState->PushTaskList();   // the pause runner over the race's
    // BACK and START are both held for the same update; only one of them resumes, so one task list
    // is popped and the race's stays.
    Context(2).SetInputValue(input_name::kBack, 1.0f);
    Context(2).SetInputValue(input_name::kStart, 1.0f);
    input->Update();
    EXPECT_EQ(Runners(), 1u) << "BACK resumed; START in the same frame leaves the race's runner alone";
}

TEST_F(PauseMenuInputTest, AnErrorPopupHoldsBackAndStart)
{
    Ui().changeToPage(StringHash("PAUSE_DRIVERSCORE_PAGE"));
    // Popup 12 is shown before the taps; while it shows, neither BACK nor START changes the page
    // or the runner count.
    ErrorPopupManager::GetInstance().ShowError(12);
    Tap(input_name::kBack);
    Tap(input_name::kStart);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("PAUSE_DRIVERSCORE_PAGE"));
    EXPECT_EQ(Runners(), 1u);
}

TEST_F(PauseMenuInputTest, WithoutALeadControllerNoInputIsRead)
{
    // With -1 there is no lead controller, so SQUARE and BACK held on every slot are not read.
    lead = -1;
    Ui().changeToPage(StringHash("PAUSE_DRIVERSCORE_PAGE"));
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        Context(slot).SetInputValue(input_name::kSquare, 1.0f);
        Context(slot).SetInputValue(input_name::kBack, 1.0f);
    }
    input->Update();
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Runners(), 1u);
    // The values are still held on slot 0, so the next update reads them, SQUARE before BACK as
    // the recorded order shows.
    lead = 0;
    input->Update();
    EXPECT_EQ(Calls(), "switchLeaderboardGlobal 1;backPageClear;backPageClearFinished;")
        << "the lead controller's presses are read once it exists";
}

}  // namespace
