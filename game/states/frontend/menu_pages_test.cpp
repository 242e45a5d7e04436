// The statistics, options, how-to-play and credits pages of the sample menus (data/ui/uimenu):
// each opens from its menu with what it must show, calling the Lua class behind it.

#include "engine/online/leaderboard.h"
#include "engine/online/row_profile_leaderboard_test_support.h"
#include "game/frontend/game_settings_system.h"
#include "game/frontend/game_stats_manager.h"
#include "game/states/frontend/sample_pages_test_env.h"
#include "game/ui/items/ui_font_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Sample menus with content and one player on controller 0, built over an empty task list; tick
// runs one frame of them.
class MenuPagesTest : public SamplePagesTestEnv {
protected:
    void SetUp() override
    {
        SamplePagesTestEnv::SetUp();
        AddContentAndOnePlayer()->Slots[0].controller = 0;
        menus = std::make_unique<FrontendUpdateSubState>(idle);
        tick = std::make_unique<FrontendUpdateStep>(*menus);
    }
    void TearDown() override
    {
        // The step holds a reference to the menus, so it is reset first.
        tick.reset();
        menus.reset();
        SamplePagesTestEnv::TearDown();
    }

    UserInterfaceSystem& Ui() { return menus->Ui(); }
    // Calls the menus' Lua global, with a string or an integer argument when given.
    void Call(const char* function, const std::string& text = {}, int32_t number = -1)
    {
        ScriptValueList arguments;
        // An empty text or a negative number is not passed. This is why the end of the credits
        // passes -1 through its own argument list.
        if (!text.empty())
            arguments.AddString(text);
        if (number >= 0)
            arguments.AddInt(number);
        ScriptSystem::Instance()->CallGlobal(StringHash("Frontend"), function, arguments, nullptr);
    }
    // The text (key) of a font item or of a sprite item or button; "" when none has the id.
    std::string TextOf(const char* id)
    {
        const std::shared_ptr<UiElement> item = Ui().FindItem(StringHash(id));
        // Font items are checked before sprite items; any other item type, or a missing id, gives
        // "".
        if (auto* font = dynamic_cast<UiFontItem*>(item.get()))
            return font->text;
        if (auto* sprite = dynamic_cast<UiSpriteItem*>(item.get()))
            return sprite->textKey;
        return "";
    }
    // A press of the lead controller's menu action, then a frame without it.
    void Press(const char* action)
    {
        const std::shared_ptr<InputContext> lead = game->Controllers()->FindContext(0, input_name::kNavigationControl);
        ASSERT_NE(lead, nullptr);
        // A press followed by a release across two frames, so the action registers as a single
        // press.
        lead->SetInputValue(StringHash(action), 1.0f);
        tick->Execute();
        lead->SetInputValue(StringHash(action), 0.0f);
        tick->Execute();
    }

    TaskList idle;
    std::unique_ptr<FrontendUpdateSubState> menus;
    std::unique_ptr<FrontendUpdateStep> tick;
};

TEST_F(MenuPagesTest, EachPageOpensFromItsMenuShowingItsTextsThroughItsClass)
{
    GameStatsManager& stats = GameStatsManager::Get();
    uint32_t queries = 0;
    // Reports whether requestCount rose since the previous call and records the new count; calling
    // it before each page resets the baseline.
    const auto queried = [&stats, &queries] {
        const bool asked = stats.requestCount > queries;
        queries = stats.requestCount;
        return asked;
    };
    const struct {
        const char* opener;
        std::string argument;
        const char* page;
        const char* item;       // what the page must show
        const char* text;
        const char* calls;      // the class behind it
        std::function<bool()> called;
    } pages[] = {
        {"onStatistics", "", "STATS_PAGE", "driverScoreButton", "S_DRIVER_SCORE", "", [] { return true; }},
        {"openDriverScorePage", "", "DRIVERSCORE_PAGE", "driverScoreTip", "S_DRIVERSCORE_TIP", "StatsManager", queried},
        {"openTimeLeaderboardPage", "", "TIME_LEADERBOARD_PAGE", "timeLeaderboardTrack", "Bahrain", "StatsManager, GameContent",
         queried},
        {"openDriverStatsPage", "", "DRIVER_STATS_PAGE", "DRIVER_STATS_PAGELabel2", "S_SCORE", "StatsManager",
         [this] { return TextOf("driverStatsName") == "N/A"; }},
        {"openDriverComparisonPage", "", "DRIVERCOMPARISON_PAGE", "comparisonYou", "S_YOU", "StatsManager",
         [this] { return TextOf("comparisonThem1") == "N/A"; }},
        {"onOptions", "", "OPTIONS_PAGE", "optionsCameraFollowValue", "S_ON", "GameSettings", [] { return true; }},
        {"onAudio", "", "AUDIO_PAGE", "musicVolumeButton", "S_MUSIC_VOLUME", "GameSettings",
         [this] { return TextOf("musicVolumeValue") == "0"; }},
        {"onControls", "", "CONTROLS_PAGE", "CONTROLS_PAGELine1", "S_CONTROLS_ACCELERATE", "GameSettings",
         [this] { return TextOf("controlsCameraFollowValue") == "S_ON"; }},
        {"onDisplay", "", "RESOLUTION_PAGE", "resolutionTip", "S_RESOLUTION_TIP", "GameSettings",
         [this] { return Ui().FindItem(StringHash("resolutionRow0")) != nullptr; }},
        {"onHowToPlay", "", "HOWTOPLAY_BASICS_PAGE", "HOWTOPLAY_BASICS_PAGELine1", "S_HOWTO_BASICS_1", "", [] { return true; }},
        {"onHowToPlayNext", "HOWTOPLAY_NITRO_PAGE", "HOWTOPLAY_NITRO_PAGE", "HOWTOPLAY_NITRO_PAGETitle", "S_HOWTO_NITRO", "",
         [] { return true; }},
        {"onHowToPlayNext", "HOWTOPLAY_ELIMINATION_PAGE", "HOWTOPLAY_ELIMINATION_PAGE", "HOWTOPLAY_ELIMINATION_PAGELine3",
         "S_HOWTO_ELIMINATION_3", "", [] { return true; }},
        {"onHowToPlayNext", "HOWTOPLAY_TIMETRIAL_PAGE", "HOWTOPLAY_TIMETRIAL_PAGE", "HOWTOPLAY_TIMETRIAL_PAGENext", "S_NEXT",
         "", [] { return true; }},
    };
    // For each page: reset the query baseline, call the opener with its argument, run one frame,
    // then check the current page, the item's text and the class check.
    for (const auto& page : pages) {
        queried();
        Call(page.opener, page.argument);
        tick->Execute();
        EXPECT_EQ(Ui().GetCurrentPageId(), StringHash(page.page)) << page.opener;
        EXPECT_EQ(TextOf(page.item), page.text) << page.page;
        EXPECT_TRUE(page.called()) << page.page << " calls " << page.calls;
    }
}

TEST_F(MenuPagesTest, TheCreditsShowTheirNinePagesInTurnAndEndWhereTheyStarted)
{
    Call("onOptions");
    // Credits pages 1 to 9 each become the current page with the title key of their own number.
    for (int32_t page = 1; page <= 9; ++page) {
        Call("showCredits", {}, page);
        EXPECT_EQ(Ui().GetCurrentPageId(), StringHash(("CREDITS_PAGE_" + std::to_string(page)).c_str()));
        EXPECT_EQ(TextOf(("CREDITS_PAGE_" + std::to_string(page) + "Title").c_str()), "S_CREDITS_" + std::to_string(page));
    }
    ScriptValueList end;
    end.AddInt(-1);
    ScriptSystem::Instance()->CallGlobal(StringHash("Frontend"), "showCredits", end, nullptr);   // the roll's end
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("OPTIONS_PAGE"));
}

TEST_F(MenuPagesTest, ASettingRowShowsWhatItsClassReadsBack)
{
    Call("onOptions");
    Call("onSettingPressed", "optionsCameraFollow");
    EXPECT_EQ(TextOf("optionsCameraFollowValue"), "S_ON") << "no race camera to switch: the row keeps showing on";
}

TEST_F(MenuPagesTest, TheBrightnessRatioAndLayoutRowsStepTheGameSettingsAndShowWhatTheyReadBack)
{
    // The rows need a GameSettingsSystem to step; it is deleted at the end of the test.
    GameSettingsSystem* settings = GameSettingsSystem::Create(StringHash(GameSettingsSystem::kName));
    const struct {
        const char* opener;
        const char* row;
        const char* shown;        // before a press, after one and after a second
        const char* stepped;
        const char* again;
        std::function<int32_t()> value;
        int32_t steppedValue;
    } rows[] = {
        {"onOptions", "optionsBrightness", "10", "0", "1", [settings] { return settings->Brightness(); }, 0},
        {"onOptions", "optionsScreenRatio", "S_RATIO_WIDE", "S_RATIO_NORMAL", "S_RATIO_WIDE", [settings] { return settings->ScreenRatio; }, 1},
        {"onControls", "controlsLayout", "S_LAYOUT_STANDARD", "S_LAYOUT_ALTERNATIVE", "S_LAYOUT_STANDARD",
         [settings] { return settings->ControllerConfig; }, 1},
    };
    // Each row is checked before any press, after one press and after a second. The value column
    // is the system's value after the first press; for example, brightness goes 10, 0, 1.
    for (const auto& row : rows) {
        // Both pages are rebuilt on each pass so the rows read the system's current values, not
        // the ones left by the previous row's presses.
        Call("createOptionsMenuPage");   // the rows read their values as their page is made
        Call("createControlsPage");
        Call(row.opener);
        const std::string value = std::string(row.row) + "Value";
        EXPECT_EQ(TextOf(value.c_str()), row.shown) << row.row;
        Call("onSettingPressed", row.row);
        EXPECT_EQ(TextOf(value.c_str()), row.stepped) << row.row;
        EXPECT_EQ(row.value(), row.steppedValue) << row.row;
        Call("onSettingPressed", row.row);
        EXPECT_EQ(TextOf(value.c_str()), row.again) << row.row << ": past the last value, the first";
    }
    delete settings;
}

TEST_F(MenuPagesTest, ALeaderboardsStatusLineFollowsTheBoardAndANewQueryWritesItAgain)
{
    GameStatsManager& stats = GameStatsManager::Get();
    const struct {
        const char* opener;
        const char* status;       // the status line's font item
        const char* scopeSwitch;  // the menus' controls' call for X
    } boards[] = {
        {"openDriverScorePage", "driverScoreStatus", "switchLeaderboardGlobal"},
        {"openTimeLeaderboardPage", "timeLeaderboardStatus", "switchTimeLeaderboardGlobal"},
    };
    for (const auto& board : boards) {
        // The status line follows the manager's status on each frame: querying, then failed.
        stats.status = GameStatsManager::kQuerying;
        Call(board.opener);
        tick->Execute();
        EXPECT_EQ(TextOf(board.status), "S_LB_QUERYING") << board.opener;
        stats.status = GameStatsManager::kFailed;
        tick->Execute();
        EXPECT_EQ(TextOf(board.status), "S_LB_FAILED") << board.opener;
        Call(board.scopeSwitch, {}, 1);   // no leaderboard service: the query fails at once
        stats.status = GameStatsManager::kIdle;
        tick->Execute();
        EXPECT_EQ(TextOf(board.status), "S_SCOPE_TOP") << board.opener;
        Call(board.scopeSwitch, {}, 2);
        stats.status = GameStatsManager::kIdle;   // the same status: only the new query writes the line again
        tick->Execute();
        EXPECT_EQ(TextOf(board.status), "S_SCOPE_FRIENDS") << board.opener;
        // The scope is switched back to 0 before the next board.
        Call(board.scopeSwitch, {}, 0);
    }
}

TEST_F(MenuPagesTest, LbOnALeaderboardShowsTheProfileOfTheSelectedLineOnceTheBoardIsRead)
{
    // Records the line numbers whose profile the menus asked to show.
    cRowProfileLeaderboard leaderboard;
    GameStatsManager& stats = GameStatsManager::Get();
    for (const char* opener : {"openDriverScorePage", "openTimeLeaderboardPage"}) {
        leaderboard.rows.clear();
        Call(opener);
        stats.status = GameStatsManager::kQuerying;
        Press("BUTTON_LB");
        EXPECT_TRUE(leaderboard.rows.empty()) << opener << ": not while the board is read";
        stats.status = GameStatsManager::kDone;
        Press("MOVE_DOWN");
        Press("MOVE_DOWN");
        EXPECT_EQ(stats.queryIndex, 2) << opener << ": the page tells the manager the selected line";
        Press("BUTTON_LB");
        EXPECT_EQ(leaderboard.rows, std::vector<int32_t>{2}) << opener;
    }
    Call("onStatistics");
    leaderboard.rows.clear();
    Press("BUTTON_LB");
    EXPECT_TRUE(leaderboard.rows.empty()) << "LB means nothing off the leaderboards";
}

}  // namespace
