// The popups raised over the start page, with only the start page's sample package loaded, as
// before the menus: each shows its page with its OK button, pad 0's A answers it, and the game
// gets the error's button to act on; once a start press has begun the profile selection, the pad
// or keyboard that pressed start answers it.

#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_test_env.h"
#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/playlist_system.h"
#include "game/states/frontend/error_menu.h"
#include "game/states/frontend/error_sub_state.h"
#include "game/states/frontend/sample_script_package.h"
#include "game/states/frontend/state_pages_install.h"
#include "game/states/start_state.h"
#include "game/states/state_pages.h"
#include "game/ui/game_system.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/script_system.h"
#include "host/input/directinput.h"
#include "host/input/xinput.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// The errors and button kinds the game was asked to act on.
std::vector<std::pair<int32_t, int32_t>> s_answers;

void RecordAnswer(int32_t error, int32_t buttonKind)
{
    s_answers.emplace_back(error, buttonKind);
}

const UiSpriteItem* FindSprite(UserInterfaceSystem& ui, const char* name)
{
    const std::shared_ptr<UiElement> element = ui.FindItem(StringHash(name));
    return element != nullptr && IsSpriteKind(*element) ? static_cast<const UiSpriteItem*>(element.get()) : nullptr;
}

class StartPagePopupTest : public ResourceTestEnv {
protected:
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        WriteExport("uistart_pc.exp", SampleScriptPackage("uistart", "uistart.txt"));
        AddPackage("uistart", 0, kExportGame);
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        InstallStatePages();
        s_answers.clear();
        ErrorPopupManager::SetButtonAction(&RecordAnswer);
        input_host::ResetPads();
        input_host::ConnectPad(0, true);
        game->States().Requests().PushBack({StateRequest::kPush, StringHash(StartState::kName), 0.0f});
        game->States().Update(0.0f);   // the start page's runner loads "uistart"
        Start().Update();              // and its list prepares the error popup
    }
    void TearDown() override
    {
        input_host::ResetPads();
        ErrorPopupManager::GetInstance().HideError();
        ErrorPopupManager::SetButtonAction(nullptr);
        delete GameSystem::Instance();
        SetStatePages(nullptr);
        ErrorPopupManager::SetHost(nullptr);
        delete PlaylistSystem::Instance();
        delete ScriptSystem::Instance();
        ResourceTestEnv::TearDown();
    }

    StartState& Start() { return static_cast<StartState&>(*game->States().GetCurrentState()); }

    // Pad 0 holds the buttons for one run of the state's list.
    void Frame(WORD buttons)
    {
        XINPUT_GAMEPAD pad{};
        pad.wButtons = buttons;
        input_host::SetPadState(0, pad);
        Start().Update();
    }

    GameSystem* game = nullptr;
};

TEST_F(StartPagePopupTest, EachPopupBeforeTheMenusShowsItsPageAndAnswersA)
{
    const struct {
        int32_t error;
        const char* why;
    } cases[] = {
        {1, "the profile is not online"},
        {3, "the profile's name has a letter the game cannot show"},
        {ErrorPopupManager::kSignInChange, "the player signed out during the autosave warning"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        s_answers.clear();
        ASSERT_EQ(Start().Runners().back(), Start().StartRunner());
        ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
        popup.ShowError(c.error);
        ASSERT_NE(dynamic_cast<ErrorSubState*>(Start().Runners().back().get()), nullptr);
        UserInterfaceSystem& ui = Start().ErrorMenu()->Ui();
        EXPECT_EQ(ui.GetCurrentPageId(), StringHash("ERROR_POPUP_PAGE")) << "the popup's page was built";
        const UiSpriteItem* ok = FindSprite(ui, "button1");
        const UiSpriteItem* second = FindSprite(ui, "button2");
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(ok->visible);
        EXPECT_FALSE(second->visible);

        Frame(0);
        Frame(XINPUT_GAMEPAD_A);
        Frame(0);
        EXPECT_EQ(s_answers, (std::vector<std::pair<int32_t, int32_t>>{{c.error, 1}})) << "OK answered the error";
        EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
        EXPECT_EQ(Start().Runners().back(), Start().StartRunner()) << "the start page runs again";
    }
}

// A press of one control: a pad's button, or a key of the keyboard (by its scan code).
struct Control {
    DWORD pad = 0;
    WORD button = 0;
    BYTE key = 0;
};

constexpr BYTE kKeyReturn = 0x1C;
constexpr BYTE kKeySpace = 0x39;

// The start page with a game application and pads 0 and 1: the keyboard then feeds slots 2 and 3.
class StartPressTest : public StartPagePopupTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        StartPagePopupTest::SetUp();
        application.emplace();
        application->MarkMemberOwned();
        ErrorPopupManager::SetButtonAction(&RecordAnswer);
        input_host::ConnectPad(1, true);
        Start().Update();
    }
    void TearDown() override
    {
        application.reset();
        StartPagePopupTest::TearDown();
    }

    void Hold(const Control& control, bool down)
    {
        if (control.key != 0) {
            input_host::KeyEvent(control.key, down);
            return;
        }
        XINPUT_GAMEPAD pad{};
        pad.wButtons = down ? control.button : 0;
        input_host::SetPadState(control.pad, pad);
    }
    // One frame down, then two frames up: the state's list sees what was polled a frame before.
    void Tap(const Control& control)
    {
        Hold(control, true);
        Start().Update();
        Hold(control, false);
        Start().Update();
        Start().Update();
    }

    std::optional<cPRGame> application;
};

TEST_F(StartPressTest, ThePadOrKeyboardThatPressedStartAnswersThePopup)
{
    const Control enter{.key = kKeyReturn};
    const Control space{.key = kKeySpace};
    const Control pad0Start{0, XINPUT_GAMEPAD_START};
    const Control pad0A{0, XINPUT_GAMEPAD_A};
    const Control pad1Start{1, XINPUT_GAMEPAD_START};
    const Control pad1A{1, XINPUT_GAMEPAD_A};
    const struct {
        const char* why;
        Control start;
        Control other;      // a press that must not answer
        Control answer;
    } cases[] = {
        {"Enter on the keyboard", enter, pad0A, enter},
        {"space on the keyboard", space, pad0A, enter},
        {"START on pad 1", pad1Start, pad0A, pad1A},
        {"START on pad 0", pad0Start, enter, pad0A},
    };
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        s_answers.clear();
        Tap(c.start);
        ASSERT_TRUE(application->IsSelectingProfile()) << "no profile signs in: the selection waits";
        popup.ShowError(3);     // as the check of a name the game cannot show does
        Tap(c.other);
        ASSERT_EQ(popup.ShownError(), 3) << "another pad's or the keyboard's press does not answer";
        Tap(c.answer);
        EXPECT_EQ(s_answers, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}})) << "OK answered the error";
        EXPECT_EQ(Start().Runners().back(), Start().StartRunner()) << "the start page runs again";
        application->OnFocusRegained();     // drops the waiting selection for the next case
        ASSERT_FALSE(application->IsSelectingProfile());
    }
}

}  // namespace
