// The race HUD builds its pages from the sample HUD scripts, and once the race is over leads
// through the laurel page and the results board back to the menus.

#include "game/frontend/race_end_pages_input.h"
#include "game/frontend/race_settings.h"
#include "game/session/message_routing.h"
#include "game/session/offline_session.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"
#include "game/ui/base/game_names.h"
#include "game/states/hud/hud_scripts.h"
#include "game/states/hud/hud_test_env.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/state/state_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds a finished row for the racer keyed by the hash of key; points are read from the points
// table by place, so place must be at least 1 (place 1 reads entry 0).
RaceResultRow FinishedRow(const char* key, const char16_t* name, const char* car, uint32_t place, float time, float gap)
{
    RaceProgressRecord record;
    record.playerKey = StringHash(key);
    record.displayName = name;
    record.carName = car;
    return RaceResultRow(record, place, RaceData::kPointsTable[place - 1], time, gap, time, RaceResultRow::kFinished, 0.0f);
}

using HudPagesTest = HudTestEnv;

TEST_F(HudPagesTest, AStandardSingleRaceBuildsEveryPageOfItsScripts)
{
    // Every built page id is collected so each expected page can be found whatever order the
    // scripts build them in.
    StartHud(kRaceModeStandard, kGameTypeSingle);
    std::vector<uint32_t> ids;
    for (const auto& page : Ui().pages)
        ids.push_back(page->id);
    for (const char* page : {"FLY_BY_PAGE", "RACE_START_PAGE", "RACE_OUTRO_PAGE", "HUD_PAGE", "LAUREL_PAGE",
                             "END_RACE_LAUREL_PAGE", "RACE_UNLOCK", "RESULTS_PAGE", "CHAMPIONSHIP_RESULTS_PAGE",
                             "CHAMP_TROPHY_PAGE"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), StringHash(page)), ids.end()) << page;
    // A freshly started race HUD is current on the fly-by page, not on the HUD page.
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("FLY_BY_PAGE"));
    // resultPlayer8 is the last of the 8 numbered result rows, so a script that builds fewer rows
    // fails here.
    for (const char* item : {"racePositionGroup", "raceTotalPositionGroup", "damageGroup", "nitroGroup", "raceTime",
                             "skullIcon", "lapTime", "bestLap", "previousLapTime", "lapCount", "lapTotal",
                             "lapCounterClockwise", "lapClockwise", "wrongWayBackground", "wrongWay", "goIcon",
                             "raceOver", "statusMessageLine3", "resultPlayer8", "standardResultsNext"})
        EXPECT_NE(Ui().FindItem(StringHash(item)), nullptr) << item;
}

TEST_F(HudPagesTest, EveryModeScriptBuildsTheItemsItsPanelNames)
{
    using Items = std::vector<std::string>;
    // Item lists grouped by the race setups that share them; all lists of a case are checked
    // together.
    const Items common = {"goIcon", "raceOver", "raceOverLeaderboardError", "writeErrorBG", "raceOverNext",
                          "statusMessageLine", "statusMessageLine3", "raceTime", "skullIcon"};
    const Items onePlayer = {"damageGroup", "lapTime", "bestLap", "previousLapTime", "lapCount", "lapTotal",
                             "lapClockwise", "lapCounterClockwise", "wrongWayBackground", "wrongWay"};
    // split is not const because the per-player items of P1 to P4 are appended to it below.
    Items split = {"P3positionBackground", "P3damageBackground", "P3carIcon", "P3currentLapTimeIcon",
                   "P4positionBackground", "P4damageBackground", "P4carIcon", "P4currentLapTimeIcon"};
    const Items timeTrial = {"nitroGroup", "goldStarAward", "silverStarAward", "bronzeStarAward", "goldIcon",
                             "silverIcon", "bronzeIcon", "leaderTop", "leaderTopIcon", "leaderFriend",
                             "leaderFriendIcon", "leaderNext", "leaderNextIcon", "endRaceSign", "endRaceSignPulsing"};
    for (const char* n : {"1", "2", "3", "4"}) {
        const std::string P = std::string("P") + n;
        // Each player's items mix prefix and suffix forms; for n "3" they include
        // racePositionGroupP3, P3positionSlash and nitroP3Group.
        split.insert(split.end(), {"racePositionGroup" + P, "raceTotalPositionGroup" + P, P + "positionSlash",
                                   "damageGroup" + P, "nitro" + P + "Group", "nitro" + P, "nitroIcon" + P, "lapTime" + P,
                                   "lapBackground" + P, "lapCount" + P, "lapTotal" + P, "lapCounterClockwise" + P,
                                   "lapClockwise" + P, P + "wrongWayBackground", P + "wrongWay",
                                   P + "positionBackgroundRedAlert"});
    }
    // races is the playlist length given to StartHud; a two-race time trial expects result items
    // that a single one is not checked for.
    const struct {
        uint32_t mode;
        uint32_t gameType;
        uint32_t races;
        std::vector<Items> items;
    } cases[] = {
        {kRaceModeStandard, kGameTypeSingle, 1, {common, onePlayer, {"racePositionGroup", "nitroGroup"}}},
        {kRaceModeStandard, kGameTypeOnline, 1, {common, onePlayer, {"racePositionGroup", "raceTotalPositionGroup"}}},
        {kRaceModeStandard, kGameTypeMultiplayer, 1, {common, split}},
        {kRaceModeElimination, kGameTypeSingle, 1,
         {common, onePlayer, {"positionBackground", "positionBackgroundRedAlert", "lapBackground", "eliminationTime",
                              "eliminationIcon", "nitroGroup"}}},
        {kRaceModeElimination, kGameTypeMultiplayer, 1, {common, split, {"eliminationTime", "eliminationIcon"}}},
        {kRaceModeElimination, kGameTypeOnline, 1,
         {common, onePlayer, {"racePositionGroup", "raceTotalPositionGroup", "positionBackground",
                              "positionBackgroundRedAlert", "lapBackground", "eliminationTime", "eliminationIcon",
                              "pos_box1", "pos_sml1", "pos_box8", "pos_sml8"}}},
        {kRaceModeTimeTrial, kGameTypeSingle, 1,
         {common, onePlayer, timeTrial, {"StarGroup", "timeTrialSummaryGroup", "sessionBest", "localRecord"}}},
        {kRaceModeTimeTrial, kGameTypeSingle, 2, {common, onePlayer, timeTrial, {"timeTrialResultsNext", "resultTime8"}}},
        {kRaceModeTimeTrial, kGameTypeOnline, 1,
         {common, onePlayer, {"endRaceLaurelCurrentPlayer", "timeTrialResultsNext", "resultTime8"}}},
        {kRaceModeHotSpot, kGameTypeOnline, 1,
         {{"goIcon", "raceOver", "raceOverLeaderboardError", "statusMessageLine3", "damageGroup", "hotSpotCountdown", "hotSpotRedAlertCountdown", "hotSpotScore", "hotSpotCount",
           "hotSpotRedAlertCount", "pos_box8", "pos_sml8"}}},
    };
    // Each case restarts the HUD on the same fixture; the hot-spot check below shows that an item
    // of one mode is not left over in another.
    for (const auto& c : cases) {
        StartHud(c.mode, c.gameType, c.races);
        EXPECT_EQ(Ui().FindItem(StringHash("hotSpotScore")) != nullptr, c.mode == kRaceModeHotSpot)
            << "the fly-by script builds the hot-spot HUD only for a hot-spot race";
        for (const Items& items : c.items) {
            for (const std::string& item : items)
                EXPECT_NE(Ui().FindItem(StringHash(item)), nullptr) << c.mode << "/" << c.gameType << "/" << c.races << ": " << item;
        }
    }
}

TEST_F(HudPagesTest, ASingleTimeTrialEndsOnItsSummaryWithTheStarsOfItsBestLap)
{
    StartHud(kRaceModeTimeTrial, kGameTypeSingle);
    RaceData& race = Race();
    // Limits of 40, 45 and 50 seconds; a best lap of 44.5 beats 45 but not 40, so the star group
    // is expected at index 2.
    race.timeTrialLimits[0] = 40.0f;
    race.timeTrialLimits[1] = 45.0f;
    race.timeTrialLimits[2] = 50.0f;
    // Both flags are set so that the next Execute treats the race as done and opens the result
    // pages.
    race.raceFinished = race.raceOver = 1;
    RaceResultRow row = FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 1, 0.0f, 0.0f);
    row.bestLap = 44.5f;
    race.resultRows.push_back(row);
    hud->Execute();
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("TIME_TRIAL_SUMMARY"));
    // 44.5 seconds shows as minutes, seconds and milliseconds: 00:44:500.
    EXPECT_EQ(TextOf("sessionBest"), "00:44:500");
    EXPECT_EQ(TextOf("resultModeTitle"), "S_TIMETRIAL");
    EXPECT_EQ(TextOf("resultPlayer1"), "S_PLAYER_1");
    EXPECT_EQ(Ui().GetGroupIndex(StringHash("StarGroup")), 2) << "silver";
    // The summary's selected button leads straight to the frontend state, with no laurel page or
    // board in between.
    Ui().PressSelectedButton(0);
    ASSERT_FALSE(game->States().Requests().Empty());
    EXPECT_EQ(game->States().Requests().Entries().back().stateId, StringHash("FrontendState"));
}

TEST_F(HudPagesTest, TheResultsLeadThroughTheLaurelPageAndTheBoardBackToTheMenus)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    RaceData& race = Race();
    race.raceFinished = race.raceOver = 1;
    // The computer wins, so the player sits in row 2 and its highlight is the second one.
    race.resultRows.push_back(FinishedRow("Computer_1", u"Lena", "Stinger", 1, 23.5625f, 0.0f));
    race.resultRows.push_back(FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 2, 24.5f, 0.94f));
    hud->Execute();
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("END_RACE_LAUREL_PAGE"));
    // 23.5625 seconds shows as 00:23:562: the fourth decimal is dropped, not rounded up to 563.
    EXPECT_EQ(TextOf("resultTime1"), "00:23:562") << "truncated";
    // Rows after the first show their gap with a plus sign: 0.94 becomes +00:00:940.
    EXPECT_EQ(TextOf("resultTime2"), "+00:00:940");
    EXPECT_EQ(TextOf("resultModel2"), "Hunter");
    // Place 1 takes the first entry of the points table, shown as 10.
    EXPECT_EQ(TextOf("resultPoints1"), "10");
    EXPECT_TRUE(Visible("standardPlayerHighlight2"));

    // ready is set by hand so the press is taken; the online tests below show it stays 0 while the
    // results are held.
    hud->EndPages()->Input().ready = 1;
    Ui().PressSelectedButton(0);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("RESULTS_PAGE"));
    // From the board, a single race goes back to the menus.
    Ui().PressSelectedButton(0);
    ASSERT_FALSE(game->States().Requests().Empty());
    EXPECT_EQ(game->States().Requests().Entries().back().stateId, StringHash("FrontendState"));
}

// An online elimination, hot-spot or time-trial race ends on the laurel page, which leads to its
// board and the board back to the menus (the playlist's one race over).
TEST_F(HudPagesTest, AnOnlineEliminationHotSpotOrTimeTrialRaceLeadsThroughTheLaurelPageAndItsBoardBackToTheMenus)
{
    // The HUD is restarted for each mode on the same fixture.
    for (const uint32_t mode : {kRaceModeElimination, kRaceModeHotSpot, kRaceModeTimeTrial}) {
        StartHud(mode, kGameTypeOnline);
        RaceData& race = Race();
        race.raceFinished = race.raceOver = 1;
        // The rows are cleared first so that the row numbers checked below belong to these two
        // racers.
        race.resultRows.clear();
        race.resultRows.push_back(FinishedRow("Computer_1", u"Lena", "Stinger", 1, 43.0f, 0.0f));
        // The player is placed second although its time is lower: the place comes from the row,
        // not from the time.
        race.resultRows.push_back(FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 2, 40.0f, 0.0f));
        // The first Execute reaches the result pages; a second Execute runs with ready set, before
        // any press.
        hud->Execute();
        hud->EndPages()->Input().ready = 1;
        hud->Execute();
        ASSERT_EQ(Ui().GetCurrentPageId(), StringHash("END_RACE_LAUREL_PAGE")) << mode;
        EXPECT_EQ(TextOf("endRaceLaurelCurrentPlayer"), "S_PLAYER_1") << mode;
        EXPECT_EQ(TextOf("resultPlayer2"), "S_PLAYER_1") << mode;
        Ui().PressSelectedButton(0);
        ASSERT_EQ(Ui().GetCurrentPageId(), StringHash("RESULTS_PAGE")) << mode;
        // Requests are counted before the press so the check below sees a new request, not an
        // older one.
        const std::size_t requests = game->States().Requests().Entries().size();
        Ui().PressSelectedButton(0);
        ASSERT_GT(game->States().Requests().Entries().size(), requests) << mode;
        EXPECT_EQ(game->States().Requests().Entries().back().stateId, StringHash("FrontendState")) << mode;
    }
}

TEST_F(HudPagesTest, AChampionshipsBoardLeadsThroughTheStandingsToItsNextRaceAndAfterTheLastToTheTrophy)
{
    // A two-race playlist: each board leads to the standings, then the first race's standings lead
    // to the next race and the last race's to the trophy page.
    StartHud(kRaceModeStandard, kGameTypeSingle, 2);
    const auto press = [&] {
        hud->EndPages()->Input().ready = 1;
        Ui().PressSelectedButton(0);
    };
    // The state asked for since the race's board opened; 0 for none.
    std::size_t asked = 0;
    const auto requested = [&] {
        const std::vector<StateRequest>& requests = game->States().Requests().Entries();
        // Reads 0 unless the request list grew since asked was taken; with asked 3 and 3 entries
        // it reads 0 whatever the last entry is.
        return requests.size() > asked ? requests.back().stateId : 0u;
    };
    for (uint32_t race = 0; race < 2; ++race) {
        if (race > 0) {   // the race state is entered again with a new HUD
            // A new GameState and HUD are built as the race state is entered again; the playlist
            // keeps its race index across them.
            state = std::make_shared<GameState>();
            hud = std::make_shared<HudControlManager>(*state);
            hud->StartRace();
        }
        // asked is taken after the new HUD starts, so only requests made by this race's end pages
        // count.
        asked = game->States().Requests().Entries().size();
        RaceData& data = Race();
        data.raceFinished = data.raceOver = 1;
        data.resultRows = {FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 1, 24.5f, 0.0f)};
        hud->Execute();
        press();
        ASSERT_EQ(Ui().GetCurrentPageId(), StringHash("RESULTS_PAGE")) << race;
        press();
        EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("CHAMPIONSHIP_RESULTS_PAGE")) << "the standings after race " << race;
        // The board leads on to the standings without asking for any state.
        EXPECT_EQ(requested(), 0u) << "the race is not left before the standings";
        press();
        if (race == 0) {
            // After the first race's standings the game state is asked for again and the
            // playlist's race index moves from 0 to 1.
            EXPECT_EQ(requested(), StringHash("GameState")) << "the second race";
            EXPECT_EQ(playlist->Data.currentRaceIndex, 1u);
        }
    }
    // After the second race's standings the trophy page shows instead of a new race, and no state
    // has been asked for.
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("CHAMP_TROPHY_PAGE")) << "after the last race";
    EXPECT_EQ(requested(), 0u);
    press();
    // Only the trophy page's press leaves for the menus.
    EXPECT_EQ(requested(), StringHash("FrontendState"));
}

// A hot-spot race's board is its own: the scores with one decimal, the player's place marks, and
// its continue button back to the menus; the standard board's buttons are not on the page.
TEST_F(HudPagesTest, AHotSpotRaceEndsOnItsOwnBoardOfScoresBackToTheMenus)
{
    // A single-player hot-spot race also ends on the laurel page, where its result items are
    // written.
    StartHud(kRaceModeHotSpot, kGameTypeSingle);
    RaceData& race = Race();
    race.raceFinished = race.raceOver = 1;
    race.resultRows.push_back(FinishedRow("Computer_1", u"Lena", "Stinger", 1, 957.0f, 0.0f));
    race.resultRows.push_back(FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 2, 891.0f, 0.0f));
    hud->Execute();
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("END_RACE_LAUREL_PAGE"));
    EXPECT_EQ(TextOf("resultPlayer2"), "S_PLAYER_1");
    // Hot-spot scores show with one decimal and no clock format: 957 becomes 957.0.
    EXPECT_EQ(TextOf("resultTime1"), "957.0");
    EXPECT_EQ(TextOf("resultTime2"), "891.0");
    EXPECT_EQ(TextOf("resultPoints1"), "10");
    EXPECT_EQ(TextOf("resultModeTitle"), "S_HOTSPOT");
    // Only the player's row, the second, gets its position mark and highlight; the winning
    // computer's row has no highlight.
    EXPECT_TRUE(Visible("hotSpotPlayerPosition2"));
    EXPECT_TRUE(Visible("hotSpotPlayerHighlight2"));
    EXPECT_FALSE(Visible("hotSpotPlayerHighlight1"));
    // The standard board's next and play-again buttons are not built on this page at all, rather
    // than being hidden.
    EXPECT_EQ(Ui().FindItem(StringHash("standardResultsNext")), nullptr);
    EXPECT_EQ(Ui().FindItem(StringHash("playAgain")), nullptr);

    hud->EndPages()->Input().ready = 1;
    // The continue button becomes visible on the Execute that runs after ready is set.
    hud->Execute();
    EXPECT_TRUE(Visible("hotSpotResultsNext"));
    Ui().PressSelectedButton(0);
    EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("RESULTS_PAGE"));
    Ui().PressSelectedButton(0);
    ASSERT_FALSE(game->States().Requests().Empty());
    EXPECT_EQ(game->States().Requests().Entries().back().stateId, StringHash("FrontendState"));
}

// Peer id of the joiner's machine; its one player's endpoint id is one above it.
static constexpr int16_t kJoinerPeer = 9;

// A new session hosted here with the local player, and a joiner's machine with one player.
PeerSession& HostSessionWithJoiner()
{
    // Any session manager left by an earlier case is deleted, so every case starts from a new one.
    delete SessionManager::Instance();
    SessionManager& sessions = *SessionManager::Create(StringHash(SessionManager::kName));
    EXPECT_TRUE(HostOfflineSession(sessions, {LocalRacer{kPlayer1Id, u"S_PLAYER_1"}}));
    PeerSession& session = *sessions.CurrentSession;
    // The joiner's machine joins the session under its own peer id and is then given one player.
    session.AddPeer(std::make_shared<Peer>(sessions, 0, kJoinerPeer, PeerAddress{0x7F000002u, 24650}, "joiner"));
    PlayerEntry joiner;
    joiner.name_ = u"Joiner";
    joiner.endpointId_ = kJoinerPeer + 1;
    // A failed setup shows as a failed expectation; the session is returned either way.
    EXPECT_TRUE(session.AddPlayersToPeerById(kJoinerPeer, {joiner}));
    return session;
}

std::vector<std::weak_ptr<Player>> EveryPlayer(const PeerSession& session)
{
    // Every peer's players, local and joining, are gathered as weak pointers, the form the race's
    // racer list takes.
    std::vector<std::weak_ptr<Player>> players;
    for (const std::shared_ptr<Peer>& peer : session.peers_)
        players.insert(players.end(), peer->players_.begin(), peer->players_.end());
    return players;
}

// An online race's host shows its results, but its pages take no press and do not go on by
// themselves until every racing machine shows its own results: the joiner's players wait at the
// results' sync point, or the joiner leaves, or the session is gone.
TEST_F(HudPagesTest, TheResultPagesGoOnOnlyOnceEveryMachineOfTheRaceShowsItsResults)
{
    // Each case is one way the wait for the joiner ends, run after the host's pages are seen held.
    struct Case {
        const char* what;
        void (*release)(PeerSession& session, SessionManager& sessions);
    };
    const Case cases[] = {
        {"the joiner's results show",
         [](PeerSession& session, SessionManager&) {
             // Routes to the host a sync-point wait from the joiner's first player, as the joiner
             // sends once it shows its results.
             Route(*session.GetHostPeer(), vell::SyncPointWait{kSyncRaceResultsId, session.FindPeer(kJoinerPeer)->players_[0]->entry_});
         }},
        {"the joiner leaves", [](PeerSession& session, SessionManager&) { session.RemovePeer(session.FindPeer(kJoinerPeer)); }},
        {"the session is gone", [](PeerSession&, SessionManager& sessions) { sessions.CurrentSession.reset(); }},
    };
    for (const Case& test : cases) {
        PeerSession& session = HostSessionWithJoiner();
        SessionManager& sessions = *SessionManager::Instance();

        StartHud(kRaceModeStandard, kGameTypeOnline);
        RaceData& race = Race();
        race.racers = EveryPlayer(session);
        race.raceFinished = race.raceOver = 1;
        race.resultRows = {FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 1, 40.0f, 0.0f),
                           FinishedRow("Player_2", u"Joiner", "Stinger", 2, 43.0f, 0.0f)};
        // Each Execute advances one second, so the loop runs one tick past the auto-continue
        // period and shows that the period does not fire while the results are held.
        SetStateFrameTime(1.0f);
        for (int second = 0; second <= int(ResultBoards::kAutoContinueSeconds); ++second)
            hud->Execute();
        EXPECT_EQ(TextOf("resultPlayer2"), "Joiner") << test.what;
        // ready stays 0 while the joiner is awaited, so no press is taken and the next button
        // stays hidden.
        EXPECT_EQ(hud->EndPages()->Input().ready, 0) << test.what;
        EXPECT_FALSE(Visible("standardResultsNext")) << test.what;
        EXPECT_EQ(Ui().GetCurrentPageId(), StringHash("END_RACE_LAUREL_PAGE")) << test.what << ": no auto-continue";
        // Only the host's player waits at the results sync point, and only once despite the
        // repeated Executes.
        EXPECT_EQ(session.GetSyncPoint(kSyncRaceResultsId)->waiting_.size(), 1u) << test.what << ": the host's player, once";

        // One Execute after each release is enough for the pages to become ready.
        test.release(session, sessions);
        hud->Execute();
        EXPECT_EQ(hud->EndPages()->Input().ready, 1) << test.what;
        EXPECT_TRUE(Visible("standardResultsNext")) << test.what;
        // Once the session itself is gone there is no sync point left to check.
        if (sessions.CurrentSession != nullptr)
            EXPECT_TRUE(session.GetSyncPoint(kSyncRaceResultsId)->waiting_.empty()) << test.what << ": released";
    }
}

// A player of the session who is not in the race (it joined the session while the race ran, or left
// before the start and came back as a new player) shows no results: the host does not wait for it.
TEST_F(HudPagesTest, TheResultPagesDoNotWaitForAPlayerWhoIsNotInTheRace)
{
    PeerSession& session = HostSessionWithJoiner();
    StartHud(kRaceModeStandard, kGameTypeOnline);
    RaceData& race = Race();
    // Only the host's player races; the joiner is in the session but not in the race.
    race.racers = {session.GetLocalPeer()->players_.at(0)};
    race.raceFinished = race.raceOver = 1;
    race.resultRows = {FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 1, 40.0f, 0.0f)};
    hud->Execute();
    // With no other racer to wait for, the first Execute already sets ready.
    EXPECT_EQ(hud->EndPages()->Input().ready, 1);
    EXPECT_TRUE(Visible("standardResultsNext"));
    EXPECT_TRUE(session.GetSyncPoint(kSyncRaceResultsId)->waiting_.empty()) << "released at once";
    // Releasing the wait does not remove the player who is not racing: both players stay in the
    // session.
    EXPECT_EQ(session.CountPlayers(), 2u) << "the newcomer stays in the session";
}

// Once the race's session is gone (its host left, stalled past the silence limit or closed), a
// joiner's result pages outlive it: whichever page the loss finds (the laurel page, held there by
// the sync point, or the board) shows for a whole auto-continue period, then each page after it,
// the board among them, and the last leads to the menus; in a longer playlist the standings lead
// there too, since no next race can run. A host migration's new session is not the race's.
TEST_F(HudPagesTest, ResultPagesWhoseSessionIsGoneShowEachPageInTurnThroughTheBoardToTheMenus)
{
    struct Case {
        const char* what;
        uint32_t mode;
        uint32_t races;
        bool onBoard;       // the player went on to the board before the loss
        bool migration;     // another session took the lost one's place
    };
    const Case cases[] = {
        {"standard, laurel page", kRaceModeStandard, 1, false, false},
        {"standard, board", kRaceModeStandard, 1, true, false},
        {"standard of two races, laurel page", kRaceModeStandard, 2, false, false},
        {"time trial, laurel page", kRaceModeTimeTrial, 1, false, false},
        {"time trial, board, a migration", kRaceModeTimeTrial, 1, true, true},
        {"elimination, laurel page, a migration", kRaceModeElimination, 1, false, true},
    };
    const uint32_t board = StringHash("RESULTS_PAGE");
    game->States().RegisterState(state, StringHash(GameState::kName));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        PeerSession& session = HostSessionWithJoiner();
        StartHud(test.mode, kGameTypeOnline, test.races);
        RaceData& race = Race();
        race.racers = EveryPlayer(session);
        race.raceFinished = race.raceOver = 1;
        race.resultRows = {FinishedRow("Player_1", u"S_PLAYER_1", "Hunter", 1, 40.0f, 0.0f),
                           FinishedRow("Player_2", u"Joiner", "Stinger", 2, 43.0f, 0.0f)};
        SetStateFrameTime(1.0f);
        // One Execute reaches the laurel page, which is held there for the joiner.
        hud->Execute();
        ASSERT_EQ(hud->EndPages()->Input().ready, 0) << "held for the joiner";
        if (test.onBoard) {
            // In the board cases the joiner's wait is routed first, so the player can press on to
            // the board before the loss.
            Route(*session.GetHostPeer(), vell::SyncPointWait{kSyncRaceResultsId, session.FindPeer(kJoinerPeer)->players_[0]->entry_});
            hud->Execute();
            ASSERT_EQ(hud->EndPages()->Input().ready, 1);
            Ui().PressSelectedButton(0);
            ASSERT_EQ(Ui().GetCurrentPageId(), board);
        }
        // The loss is made by dropping the manager's current session.
        SessionManager::Instance()->CurrentSession.reset();
        // A migration hosts a new session with the same joiner; at the end its results sync point
        // must have nobody waiting.
        if (test.migration)
            HostSessionWithJoiner();

        const std::size_t asked = game->States().Requests().Entries().size();
        const auto left = [&] { return game->States().Requests().Entries().size() > asked; };
        std::vector<uint32_t> shown;
        // Each page is recorded as it becomes current; at most 4 are taken, so a flow that never
        // leaves still ends the loop.
        while (!left() && shown.size() < 4) {
            shown.push_back(Ui().GetCurrentPageId());
            int ticks = 0;
            // Ticks are counted while the page stays current; the cap of 100 ends a page that
            // never moves on.
            for (; !left() && Ui().GetCurrentPageId() == shown.back() && ticks < 100; ++ticks)
                hud->Execute();
            EXPECT_EQ(hud->EndPages()->Input().ready, 1);
            // Each page, whichever one the loss found, shows for exactly kAutoContinueSeconds
            // ticks of one second.
            EXPECT_EQ(ticks, int(ResultBoards::kAutoContinueSeconds)) << "page " << shown.size() << " shows for a whole period";
        }
        EXPECT_NE(std::find(shown.begin(), shown.end(), board), shown.end()) << "the board shows";
        ASSERT_TRUE(left());
        EXPECT_EQ(game->States().Requests().Entries().back().stateId, StringHash("FrontendState"));
        // From the laurel page two pages show (it and the board), from the board only one, and a
        // two-race playlist adds the standings; "standard of two races, laurel page" expects 3.
        EXPECT_EQ(shown.size(), (test.onBoard ? 1u : 2u) + (test.races > 1 ? 1u : 0u)) << "no page twice";
        if (test.migration) {
            EXPECT_TRUE(SessionManager::Instance()->CurrentSession->GetSyncPoint(kSyncRaceResultsId)->waiting_.empty())
                << "nobody waits at the new session's results";
        }
    }
}

}  // namespace
