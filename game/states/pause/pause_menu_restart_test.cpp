/*
 * Checks that the pause menu offers and performs a race restart only for game types raced on this
 * machine. Single and multiplayer races show the restart button; an online race shows none and
 * also ignores the restart script functions. Pause() builds a time trial HUD of the given game
 * type, attaches a pause menu control manager, installs the menu, loads its pages and pushes the
 * pause sub-state, in that order.
 */
#include "game/states/pause/pause_menu.h"

#include "game/frontend/error_popup_manager.h"
#include "game/states/hud/hud_test_env.h"
#include "game/states/pause/pause_menu_control_manager.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/base/game_names.h"
#include "game/ui/state/state_machine.h"

#include <gtest/gtest.h>

namespace {

// The pause pages of data/ui/pause over a race of each game type: only a race on this machine can
// be restarted, since the other machines of an online race would race on without this one.
class PauseMenuRestartTest : public HudTestEnv {
protected:
    // The runner builder is cleared, any popup is hidden and the control manager is released
    // before the base teardown, so none of them outlives the HUD environment.
    void TearDown() override
    {
        GameState::SetPauseRunnerBuilder(nullptr);
        if (ErrorPopupManager::GetInstance().ShownError() != ErrorPopupManager::kNoError)
            ErrorPopupManager::GetInstance().HideError();
        state->pauseMenuControlManager.reset();
        HudTestEnv::TearDown();
    }
    void Pause(uint32_t gameType)
    {
        StartHud(kRaceModeTimeTrial, gameType);
        state->hudControlManager = hud;
        state->pauseMenuControlManager = std::make_shared<PauseMenuControlManager>(*state);
        InstallPauseMenu();
        state->pauseMenuControlManager->LoadPages();
        state->PushPauseSubState();
    }
    UserInterfaceSystem& PauseUi() { return *state->pauseMenuControlManager->Ui(); }
    void CallPauseMenu(const char* function) { ScriptSystem::Instance()->CallGlobal(kPauseMenuId, function, {}, nullptr); }
    // Counts the state requests queued on the game system; a restart shows up as one more entry.
    std::size_t Requests() const { return game->States().Requests().Entries().size(); }
};

// A game type, whether its pause menu offers "Restart", and the popup that the main page's second
// button raises.
struct RestartCase {
    uint32_t gameType;
    bool restart;
    int32_t secondButtonError;
};

class PauseMenuRestartOffer : public PauseMenuRestartTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(PauseMenuRestartOffer, OnlyARaceOnThisMachineOffersARestart)
{
    Pause(GetParam().gameType);
    EXPECT_EQ(PauseUi().FindItem(StringHash("pauseRestartButton")) != nullptr, GetParam().restart);
    // Moves the main group's selection by one and presses it, which raises popup 11 for a local
    // race and popup 12 for an online one.
    PauseUi().MoveGroupSelection(1, false);
    PauseUi().PressSelectedButton(0);
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), GetParam().secondButtonError);
}

INSTANTIATE_TEST_SUITE_P(PauseMenu, PauseMenuRestartOffer,
                         ::testing::Values(RestartCase{kGameTypeSingle, true, 11}, RestartCase{kGameTypeMultiplayer, true, 11},
                                           RestartCase{kGameTypeOnline, false, 12}));

TEST_F(PauseMenuRestartTest, AnOnlineRaceTakesNoRestartFromAnyScript)
{
    Pause(kGameTypeOnline);
    const std::size_t requests = Requests();
    // onRestart raises no popup for an online race.
    CallPauseMenu("onRestart");
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), ErrorPopupManager::kNoError) << "no question to answer";
    CallPauseMenu("funcRestartRace");
    EXPECT_EQ(Requests(), requests) << "the race state is not entered again";
    EXPECT_FALSE(state->Runners().empty()) << "the pause menu stays";

    // With the playlist switched to a single game type, the same call goes through and queues one
    // request to enter GameState, so the game type is read when funcRestartRace runs.
    playlist->Data.valueA = kGameTypeSingle;
    CallPauseMenu("funcRestartRace");
    ASSERT_EQ(Requests(), requests + 1);
    EXPECT_EQ(game->States().Requests().Entries().back().stateId, StringHash("GameState"));
}

}  // namespace
