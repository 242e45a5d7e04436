/*
 * Covers the pause menu's controller functions and first-frame steps on a game state that starts
 * each test paused. The fixture adds a standard race, installs the pause menu and pushes its
 * sub-state, so Paused() stays true until a function pops the pause runner. The tests check
 * backToGame under an error popup, quitting an offline session to the frontend, leaving an online
 * race whose session was lost, the suspended navigation of a newly opened menu, and the rumble
 * stop of the first pause frame.
 */
#include "game/states/pause/pause_menu.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/pending_errors.h"
#include "game/frontend/playlist_system.h"
#include "game/race/systems/race_ai_test_support.h"
#include "game/session/game_session_manager.h"
#include "game/session/offline_session.h"
#include "game/session/session_manager.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/game_session_change.h"
#include "game/states/game_state.h"
#include "game/states/pause/pause_menu_control_manager.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/ui/base/game_input_names.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"
#include "game/ui/state/state_machine.h"

#include <gtest/gtest.h>

namespace {

using race_ai_test::Race;

class PauseMenuTest : public ::testing::Test {
protected:
    PauseMenuTest()
    {
        Race::AddRace(kRaceModeStandard, 1);
        InstallPauseMenu();
        state.PushPauseSubState();
    }
    // Clears the runner builder and hides any popup so neither carries into the next test.
    ~PauseMenuTest() override
    {
        GameState::SetPauseRunnerBuilder(nullptr);
        if (ErrorPopupManager::GetInstance().ShownError() != ErrorPopupManager::kNoError)
            ErrorPopupManager::GetInstance().HideError();
    }
    bool Paused() const { return !state.Runners().empty(); }

    Race race;
    GameState state;
};

TEST_F(PauseMenuTest, BackToGamePopsThePauseRunnerUnlessAnErrorPopupShows)
{
    ASSERT_TRUE(Paused());
    ErrorPopupManager::GetInstance().ShowError(12);
    ASSERT_NE(ErrorPopupManager::GetInstance().ShownError(), ErrorPopupManager::kNoError);
    // backToGame is a known function, so the call returns true even though the popup keeps the
    // menu open; an unknown name returns false.
    EXPECT_TRUE(RunPauseControllerFunction(state, "backToGame"));
    EXPECT_TRUE(Paused()) << "the quit confirmation shows";
    ErrorPopupManager::GetInstance().HideError();
    RunPauseControllerFunction(state, "backToGame");
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(RunPauseControllerFunction(state, "nothingLikeThis"));
}

TEST_F(PauseMenuTest, QuitLeavesTheSessionForTheMenusAndEmptiesThePlaylist)
{
    SessionManager& sessions = *SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager::Create(StringHash(GameSessionManager::kName));
    // One local racer hosts an offline session and one player is added, so quit has a session to
    // leave and a playlist to empty.
    ASSERT_TRUE(HostOfflineSession(sessions, {LocalRacer{1, u"Ann"}}));
    PlaylistSystem::Instance()->Players.push_back({});
    RunPauseControllerFunction(state, "quit");
    EXPECT_EQ(sessions.CurrentSession, nullptr) << "the host took the local peer's leave";
    const auto& requests = GameSystem::Instance()->States().Requests().Entries();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().kind, StateRequest::kChange);
    EXPECT_EQ(requests.back().stateId, StringHash("FrontendState"));
    EXPECT_TRUE(PlaylistSystem::Instance()->Data.races.empty());
    EXPECT_TRUE(PlaylistSystem::Instance()->Players.empty());
    // Only this test creates these two singletons, so it deletes them.
    delete SessionManager::Instance();
    delete GameSessionManager::Instance();
}

TEST_F(PauseMenuTest, AnOnlineSessionLostWhilePausedLeavesTheRaceWithTheNetworkLostPopupAtOnce)
{
    PlaylistSystem::Instance()->Data.valueA = kGameTypeOnline;
    // With an online game type and a lost message queued, the first run of the pause task list
    // returns kTaskStop, consumes the message, leaves the session lost error pending and queues a
    // change to FrontendState.
    PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(GameSessionChangeMessage::kLost));
    EXPECT_EQ(state.CurrentTaskList()->Run(), kTaskStop) << "the pause menu's first frame after the loss";
    EXPECT_TRUE(GetGameSessionChangeMessageQueue().empty());
    EXPECT_TRUE(PendingErrors::Get().Holds(kSessionLostError));
    const auto& requests = GameSystem::Instance()->States().Requests().Entries();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().kind, StateRequest::kChange);
    EXPECT_EQ(requests.back().stateId, StringHash("FrontendState"));
    // The pending error is cleared so later tests do not see it.
    PendingErrors::Get().Clear();
}

TEST_F(PauseMenuTest, TheMenuOpensWithItsNavigationSuspended)
{
    ScriptSystem::Create(StringHash(ScriptSystem::kName));
    state.pauseMenuControlManager = std::make_shared<PauseMenuControlManager>(state);
    state.pauseMenuControlManager->LoadPages();   // no page scripts: the input alone
    // Pops the pause runner the fixture pushed, so the push below opens the menu afresh with its
    // input in place.
    RunPauseControllerFunction(state, "backToGame");
    const auto context = GameSystem::Instance()->Controllers()->FindContext(0, input_name::kPauseControl);
    ASSERT_NE(context, nullptr);
    context->SetInputValue(input_name::kMoveDown, 1.0f);   // steering as START opens the menu
    state.PushPauseSubState();
    // The first navigation update after the menu opens ignores the direction already held.
    context->UpdateMenuNavigation();
    EXPECT_FALSE(context->NavigationDown()) << "the held direction moves nothing";
    context->SetInputValue(input_name::kMoveDown, 0.0f);
    context->UpdateMenuNavigation();
    context->SetInputValue(input_name::kMoveDown, 1.0f);
    // Release then press gives a fresh edge, which does register.
    context->UpdateMenuNavigation();
    EXPECT_TRUE(context->NavigationDown()) << "a fresh press moves";
    RunPauseControllerFunction(state, "backToGame");
    state.pauseMenuControlManager.reset();
    delete ScriptSystem::Instance();
}

TEST_F(PauseMenuTest, TheFirstPauseFrameStopsTheRumbleAndDropsTheRequestsQueuedMeanwhile)
{
    CarBody& car = race.AddCar({}, 0.0f, false);
    // The controller slot is set to 0 so that the slot 0 car control context found below belongs
    // to this car.
    race.GivePlayer(car, true)->record->controllerSlot = 0;
    const auto context = GameSystem::Instance()->Controllers()->FindContext(0, input_name::kCarControl);
    ASSERT_NE(context, nullptr);
    context->SetOutputValue(input_name::kRumbleLow, 0.5f);
    context->SetOutputValue(input_name::kRumbleHigh, 0.75f);
    PostMessage(GetRumbleMessageQueue(), std::make_shared<RumbleMessage>(car.Id(), 1.0f, 1.0f, 1.0f));
    PauseRumbleStopStep step;
    // One Execute empties the rumble queue, zeroes both motors and returns kTaskGoOn so the steps
    // after it still run.
    EXPECT_EQ(step.Execute(), kTaskGoOn);
    EXPECT_TRUE(GetRumbleMessageQueue().empty());
    EXPECT_EQ(context->GetActionValue(input_name::kRumbleLow), 0.0f);
    EXPECT_EQ(context->GetActionValue(input_name::kRumbleHigh), 0.0f);
}

}  // namespace
