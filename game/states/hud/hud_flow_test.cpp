// The race HUD over a race record: which scripts a race runs, the status lines, and the boards
// and laurel page filled from a results table.

#include "game/frontend/race_end_pages_input.h"
#include "game/frontend/race_settings.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/hud/hud_scripts.h"
#include "game/states/hud/leaderboard_error_prompt.h"
#include "game/ui/base/game_input_names.h"
#include "game/states/hud/hud_test_env.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/ui/items/ui_selectable_group.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Keeps only each script's function name, in the order HudModeScripts returns them, so the test
// compares order as well as content.
std::vector<std::string> Functions(uint32_t mode, uint32_t gameType, uint32_t races)
{
    std::vector<std::string> functions;
    for (const HudScript& script : HudModeScripts(mode, gameType, races))
        functions.push_back(script.function);
    return functions;
}

using Names = std::vector<std::string>;

TEST(HudModeScripts, FollowTheModeTheGameTypeAndTheNumberOfRaces)
{
    // These three result builders appear in most mode lists; the time-trial lists replace them
    // with their own summary or result page.
    const Names results = {"createStandardResult", "createChampionshipResult", "createChampTrophyPage"};
    Names single = {"createStandardSingle", "createLaurelPage", "createEndRaceLaurelPage", "createRaceUnlockPage"};
    single.insert(single.end(), results.begin(), results.end());
    EXPECT_EQ(Functions(kRaceModeStandard, kGameTypeSingle, 1), single);
    Names split = {"createStandardMultiplayer"};
    split.insert(split.end(), results.begin(), results.end());
    EXPECT_EQ(Functions(kRaceModeStandard, kGameTypeMultiplayer, 1), split);
    Names online = {"createStandardOnline", "createEndRaceLaurelPage"};
    online.insert(online.end(), results.begin(), results.end());
    EXPECT_EQ(Functions(kRaceModeStandard, kGameTypeOnline, 1), online);
    Names elimination = {"createEliminationSingle", "createEndRaceLaurelPage", "createRaceUnlockPage"};
    elimination.insert(elimination.end(), results.begin(), results.end());
    // For elimination and hot spot, the laurel page comes after the result builders, whereas the
    // standard single-player list creates it before them.
    elimination.push_back("createLaurelPage");
    EXPECT_EQ(Functions(kRaceModeElimination, kGameTypeSingle, 1), elimination);
    Names eliminationOnline = {"createEliminationOnline", "createEndRaceLaurelPage"};
    eliminationOnline.insert(eliminationOnline.end(), results.begin(), results.end());
    eliminationOnline.push_back("createLaurelPage");
    EXPECT_EQ(Functions(kRaceModeElimination, kGameTypeOnline, 1), eliminationOnline);
    EXPECT_EQ(Functions(kRaceModeTimeTrial, kGameTypeSingle, 1),
              (Names{"createRaceUnlockPage", "createTimeTrialSingle", "createTimeTrialSummary", "createLaurelPage"}));
    // The same mode and game type with two races switches to the online-style time-trial race and
    // result scripts.
    EXPECT_EQ(Functions(kRaceModeTimeTrial, kGameTypeSingle, 2),
              (Names{"createRaceUnlockPage", "createTimeTrialOnline", "createTimeTrialResult", "createLaurelPage"}));
    EXPECT_EQ(Functions(kRaceModeTimeTrial, kGameTypeOnline, 1),
              (Names{"createTimeTrialOnlineRace", "createEndRaceLaurelPage", "createTimeTrialResult", "createLaurelPage"}));
    Names hotSpot = {"createEndRaceLaurelPage", "createRaceUnlockPage"};
    hotSpot.insert(hotSpot.end(), results.begin(), results.end());
    hotSpot.push_back("createLaurelPage");
    EXPECT_EQ(Functions(kRaceModeHotSpot, kGameTypeSingle, 1), hotSpot) << "the pages its race end changes to exist";
    Names hotSpotSplit = results;
    hotSpotSplit.push_back("createLaurelPage");
    EXPECT_EQ(Functions(kRaceModeHotSpot, kGameTypeMultiplayer, 1), hotSpotSplit);
    Names hotSpotOnline = {"createEndRaceLaurelPage"};
    hotSpotOnline.insert(hotSpotOnline.end(), results.begin(), results.end());
    hotSpotOnline.push_back("createLaurelPage");
    EXPECT_EQ(Functions(kRaceModeHotSpot, kGameTypeOnline, 1), hotSpotOnline);
}

// Posts through the same queue the HUD drains in UpdateStatusLines.
void PostStatus(const char16_t* text)
{
    PostMessage(GetHudStatusDisplayMessageQueue(), std::make_shared<HudStatusDisplayMessage>(text));
}

using HudFlowTest = HudTestEnv;

TEST_F(HudFlowTest, ThreeStatusLinesTakeMessagesForThreeSecondsAndDropWhatFindsNoFreeLine)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    for (const char16_t* text : {u"A", u"B", u"C", u"D"})
        PostStatus(text);
    // A single 0.5 s tick both fills the lines and runs their timers down, so a new message starts
    // at 3.0 and is already at 2.5 here.
    hud->UpdateStatusLines(0.5f);
    // All four messages leave the queue in one update, even though only three lines exist.
    EXPECT_TRUE(GetHudStatusDisplayMessageQueue().empty()) << "the fourth is dropped, not kept";
    std::vector<std::string> shown;
    for (const char* line : {"statusMessageLine", "statusMessageLine2", "statusMessageLine3"}) {
        EXPECT_TRUE(Visible(line)) << line;
        shown.push_back(TextOf(line));
    }
    // The lines end up holding A, D and C, and B is not on any line.
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "D", "C"})) << "the pending list drains first, then last to first";
    EXPECT_FLOAT_EQ(hud->StatusLineTimer(0), 2.5f);

    PostStatus(u"E");
    // E is drained before the timers reach zero at 0.5 + 2.5 = 3.0 s, so it finds every line busy
    // and is dropped.
    hud->UpdateStatusLines(2.5f);
    EXPECT_FALSE(Visible("statusMessageLine")) << "E came while every line was busy";
    EXPECT_EQ(hud->StatusLineTimer(0), 0.0f);
    PostStatus(u"F");
    hud->UpdateStatusLines(0.1f);
    EXPECT_TRUE(Visible("statusMessageLine"));
    EXPECT_EQ(TextOf("statusMessageLine"), "F");
    EXPECT_FALSE(Visible("statusMessageLine2"));
}

// A fresh press of the action on the controller's navigation context, taken back after `tick`.
template <class Tick>
void PressOnController(int32_t controller, const char* action, Tick tick)
{
    const std::shared_ptr<InputContext> context =
        GameControllers()->FindContext(controller, input_name::kNavigationControl);
    ASSERT_NE(context, nullptr);
    // Sets the action's input to 1 for the tick; after the tick, every control on the context is
    // zeroed and its changed flag cleared, so the press does not carry into the next tick.
    context->SetInputValue(StringHash(action), 1.0f);
    tick();
    for (const InputContext::Action& entry : context->InputActions()) {
        entry.control->SetValue(0.0f);
        entry.control->ClearChanged();
    }
}

TEST_F(HudFlowTest, AFailedLeaderboardWriteHoldsTheRaceUntilTheLeadControllerAccepts)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    // A navigation context for controller 1 is added only if the environment lacks one, so the
    // non-lead press below has a context to land on.
    if (GameControllers()->FindContext(1, input_name::kNavigationControl) == nullptr)
        AddNavigationContexts();
    LeaderboardErrorPrompt prompt;
    bool over = false;
    // The last argument, 0, matches controller 0, the only controller whose ACCEPT ends the hold
    // in this test.
    const auto tick = [&](float countdown) { over = prompt.Update(Ui(), countdown, GameControllers(), 0); };
    // The error items appear at a countdown of 3.5 but not 3.6.
    tick(3.6f);
    EXPECT_FALSE(Visible("raceOverLeaderboardError"));
    tick(3.5f);
    EXPECT_TRUE(Visible("raceOverLeaderboardError"));
    EXPECT_TRUE(Visible("writeErrorBG"));
    EXPECT_FALSE(Visible("raceOverNext"));
    // A press while the countdown is still positive does not end the hold, and it does not count
    // later either, because the press is released after its tick.
    PressOnController(0, "ACCEPT", [&] { tick(0.5f); });
    EXPECT_FALSE(over) << "ACCEPT before the countdown ran out";
    // At zero the next prompt shows, but the hold ends only after a fresh ACCEPT from controller 0
    // while the countdown is at or below zero.
    tick(0.0f);
    EXPECT_TRUE(Visible("raceOverNext"));
    EXPECT_FALSE(over) << "the countdown alone does not end the race";
    tick(-1.0f);
    EXPECT_FALSE(over);
    PressOnController(1, "ACCEPT", [&] { tick(-1.0f); });
    EXPECT_FALSE(over) << "not the lead controller";
    PressOnController(0, "BACK", [&] { tick(-1.0f); });
    EXPECT_FALSE(over) << "not ACCEPT";
    PressOnController(0, "ACCEPT", [&] { tick(-1.0f); });
    EXPECT_TRUE(over);
}

RaceResultRow Row(const char* key, uint32_t place, float time, float gap, uint32_t status)
{
    RaceProgressRecord record;
    record.playerKey = StringHash(key);
    record.displayName = u"N";
    record.carName = std::string("car") + key;
    // Points are 10 minus the place (place 2 gives 8), and the row's third time argument is the
    // race time minus one second; later tests read that value as the best lap.
    return RaceResultRow(record, place, 10 - int32_t(place), time, gap, time - 1.0f, status, 0.0f);
}

TEST_F(HudFlowTest, TheStandardBoardWritesARowOnlyOnceItsCarHasFinished)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    RaceData& race = Race();
    // Both flags are set so that Execute goes straight to the result pages.
    race.raceFinished = race.raceOver = 1;
    race.resultRows = {Row("Computer_1", 1, 30.0f, 0.0f, RaceResultRow::kFinished),
                       Row("Player_1", 2, 0.0f, 0.0f, RaceResultRow::kStillRunning)};
    hud->Execute();
    EXPECT_EQ(TextOf("resultTime1"), "00:30:000");
    EXPECT_EQ(TextOf("resultTime2"), "") << "still running: as the script made it";
    EXPECT_EQ(TextOf("resultModel2"), "");
    EXPECT_FALSE(Visible("standardPlayerHighlight2"));
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("END_RACE_LAUREL_PAGE")) << "a one-race playlist: no championship board";
    EXPECT_EQ(TextOf("championshipTitle"), "");

    // The second row's time is written as its gap with a plus sign, so 31.5 s with a 1.5 s gap
    // shows +00:01:500, not 00:31:500.
    race.resultRows[1] = Row("Player_1", 2, 31.5f, 1.5f, RaceResultRow::kFinished);
    hud->Execute();
    EXPECT_EQ(TextOf("resultTime2"), "+00:01:500");
    EXPECT_EQ(TextOf("resultModel2"), "carPlayer_1");
    EXPECT_EQ(TextOf("resultPoints2"), "8");
    EXPECT_TRUE(Visible("standardPlayerHighlight2"));
}

// The winner's time keeps within a tick of the race time whatever the C library's rand() gives.
TEST_F(HudFlowTest, TheEliminationBoardShowsTheWinnersTimeWithinATickAndTheOthersAsNotFinished)
{
    StartHud(kRaceModeElimination, kGameTypeSingle);
    RaceData& race = Race();
    race.raceFinished = race.raceOver = 1;
    race.resultRows = {Row("Computer_1", 1, 30.0f, 0.0f, RaceResultRow::kFinished),
                       Row("Player_1", 2, 20.0f, 0.0f, RaceResultRow::kFinished)};
    // Seeding makes the run repeatable; rfind with position 0 is a prefix test, so the final
    // millisecond digit is not checked.
    std::srand(1);
    hud->Execute();
    const std::string winner = TextOf("resultTime1");
    EXPECT_TRUE(winner.rfind("00:29:99", 0) == 0 || winner.rfind("00:30:00", 0) == 0) << winner;
    // In elimination, a second row marked finished still shows DNF.
    EXPECT_EQ(TextOf("resultTime2"), "DNF");
}

TEST_F(HudFlowTest, TheEndRaceLaurelPageShowsThePlacesLaurelAndGoesOnToTheBoard)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    RaceData& race = Race();
    race.raceFinished = race.raceOver = 1;
    race.resultRows = {Row("Computer_1", 1, 30.0f, 0.0f, RaceResultRow::kFinished),
                       Row("Player_1", 2, 31.0f, 1.0f, RaceResultRow::kFinished)};
    hud->Execute();
    EXPECT_TRUE(Visible("congratulationTitle"));
    EXPECT_FALSE(Visible("betterLuckTitle"));
    // The group index is zero-based, so place 2 selects index 1.
    EXPECT_EQ(Ui().GetGroupIndex(StringHash("EndRaceLaurelGroup")), 1) << "place 2";
    EXPECT_EQ(TextOf("endRaceLaurelCurrentPoints"), "") << "a one-race playlist shows no points";
    EXPECT_EQ(TextOf("sessionBest"), "00:30:000");
    EXPECT_EQ(Ui().GetCurrentPageGroup(0)->id, StringHash("EndRaceLaurelButtonGroup"));
}

TEST_F(HudFlowTest, TheTimeTrialBoardShowsWhoLeftAndWhoDidNotFinish)
{
    // Two races select the time-trial result scripts, whose board is the current page after
    // Execute.
    StartHud(kRaceModeTimeTrial, kGameTypeSingle, 2);
    RaceData& race = Race();
    race.raceFinished = race.raceOver = 1;
    race.resultRows = {Row("Player_1", 1, 40.0f, 0.0f, RaceResultRow::kFinished),
                       Row("Computer_1", 2, 0.0f, 0.0f, RaceResultRow::kLeftSession),
                       Row("Computer_2", 3, 0.0f, 0.0f, RaceResultRow::kDidNotFinish),
                       Row("Computer_3", 4, 0.0f, 0.0f, RaceResultRow::kStillRunning)};
    hud->Execute();
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("RESULTS_PAGE"));
    // 40.0 s minus one second, written as mm:ss:mmm.
    EXPECT_EQ(TextOf("resultTime1"), "00:39:000") << "the best lap";
    EXPECT_EQ(TextOf("resultTime2"), "CNF");
    EXPECT_EQ(TextOf("resultTime3"), "DNF");
    EXPECT_EQ(TextOf("resultTime4"), "") << "still running: unchanged";
}

TEST_F(HudFlowTest, RowsPastTheEighthWriteTheLastRowsItems)
{
    StartHud(kRaceModeTimeTrial, kGameTypeSingle, 2);
    RaceData& race = Race();
    race.raceFinished = race.raceOver = 1;
    // Ten rows against a board with eight: row i is 0 to 9, only the tenth (i == 9) left the
    // session, and the others did not finish.
    for (uint32_t i = 0; i < 10; ++i)
        race.resultRows.push_back(Row(("Computer_" + std::to_string(i)).c_str(), i + 1, 0.0f, 0.0f,
                                      i == 9 ? RaceResultRow::kLeftSession : RaceResultRow::kDidNotFinish));
    hud->Execute();
    // The ninth and tenth rows both write row 8's items, so the tenth, written last, decides what
    // row 8 shows.
    EXPECT_EQ(TextOf("resultTime8"), "CNF") << "the tenth row, written last into row 8";
    EXPECT_EQ(TextOf("resultModel8"), "carComputer_9");
}

TEST_F(HudFlowTest, NumberDisplaysMoveTheirGroupByTheChangeOfTheValue)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    Ui().changeToPage(StringHash("HUD_PAGE"));
    HudNumberGroup position(StringHash("HUD_PAGE"), StringHash("racePositionGroup"));
    HudNumberGroup total(StringHash("HUD_PAGE"), StringHash("raceTotalPositionGroup"));
    // Each Show moves the group by the difference from the value last shown; the absolute index
    // checks hold because the first Show lands on the value itself.
    total.Show(Ui(), 7);
    EXPECT_EQ(Ui().GetGroupIndex(StringHash("raceTotalPositionGroup")), 7) << "eight cars: the last index at once";
    total.Show(Ui(), 6);
    EXPECT_EQ(Ui().GetGroupIndex(StringHash("raceTotalPositionGroup")), 6) << "a car left: moved by -1";
    position.Show(Ui(), 2);
    position.Show(Ui(), 5);
    EXPECT_EQ(Ui().GetGroupIndex(StringHash("racePositionGroup")), 5) << "2 to 5 moves by +3";
    EXPECT_EQ(position.Last(), 5);
}

}  // namespace
