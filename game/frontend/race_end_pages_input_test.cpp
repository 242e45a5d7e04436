/*
 * Drives RaceEndPagesInput through its controller with real game, playlist and UI systems. SetUp
 * creates the systems before the controller, so the controller's constructor finds the controller
 * manager and adds the navigation contexts that Press looks up. Press fakes one fresh press of the
 * lead controller and resets the controls afterwards. Log returns the recorded action calls
 * followed by the popup manager's shown error, then clears both so that each expectation starts
 * from the same state.
 */
#include "game/frontend/race_end_pages_input.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/playlist_system.h"
#include "game/ui/game_system.h"
#include "game/ui/user_interface_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The race-end pages without items, the lead controller 0, and actions that record their calls.
class RaceEndPagesInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = GameSystem::Create(StringHash(GameSystem::kName));
        // Starting without contexts leaves only those the controller adds, so controller 0's
        // navigation context is the one Update reads.
        game->Controllers()->RemoveAllContexts();
        playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        for (const char* page : {"RESULTS_PAGE", "END_RACE_LAUREL_PAGE", "RACE_UNLOCK", "CHAMP_TROPHY_PAGE", "LAUREL_PAGE"})
            ui->AddPage(StringHash(page), true, 0);
        controller = std::make_unique<RaceEndPagesController>(ui);
        RaceEndPagesInput& input = controller->Input();
        input.actions = {[this] { log += "award;"; }, [this] { log += "next;"; },
                         [this](int32_t sound) { log += "sound " + std::to_string(sound) + ";"; }};
        // A popup left by an earlier test would otherwise show up in the first Log.
        ErrorPopupManager::GetInstance().HideError();
    }
    void TearDown() override
    {
        ErrorPopupManager::GetInstance().HideError();
        // The controller goes before the systems it reached in its constructor.
        controller.reset();
        game->Controllers()->RemoveAllContexts();
        delete playlist;
        delete game;
    }

    // One tick with the action of the lead controller freshly pressed.
    void Press(const char* action, bool raceOver = true)
    {
        const std::shared_ptr<InputContext> context = game->Controllers()->FindContext(0, input_name::kNavigationControl);
        // A value of 1 marks the action both down and changed, which is what Pressed needs.
        context->SetInputValue(StringHash(action), 1.0f);
        controller->Input().Update(0, raceOver);
        // Zeroing every control and clearing its changed flag makes the next Press fresh again,
        // even for the same action.
        for (const InputContext::Action& entry : context->InputActions()) {
            entry.control->SetValue(0.0f);
            entry.control->ClearChanged();
        }
    }
    std::string Log()
    {
        std::string text = log + "error " + std::to_string(ErrorPopupManager::GetInstance().ShownError());
        log.clear();
        ErrorPopupManager::GetInstance().HideError();
        return text;
    }

    GameSystem* game = nullptr;
    PlaylistSystem* playlist = nullptr;
    std::shared_ptr<UserInterfaceSystem> ui = std::make_shared<UserInterfaceSystem>();
    std::unique_ptr<RaceEndPagesController> controller;
    std::string log;
};

TEST_F(RaceEndPagesInputTest, AcceptAwardsTheResultsPointsAndPressesOnceTheResultsAreReady)
{
    ui->changeToPage(StringHash("RESULTS_PAGE"));
    Press("ACCEPT");
    EXPECT_EQ(Log(), "award;error 19") << "not ready: nothing pressed";
    // From here PressSelectedButton is reached.
    controller->Input().ready = 1;
    Press("ACCEPT");
    EXPECT_EQ(Log(), "award;sound 1;error 19") << "the page has no button: the press is refused";
    // With raceOver false Update returns before reading input, so neither the award nor a sound
    // follows.
    Press("ACCEPT", false);
    EXPECT_EQ(Log(), "error 19") << "nothing before the race is over";
    ui->changeToPage(StringHash("LAUREL_PAGE"));
    Press("ACCEPT");
    EXPECT_EQ(Log(), "sound 1;error 19") << "the points only on the results page";
}

TEST_F(RaceEndPagesInputTest, StartOrSquareRestartsAOneRaceSinglePlaylistAndAsksInALongerOne)
{
    const struct {
        uint32_t gameType;
        size_t races;
        const char* page;
        uint8_t ready;
        const char* action;
        const char* log;
    } cases[] = {
        {0, 1, "RESULTS_PAGE", 1, "START", "next;error 19"},
        {0, 1, "LAUREL_PAGE", 1, "SQUARE", "next;error 19"},
        {0, 3, "RESULTS_PAGE", 1, "START", "error 11"},
        {0, 1, "RESULTS_PAGE", 0, "START", "error 19"},
        {1, 1, "RESULTS_PAGE", 1, "START", "error 19"},
        {0, 1, "END_RACE_LAUREL_PAGE", 1, "START", "error 19"},
        {0, 1, "RACE_UNLOCK", 1, "SQUARE", "error 19"},
        {0, 1, "CHAMP_TROPHY_PAGE", 1, "START", "error 19"},
    };
    // The cases share one fixture, so each one sets every input RestartRace reads: the playlist
    // type, the race count, the page and the ready flag.
    for (const auto& c : cases) {
        playlist->Data.valueA = c.gameType;
        playlist->Data.races.assign(c.races, PlaylistRace{});
        ui->changeToPage(StringHash(c.page));
        controller->Input().ready = c.ready;
        Press(c.action);
        EXPECT_EQ(Log(), c.log) << c.page << " " << c.races << " races, type " << c.gameType << ", ready " << int(c.ready);
    }
}

}  // namespace
