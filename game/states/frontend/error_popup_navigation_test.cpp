// The sample main menu under its quit question, driven through pad 0 frame by frame: a direction
// held or pressed while the popup shows, or in the frame B closes it, must leave the menu's
// cursor on "Quit", so the next A asks the question again.

#include "game/states/frontend/sample_pages_test_env.h"

#include "game/states/frontend_state.h"
#include "host/input/xinput.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

constexpr WORD kPadA = XINPUT_GAMEPAD_A;
constexpr WORD kPadB = XINPUT_GAMEPAD_B;
constexpr WORD kPadUp = XINPUT_GAMEPAD_DPAD_UP;
constexpr WORD kPadDown = XINPUT_GAMEPAD_DPAD_DOWN;

class ErrorPopupNavigationTest : public SamplePagesTestEnv {
protected:
    void SetUp() override
    {
        SamplePagesTestEnv::SetUp();
        AddContentAndOnePlayer()->Slots[0].controller = 0;
        input_host::ResetPads();
        input_host::ConnectPad(0, true);
        game->States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
        game->States().Update(0.0f);
        Frontend().Update();   // the loading step switches to the menus
        ASSERT_NE(Menus(), nullptr);
    }
    void TearDown() override
    {
        input_host::ResetPads();
        SamplePagesTestEnv::TearDown();
    }

    FrontendState& Frontend() { return static_cast<FrontendState&>(*game->States().GetCurrentState()); }
    FrontendUpdateSubState* Menus() { return dynamic_cast<FrontendUpdateSubState*>(Frontend().MenuRunner().get()); }
    uint32_t Page() { return Menus()->Ui().GetCurrentPageId(); }
    static int32_t Shown() { return ErrorPopupManager::GetInstance().ShownError(); }

    // Pad 0 holds the buttons for the frames, each frame one run of the state's list. The list
    // reads what the pad held in the frame before, so a tap the page can see takes two frames.
    void Hold(WORD buttons, int frames)
    {
        XINPUT_GAMEPAD pad{};
        pad.wButtons = buttons;
        input_host::SetPadState(0, pad);
        for (int frame = 0; frame < frames; ++frame)
            Frontend().Update();
    }
    // Each press one frame down, then one frame up.
    void Press(std::initializer_list<WORD> presses)
    {
        for (const WORD buttons : presses) {
            Hold(buttons, 1);
            Hold(0, 1);
        }
    }
};

TEST_F(ErrorPopupNavigationTest, ADirectionFromUnderTheQuitQuestionLeavesTheCursorOnQuit)
{
    // Steps from the quit question, opened with the cursor on "Quit": what pad 0 holds and for
    // how many frames, from the first frame on which the popup shows.
    struct Step {
        WORD buttons;
        int frames;
    };
    const struct {
        const char* why;
        std::vector<Step> steps;
    } cases[] = {
        {"B with a tap of down", {{kPadB | kPadDown, 2}}},
        {"B with a tap of up", {{kPadB | kPadUp, 2}}},
        {"down held under the popup, then B", {{kPadDown, 20}, {kPadB | kPadDown, 2}}},
        {"B with down held on for a second", {{kPadB | kPadDown, 1}, {kPadDown, 60}}},
        {"down tapped under the popup, then B", {{kPadDown, 1}, {0, 5}, {kPadB, 1}}},
    };
    const uint32_t mainMenu = Page();
    for (const auto& c : cases) {
        Press({kPadDown, kPadA});   // "Quit", one below "Quick race", asks the question
        ASSERT_EQ(Shown(), ErrorPopupManager::kQuitConfirmation) << c.why;
        for (const Step& step : c.steps)
            Hold(step.buttons, step.frames);
        Hold(0, 1);
        ASSERT_EQ(Shown(), ErrorPopupManager::kNoError) << c.why << ": B answers \"No\"";
        Press({kPadA});
        EXPECT_EQ(Shown(), ErrorPopupManager::kQuitConfirmation) << c.why << ": A on \"Quit\" asks again";
        EXPECT_EQ(Page(), mainMenu) << c.why;
        Press({kPadB, kPadUp});   // "No", and the cursor back on "Quick race" for the next case
    }

    // The menu beneath still takes the presses made after the popup has gone: "Free play".
    Press({kPadDown, kPadA, kPadB, kPadDown, kPadA});
    EXPECT_EQ(Page(), StringHash("FREEPLAY_SETUP"));
}

}  // namespace
