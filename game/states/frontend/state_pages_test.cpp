/*
 * Tests the page builders that InstallStatePages sets up by running whole state changes.
 * StatePagesTest creates the script, playlist and game systems, installs the builders and enters
 * StartState, then checks which runners, error menus and input contexts each state gets and when
 * they go. Other tests drive the error popup through its Lua buttons, the session change and lobby
 * steps through queued GameSessionChangeMessages, failed joins through a test lobby slave, and the
 * order in which errors kept for the menus are shown. LobbySessionTest hosts a session with one
 * local player and counts what the lobby's sync point hooks send over the host link.
 */
#include "game/states/frontend/state_pages_install.h"

#include "engine/core/lua/lua_api.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/local_settings.h"
#include "engine/online/match_api.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/app_hooks.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/pending_errors.h"
#include "game/frontend/playlist_system.h"
#include "game/states/frontend/error_menu.h"
#include "game/states/frontend/error_sub_state.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/lobby_page_runner.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/frontend/start_page_runner.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/game_session_change.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/states/lobby_state.h"
#include "game/states/start_state.h"
#include "game/states/state_pages.h"
#include "game/ui/game_system.h"
#include "game/session/game/lobby_slave_test_support.h"
#include "game/session/game/match_session_flow.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/session/session_pipes_test_support.h"
#include "game/session/sync_point.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// The game systems the pages reach, with the page builders installed, StartState on top; no
// packages are loaded, so the page scripts are missing and the pages stay empty.
class StatePagesTest : public ::testing::Test {
protected:
    // Update(0) applies the queued push, so every test starts with StartState entered and its
    // start runner built.
    void SetUp() override
    {
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        InstallStatePages();
        game->States().Requests().PushBack({StateRequest::kPush, StringHash(StartState::kName), 0.0f});
        game->States().Update(0.0f);
    }
    void TearDown() override
    {
        // The popup and the pending errors are process-wide, so they are reset before the systems
        // go; clearing the page builders and the popup host keeps one test's hooks out of the
        // next.
        ErrorPopupManager::GetInstance().HideError();
        PendingErrors::Get().Clear();
        delete GameSystem::Instance();
        SetStatePages(nullptr);
        ErrorPopupManager::SetHost(nullptr);
        delete PlaylistSystem::Instance();
        delete ScriptSystem::Instance();
    }

    StateBase& Top() { return *game->States().GetCurrentState(); }
    // Runs Lua source in the named state; the error text when it fails.
    static std::string RunLua(const char* state, const char* source)
    {
        // luaL_loadstring only compiles the source and lua_pcall runs it in protected mode, so a
        // Lua error leaves its message on the stack, where it is copied and popped.
        lua_State* L = ScriptSystem::Instance()->GetState(StringHash(state));
        if (luaL_loadstring(L, source) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    // The states of the change requests queued from the `first`th on.
    std::vector<uint32_t> RequestedStates(size_t first) const
    {
        // Tests record the queue's size before acting and pass it here, so only the requests added
        // after that point are returned.
        std::vector<uint32_t> ids;
        const std::vector<StateRequest>& requests = game->States().Requests().Entries();
        for (size_t i = first; i < requests.size(); ++i)
            ids.push_back(requests[i].stateId);
        return ids;
    }

    GameSystem* game = nullptr;
};

TEST_F(StatePagesTest, StartStateRunsTheStartPageAndHasAnErrorMenu)
{
    ASSERT_EQ(Top().Name(), StartState::kName);
    const auto& start = static_cast<StartState&>(Top());
    // StartState's runner is a StartUpdateSubState, is the last runner pushed, and has a
    // StartState Lua state and an error menu alongside it.
    EXPECT_NE(dynamic_cast<StartUpdateSubState*>(start.StartRunner().get()), nullptr);
    EXPECT_EQ(Top().Runners().back(), start.StartRunner());
    EXPECT_NE(start.ErrorMenu(), nullptr);
    EXPECT_NE(ScriptSystem::Instance()->GetState(StringHash("StartState")), nullptr);

    // The start runner's constructor gave slot 0 a navigation context; the change to GameState
    // must remove it along with the error menu and the runner.
    EXPECT_NE(game->Controllers()->FindContext(0, input_name::kNavigationControl), nullptr);
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(GameState::kName), 0.0f});
    game->States().Update(0.0f);
    EXPECT_EQ(start.ErrorMenu(), nullptr);
    EXPECT_EQ(start.StartRunner(), nullptr);
    EXPECT_EQ(game->Controllers()->FindContext(0, input_name::kNavigationControl), nullptr)
        << "leaving the start page leaves no input context for the next state";
}

// FrontendState first pushes its loading runner with no error menu; the first Update replaces it
// with the menu runner and prepares one error menu, which later updates keep.
TEST_F(StatePagesTest, FrontendStateLoadsThenRunsItsMenusAndKeepsOneErrorMenuUntilItLeaves)
{
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
    game->States().Update(0.0f);
    auto& frontend = static_cast<FrontendState&>(Top());
    ASSERT_EQ(frontend.Name(), FrontendState::kName);
    EXPECT_NE(dynamic_cast<FrontendLoadingSubState*>(frontend.Runners().back().get()), nullptr);
    EXPECT_EQ(frontend.ErrorMenu(), nullptr);

    frontend.Update();   // the loading step switches to the menus
    ASSERT_NE(dynamic_cast<FrontendUpdateSubState*>(frontend.Runners().back().get()), nullptr);
    EXPECT_EQ(frontend.MenuRunner(), frontend.Runners().back());
    const std::shared_ptr<ErrorMenuControlManager> errorMenu = frontend.ErrorMenu();
    ASSERT_NE(errorMenu, nullptr);
    EXPECT_TRUE(errorMenu->IsPrepared());
    frontend.Update();
    EXPECT_EQ(frontend.ErrorMenu(), errorMenu);

    // Showing an error pushes an ErrorSubState above the menus; hiding it leaves the menu runner
    // on top again.
    ErrorPopupManager::GetInstance().ShowError(ErrorPopupManager::kQuitConfirmation);
    ASSERT_NE(dynamic_cast<ErrorSubState*>(frontend.Runners().back().get()), nullptr);
    frontend.Update();
    ErrorPopupManager::GetInstance().HideError();
    EXPECT_EQ(frontend.Runners().back(), frontend.MenuRunner());

    // Changing back to StartState drops both the error menu and the menu runner.
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(StartState::kName), 0.0f});
    game->States().Update(0.0f);
    EXPECT_EQ(frontend.ErrorMenu(), nullptr);
    EXPECT_EQ(frontend.MenuRunner(), nullptr);
}

// The hook reads the menus' page only while FrontendState runs its menu runner: 0 on the start
// page before, and 0 again after leaving.
TEST_F(StatePagesTest, TheGameReadsThePageOfTheMenusWhileTheyRun)
{
    ASSERT_NE(g_gameAppHooks.frontendMenuPage, nullptr);
    EXPECT_EQ(g_gameAppHooks.frontendMenuPage(), 0u) << "no menus yet";
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
    game->States().Update(0.0f);
    auto& frontend = static_cast<FrontendState&>(Top());
    frontend.Update();
    auto* menus = dynamic_cast<FrontendUpdateSubState*>(frontend.MenuRunner().get());
    ASSERT_NE(menus, nullptr);
    // The page id set on the menu runner's UI is what the hook returns.
    menus->Ui().SetCurrentPageId(StringHash("DRIVERSCORE_PAGE"));
    EXPECT_EQ(g_gameAppHooks.frontendMenuPage(), StringHash("DRIVERSCORE_PAGE"));
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(StartState::kName), 0.0f});
    game->States().Update(0.0f);
    EXPECT_EQ(g_gameAppHooks.frontendMenuPage(), 0u);
}

TEST_F(StatePagesTest, AnErrorOverStartStateShowsThePopupAndItsButtonPopsItFromItsOwnList)
{
    // The start runner is kept so the test can see it on top again once the popup pops itself.
    const std::shared_ptr<TaskListRunner> startRunner = Top().Runners().back();
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.ShowError(ErrorPopupManager::kQuitConfirmation);
    ASSERT_NE(dynamic_cast<ErrorSubState*>(Top().Runners().back().get()), nullptr);
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kQuitConfirmation);

    // The popup's update presses button 1 while the error runner's list runs: the runner is
    // popped by its own step, and the list finishes its run on the reference the state holds.
    ASSERT_EQ(RunLua("ErrorMenu", "function update() ErrorController.button1() end"), "");
    Top().Update();
    EXPECT_EQ(Top().Runners().back(), startRunner);
    // The state's current task list is the start runner's own list again, not the popped error
    // runner's.
    EXPECT_EQ(Top().CurrentTaskList()->Tasks(), startRunner->OwnList()->Tasks());
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
}

TEST_F(StatePagesTest, ARacesConfirmationShowsOnGameStatesPopupWhoseYesRunsThePauseMenusAnswer)
{
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(GameState::kName), 0.0f});
    game->States().Update(0.0f);
    auto& race = static_cast<GameState&>(Top());
    ASSERT_EQ(race.Name(), GameState::kName);
    const std::shared_ptr<ErrorMenuControlManager> errorMenu = race.ErrorMenu();
    ASSERT_NE(errorMenu, nullptr);
    race.PushTaskList();   // stands for the pause runner
    const std::shared_ptr<TaskListRunner> pause = race.Runners().back();
    // The pause menu's Lua state gets funcQuitToMenu, and quitToMenu records whether the popup's
    // yes answer called it.
    ScriptSystem::Instance()->CreateState(StringHash("PauseMenu"));
    ASSERT_EQ(RunLua("PauseMenu", "function funcQuitToMenu() quitToMenu = true end"), "");

    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.ShowError(12);   // the pause menu's "Quit"
    ASSERT_NE(dynamic_cast<ErrorSubState*>(race.Runners().back().get()), nullptr);
    // The popup over the race uses the race's own error menu.
    EXPECT_EQ(ErrorMenuOf(race), errorMenu);
    EXPECT_TRUE(errorMenu->IsPrepared()) << "the popup a player answers";
    ASSERT_EQ(RunLua("ErrorMenu", "function update() ErrorController.button1() end"), "");
    race.Update();
    EXPECT_EQ(race.Runners().back(), pause);
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
    lua_State* L = ScriptSystem::Instance()->GetState(StringHash("PauseMenu"));
    lua_getglobal(L, "quitToMenu");
    EXPECT_TRUE(lua_toboolean(L, -1)) << "the pause menu's answer ran";
    lua_pop(L, 1);

    game->States().Requests().PushBack({StateRequest::kChange, StringHash(StartState::kName), 0.0f});
    game->States().Update(0.0f);
    EXPECT_EQ(race.ErrorMenu(), nullptr);
}

TEST_F(StatePagesTest, AButtonTheErrorDoesNotOfferDoesNothing)
{
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.ShowError(ErrorPopupManager::kLeaderboardWait);   // button 2 only
    ErrorPopupManager::CreateInstance();
    EXPECT_EQ(&ErrorPopupManager::GetInstance(), &popup) << "there is one instance, and it keeps its error";
    // Button 1 is not offered for this error, so pressing it neither pops the popup nor clears the
    // error.
    ASSERT_EQ(RunLua("ErrorMenu", "ErrorController.button1()"), "");
    EXPECT_NE(dynamic_cast<ErrorSubState*>(Top().Runners().back().get()), nullptr);
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kLeaderboardWait);

    // A more important error replaces the popup; a less important one is dropped.
    popup.ShowError(ErrorPopupManager::kSignInChange);
    popup.ShowError(ErrorPopupManager::kQuitConfirmation);
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kSignInChange);
    // Replacing the error keeps one ErrorSubState: the state holds the start runner and that one
    // runner.
    ASSERT_EQ(Top().Runners().size(), 2u);

    popup.HideError();
    EXPECT_EQ(dynamic_cast<ErrorSubState*>(Top().Runners().back().get()), nullptr);
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
}

TEST_F(StatePagesTest, TheSessionChangeStepGoesToTheLobbyOnlyForAnOnlinePlaylist)
{
    struct Case {
        uint32_t gameType;
        std::vector<int32_t> codes;
        std::vector<uint32_t> states;
        uint32_t status;
    };
    const uint32_t lobby = StringHash(LobbyState::kName);
    const uint32_t race = StringHash(GameState::kName);
    // Each case gives the playlist's game type, the change codes queued, the states requested and
    // the step's result: code 0 requests the race for game types 0 and 1 and the lobby for 2, two
    // codes 0 request the race twice, and codes 3 and 4 request nothing and let the step go on.
    const std::vector<Case> cases = {
        {0, {0}, {race}, kTaskStop},
        {1, {0}, {race}, kTaskStop},
        {2, {0}, {lobby}, kTaskStop},
        {0, {3, 4}, {}, kTaskGoOn},
        {0, {0, 0}, {race, race}, kTaskStop},
    };
    for (const Case& c : cases) {
        const size_t queued = game->States().Requests().Entries().size();
        PlaylistSystem::Instance()->Data.valueA = c.gameType;
        for (int32_t code : c.codes)
            PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(code));
        SessionChangeStep step;
        EXPECT_EQ(step.Execute(), c.status) << "game type " << c.gameType;
        EXPECT_EQ(RequestedStates(queued), c.states) << "game type " << c.gameType;
        // Every case leaves the message queue empty, whatever it requested.
        EXPECT_TRUE(GetGameSessionChangeMessageQueue().empty());
    }
}

TEST_F(StatePagesTest, ARaceThatLostItsSessionShowsThePopupOverTheMenusAndTheLobbyWaitsForTheAnswer)
{
    PlaylistSystem::Instance()->Data.valueA = 2;
    // The session-lost error is kept for the menus before FrontendState enters; game type 2 makes
    // a ready session lead to the lobby.
    RaiseSessionLostPopupInMenus();
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
    game->States().Update(0.0f);
    auto& frontend = static_cast<FrontendState&>(Top());
    frontend.Update();   // the menus come
    // The session starts again (after a host migration) while the popup is still to be answered.
    PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(0));
    const size_t queued = game->States().Requests().Entries().size();
    frontend.Update();
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), kSessionLostError);
    ASSERT_NE(dynamic_cast<ErrorSubState*>(frontend.Runners().back().get()), nullptr);
    EXPECT_FALSE(PendingErrors::Get().Holds(kSessionLostError)) << "shown once";
    frontend.Update();
    EXPECT_EQ(RequestedStates(queued), std::vector<uint32_t>{}) << "the menus wait while the popup shows";

    // Only after the popup is answered does the pending session change request the lobby.
    ErrorPopupManager::GetInstance().HideError();
    frontend.Update();
    EXPECT_EQ(RequestedStates(queued), std::vector<uint32_t>{StringHash(LobbyState::kName)});
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), ErrorPopupManager::kNoError);
}

// A join the player asked for that failed is told over the menus: the run report names why, the
// not-online popup shows, the lobby the join entered is left and the search starts again, once,
// for the search page to list the races to join.
TEST_F(StatePagesTest, AFailedJoinIsToldInAPopupAndALineAndTheSearchStartsAgain)
{
    // Logging is enabled so the failure line reaches stderr, which the test captures.
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    cMessageServer messages;
    cMatchAPI match;
    std::vector<std::string> log;
    // The slave records each lobby call in log; it is handed to match by AdoptSlave and not
    // deleted here.
    auto* slave = new lobby_test::cLobbySlave(log);
    match.AdoptSlave(slave);
    cMatchSessionFlow flow;
    SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    PlaylistSystem::Instance()->Data.valueA = 2;
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
    game->States().Update(0.0f);
    auto& frontend = static_cast<FrontendState&>(Top());
    frontend.Update();   // the menus come

    slave->lobbyId = 7;   // the lobby the join entered
    // Starting and then failing the join the player asked for leaves a failure with its reason for
    // the menus' step to report.
    manager->askedJoin.Start();
    manager->askedJoin.Fail("timed out");
    testing::internal::CaptureStderr();
    // The report, the popup, the leave and the new search are all checked after two updates.
    frontend.Update();
    frontend.Update();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("session join failed: timed out\n"), std::string::npos) << report;
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), SessionChangeStep::kJoinFailedError);
    EXPECT_EQ(log, (std::vector<std::string>{"leave", "find 0"})) << "the lobby left, so that the search may run";
    ErrorPopupManager::GetInstance().HideError();
    // Two more updates after the answer must start no second search and show nothing again.
    frontend.Update();
    frontend.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"leave", "find 0"})) << "one search";
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), ErrorPopupManager::kNoError) << "told once";
    // Deleted here because the fixture's teardown deletes only the game, playlist and script
    // systems.
    delete GameSessionManager::Instance();
    delete SessionManager::Instance();
}

// A lobby whose session ended for a cause (its host's connection lost, the lobby itself lost) tells
// why, in a line and the network-lost popup for the menus, as a race does; a lobby left, or whose
// session a host migration closes, goes to the menus without a word. A lobby lost once its page
// was left is told by the menus.
TEST_F(StatePagesTest, ALobbyWhoseSessionIsLostTellsWhyAndOneLeftDoesNot)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    // Cases with a reason are told, as the line "lobby left: " plus the reason and a kept
    // session-lost error; an empty reason writes nothing and keeps nothing. Lobby cases queue a
    // kLost message for LobbySessionStep, menu cases set untoldLobbyLoss for SessionChangeStep.
    const struct {
        bool inLobby;
        const char* why;
    } cases[] = {{true, "session lost: ping time-out"}, {true, ""}, {false, "lobby lost: kicked"}, {false, ""}};
    GameSessionManager* manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.inLobby ? "lobby, " : "menus, ") + c.why);
        if (c.inLobby)
            PostMessage(GetGameSessionChangeMessageQueue(),
                        std::make_shared<GameSessionChangeMessage>(GameSessionChangeMessage::kLost, c.why));
        else
            manager->untoldLobbyLoss = c.why;
        const size_t queued = game->States().Requests().Entries().size();
        testing::internal::CaptureStderr();
        if (c.inLobby) {
            LobbySessionStep step;
            // The lobby step stops and its last request is FrontendState, whether the loss was
            // told or not.
            EXPECT_EQ(step.Execute(), kTaskStop);
            const std::vector<uint32_t> requested = RequestedStates(queued);
            EXPECT_TRUE(!requested.empty() && requested.back() == StringHash(FrontendState::kName));
        } else {
            SessionChangeStep step;
            // The menus' step goes on after telling or skipping the loss.
            EXPECT_EQ(step.Execute(), kTaskGoOn);
        }
        const std::string report = testing::internal::GetCapturedStderr();
        const bool told = *c.why != '\0';
        EXPECT_EQ(report.find("lobby left: " + std::string(c.why) + "\n") != std::string::npos, told) << report;
        EXPECT_EQ(report.empty(), !told) << report;
        EXPECT_EQ(PendingErrors::Get().Holds(kSessionLostError), told);
        EXPECT_TRUE(GetGameSessionChangeMessageQueue().empty());
        // Both steps consume what they read: the queue and untoldLobbyLoss are empty after each
        // case.
        EXPECT_TRUE(manager->untoldLobbyLoss.empty());
        // Cleared so the next case starts with no pending error.
        PendingErrors::Get().Clear();
    }
    delete manager;
}

// A race left before its popup could show leaves the menus the error to show, and a save that
// fails as the race ends keeps its error for them too: raised at one moment, in either order,
// every error shows once, the most important (lower number) first, each after the one before it
// is answered, and the menus' list waits (a session ready meanwhile takes the player to the lobby
// only once the last is answered).
TEST_F(StatePagesTest, TheMenusShowEveryErrorKeptForThemOnceMostImportantFirst)
{
    constexpr int32_t kFailedLoad = 8;
    constexpr int32_t kFailedSave = 5;
    // Each case lists the errors raised for the menus, the failed saves added as pending errors,
    // whether the saves come first, and the order expected, ascending however raised: kFailedLoad
    // 8 with kFailedSave 5 shows 5, then 8.
    const struct {
        std::vector<int32_t> forMenus;
        std::vector<int32_t> failedSaves;
        bool savesFirst;
        std::vector<int32_t> shown;
    } cases[] = {
        {{kFailedLoad}, {}, false, {kFailedLoad}},
        {{kFailedLoad, kSessionLostError}, {}, false, {kSessionLostError, kFailedLoad}},
        {{kSessionLostError, kFailedLoad}, {}, false, {kSessionLostError, kFailedLoad}},
        {{kSessionLostError}, {kFailedSave}, false, {kSessionLostError, kFailedSave}},
        {{kSessionLostError}, {kFailedSave}, true, {kSessionLostError, kFailedSave}},
        {{kFailedLoad}, {kFailedSave}, false, {kFailedSave, kFailedLoad}},
        {{kFailedLoad}, {kFailedSave}, true, {kFailedSave, kFailedLoad}},
    };
    PlaylistSystem::Instance()->Data.valueA = 2;
    game->States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
    game->States().Update(0.0f);
    auto& frontend = static_cast<FrontendState&>(Top());
    frontend.Update();   // the menus come
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forMenus.front() << " and " << c.forMenus.size() + c.failedSaves.size() - 1
                                        << " more" << (c.savesFirst ? ", saves first" : ""));
        const auto raiseSaves = [&] {
            for (int32_t error : c.failedSaves)
                PendingErrors::Get().Add(error);
        };
        if (c.savesFirst)
            raiseSaves();
        for (int32_t error : c.forMenus)
            RaiseErrorPopupInMenus(error);
        if (!c.savesFirst)
            raiseSaves();
        // A ready session is posted in each case, so the last check sees the lobby requested only
        // after every popup is answered.
        PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(0));
        const size_t queued = game->States().Requests().Entries().size();
        std::vector<int32_t> shown;
        // Per error: one update shows it, a second must keep it and request nothing, then it is
        // answered.
        for (size_t answered = 0; answered < c.shown.size(); ++answered) {
            frontend.Update();
            shown.push_back(popup.ShownError());
            frontend.Update();
            EXPECT_EQ(popup.ShownError(), shown.back()) << "one at a time, until answered";
            EXPECT_EQ(RequestedStates(queued), std::vector<uint32_t>{}) << "the menus wait while a popup shows";
            popup.HideError();
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(PendingErrors::Get().Empty()) << "each shown once";
        // With nothing left to show, one update lets the pending session change request the lobby.
        frontend.Update();
        EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
        EXPECT_EQ(RequestedStates(queued), std::vector<uint32_t>{StringHash(LobbyState::kName)});
    }
}

}  // namespace

namespace {

// A player entry on the given endpoint with a fixed online id and name, enough to add to a peer.
PlayerEntry LobbyPlayer(int16_t endpointId)
{
    PlayerEntry entry;
    entry.onlineId_ = "lobby";
    entry.name_ = u"Lobby";
    entry.endpointId_ = endpointId;
    return entry;
}

// A session hosted here with one local player, its link to the host counting what is routed.
class LobbySessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sessions = SessionManager::Create(StringHash(SessionManager::kName));
        PeerSessionSettings settings;
        settings.capacity = 8;
        // An eight-player session is created and hosted here, so its host peer is local.
        sessions->CreateSession(settings, 0, nullptr);
        session().HostSession();
        // The host peer's connection is a test pipe whose sent count shows what the hooks route to
        // the host.
        link = std::make_shared<session_pipes::Pipe>(SessionConnection::kReliableKind, PeerAddress{}, queue);
        session().GetHostPeer()->LinkConnection(link);
        // The one local player is put on the host peer's endpoint.
        session().AddPlayersToPeerById(session().GetHostPeer()->endpointId_, {LobbyPlayer(session().GetHostPeer()->endpointId_)});
        InstallStatePages();
    }
    void TearDown() override
    {
        SetStatePages(nullptr);
        ErrorPopupManager::SetHost(nullptr);
        delete SessionManager::Instance();
    }
    PeerSession& session() { return *sessions->CurrentSession; }
    // The sync point named "SYNC_ALL_PLAYERS_READY", dereferenced without a check.
    const SyncPoint& Ready() { return *session().GetSyncPoint(StringHash("SYNC_ALL_PLAYERS_READY")); }

    SessionManager* sessions = nullptr;
    std::deque<session_pipes::Delivery> queue;
    std::shared_ptr<session_pipes::Pipe> link;
};

TEST_F(LobbySessionTest, EveryLocalPlayerWaitsAndOnlyTheHostSignals)
{
    // EnterLobby registers the one local player as waiting and sends that wait over the host link.
    GetStatePages()->EnterLobby();
    EXPECT_EQ(Ready().waiting_.size(), 1u);
    EXPECT_EQ(link->sent, 1) << "the wait goes to the host";

    GetStatePages()->SignalPlayersReadyAsHost();
    EXPECT_EQ(link->sent, 2) << "the host signals";

    // The same machine as a client: its host lives elsewhere.
    session().GetHostPeer()->flags_ &= uint16_t(~Endpoint::IS_LOCAL);
    GetStatePages()->SignalPlayersReadyAsHost();
    EXPECT_EQ(link->sent, 2) << "a client does not signal";
}

}  // namespace
