/*
 * Tests LobbyState's countdown against page builders that count lobby entries and host signals.
 * The signal fires in the tick the countdown reaches zero and only once. Starting the countdown
 * while it runs keeps the time left. Without builders the state idles and the countdown runs down
 * without a signal. Exit clears a running countdown so that a lobby entered again starts no race.
 */
#include "game/states/lobby_state.h"

#include "game/states/state_frame_time.h"
#include "game/states/state_pages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Page builders that give idle runners and count the lobby's calls.
class CountingPages : public StatePages {
public:
    // The other states' runners are null because these tests use only the lobby runner.
    std::shared_ptr<TaskListRunner> MakeStartPageRunner(StartState&) override { return nullptr; }
    std::shared_ptr<TaskListRunner> MakeFrontendLoadingRunner(FrontendState&) override { return nullptr; }
    std::shared_ptr<TaskListRunner> MakeFrontendUpdateRunner(FrontendState&) override { return nullptr; }
    std::shared_ptr<TaskListRunner> MakeLobbyPageRunner(LobbyState& state) override
    {
        // The runner wraps the state's current task list, so each Enter adds exactly one runner.
        return std::make_shared<TaskListRunner>(*state.CurrentTaskList());
    }
    std::shared_ptr<ErrorMenuControlManager> MakeErrorMenu() override { return nullptr; }
    void PrepareErrorMenu(ErrorMenuControlManager&) override {}
    void ResetControllers() override {}
    void EnterLobby() override { ++entered; }
    void SignalPlayersReadyAsHost() override { ++signalled; }

    int entered = 0;
    int signalled = 0;
};

class LobbyStateTest : public ::testing::Test {
protected:
    // The builders are installed for each test and removed in TearDown, so no global builders
    // carry over between tests.
    void SetUp() override { SetStatePages(pages); }
    void TearDown() override { SetStatePages(nullptr); }

    std::shared_ptr<CountingPages> pages = std::make_shared<CountingPages>();
    LobbyState lobby;
};

TEST_F(LobbyStateTest, TheCountdownSignalsInTheTickItRunsOutAndAStartWhileItRunsDoesNotRestartIt)
{
    lobby.Enter(0);
    EXPECT_EQ(pages->entered, 1);
    ASSERT_EQ(lobby.Runners().size(), 1u);

    SetStateFrameTime(4.0f);
    lobby.Update();
    EXPECT_EQ(lobby.Countdown(), 0.0f) << "no countdown runs until it is started";
    lobby.StartCountdown();
    // With a 4 s frame the started countdown drops from 10 to 6.
    lobby.Update();
    EXPECT_FLOAT_EQ(lobby.Countdown(), 6.0f);
    lobby.StartCountdown();
    EXPECT_FLOAT_EQ(lobby.Countdown(), 6.0f);
    // 6 - 4 leaves 2 s, which is above 0, so no signal yet.
    lobby.Update();
    EXPECT_EQ(pages->signalled, 0);

    SetStateFrameTime(2.0f);   // exactly what is left
    // Remaining 2 is at or below dt 2, so the countdown is zeroed and the host signal is sent in
    // this same tick.
    lobby.Update();
    EXPECT_EQ(lobby.Countdown(), 0.0f);
    EXPECT_EQ(pages->signalled, 1);
    // At 0 the countdown no longer runs, so no second signal.
    lobby.Update();
    EXPECT_EQ(pages->signalled, 1);
}

TEST_F(LobbyStateTest, WithoutPageBuildersTheLobbyIdlesAndItsCountdownOnlyRunsDown)
{
    // This replaces the builders SetUp installed, leaving none for this test.
    SetStatePages(nullptr);
    lobby.Enter(0);
    EXPECT_EQ(lobby.Runners().size(), 1u);
    lobby.StartCountdown();
    SetStateFrameTime(LobbyState::kCountdownSeconds);
    // 10 is at or below the 10 s frame, so the countdown reaches 0, but without builders nobody is
    // signalled.
    lobby.Update();
    EXPECT_EQ(lobby.Countdown(), 0.0f);
    EXPECT_EQ(pages->signalled, 0);
    lobby.Exit(0);
    EXPECT_EQ(lobby.Runners().size(), 1u);
}

TEST_F(LobbyStateTest, ACountdownLeftRunningDoesNotCarryIntoTheLobbyEnteredAgain)
{
    lobby.Enter(0);
    lobby.StartCountdown();
    SetStateFrameTime(3.0f);
    lobby.Update();
    lobby.Exit(0);      // the session was lost: the host left during the countdown
    // Exit cleared the 7 s that were still left.
    EXPECT_EQ(lobby.Countdown(), 0.0f);

    lobby.Enter(0);     // the game session, started again under the new owner
    SetStateFrameTime(LobbyState::kCountdownSeconds);
    // A full 10 s frame would finish any running countdown, so a signal here would mean the old
    // one carried over.
    lobby.Update();
    EXPECT_EQ(pages->signalled, 0) << "no race starts before the new host starts one";
}

}  // namespace
