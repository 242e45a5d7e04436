// The display page of the sample menus (data/ui/uimenu/frontend/resolutionpage.lua) driven with
// the lead pad inside FrontendState: a mode tried and left alone is reverted by the keep-settings
// countdown, then tried again and kept through the popup's "yes".

#include "engine/online/profile_system.h"
#include "engine/platform/context/display_modes.h"
#include "engine/platform/window/window_manager.h"
#include "game/app/display_modes.h"
#include "game/app/user_settings.h"
#include "game/states/frontend/sample_pages_test_env.h"
#include "game/states/frontend_state.h"
#include "game/ui/items/ui_font_item.h"
#include "host/input/xinput.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One primary display of 1920 x 1080 with three modes, 1024 + 16 i x 720 + 8 i; no windows.
class cResolutionPageTestWindows : public cWindowManager {
    // A window manager for the tests that reports a single display and opens no windows.
    BRISOLT_CLASS(cResolutionPageTestWindows, cWindowManager);

public:
    // Appends one primary record of 1920 x 1080 with three resolutions: i = 0 gives 1024 x 720, i
    // = 1 gives 1040 x 728 and i = 2 gives 1056 x 736. The test's "second mode" is therefore 1040
    // x 728.
    bool EnumerateMonitors(cArray<cDisplayModeRecord>& records) override
    {
        cDisplayModeRecord& record = *records.EmplaceBack();
        record.primary = 1;
        record.width = 1920;
        record.height = 1080;
        for (int32_t i = 0; i < 3; ++i) {
            cDisplayResolution* mode = record.resolutions.EmplaceBack();
            mode->width = 1024 + 16 * i;
            mode->height = 720 + 8 * i;
        }
        return true;
    }
    // No window is ever created, so only the apply callback of the mode list sees a mode change.
    cWindow* CreateWindow(const cWindowDesc&, const char*) override { return nullptr; }
};

class cResolutionPageTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cResolutionPageTestProfiles, cProfileSystem);

public:
    // Left empty so the profile system builds no file names.
    void BuildFileNames() override {}
};

class ResolutionPageTest : public SamplePagesTestEnv {
protected:
    // One sixtieth of a second. Each Frame advances the keep-settings countdown by exactly this
    // much.
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr WORD kA = XINPUT_GAMEPAD_A;
    static constexpr WORD kDown = XINPUT_GAMEPAD_DPAD_DOWN;

    // The order matters here. The base environment comes first. Then the slot is bound to pad 0.
    // Then the windows and the current profile with its video settings are set up. The mode list
    // is built only after all of these exist. It is made current and the popup answer is hooked
    // before FrontendState is entered.
    void SetUp() override
    {
        SamplePagesTestEnv::SetUp();
        // Binding the player to controller 0 is what lets the presses on pad 0 reach the menus.
        AddContentAndOnePlayer()->Slots[0].controller = 0;
        for (cObject* object : std::initializer_list<cObject*>{&windows, &profiles})
            object->MarkMemberOwned();
        windows.Init();
        profiles.AddProfile(static_cast<cPlayerProfile*>(cClassRecord::CreateInstance(cPlayerProfile::Class(), 0)));
        profiles.SetCurrentProfile(0);
        video = profiles.CurrentProfile()->GetOrCreate<cVideoUserSettings>();
        modes.BuildDisplayModeList();
        DisplayModes::SetCurrent(&modes);
        // Without this hook, the popup's buttons would never reach ConfirmDisplayMode.
        ErrorPopupManager::SetButtonAction(&KeepOrRevert);
        input_host::ResetPads();
        input_host::ConnectPad(0, true);
        // Queue a change to FrontendState and process it. One more update lets the loading step
        // hand over to the menus.
        game->States().Requests().PushBack({StateRequest::kChange, StringHash(FrontendState::kName), 0.0f});
        game->States().Update(0.0f);
        Frontend().Update();   // the loading step switches to the menus
        ASSERT_NE(Menus(), nullptr);
    }
    // The global hooks point at this fixture's members, so they are cleared before the base
    // environment is torn down.
    void TearDown() override
    {
        input_host::ResetPads();
        ErrorPopupManager::SetButtonAction(nullptr);
        DisplayModes::SetCurrent(nullptr);
        SamplePagesTestEnv::TearDown();
    }

    // The popup's answer as the game application gives it.
    static void KeepOrRevert(int32_t error, int32_t button)
    {
        // This only answers the keep-settings error. "Yes" keeps the mode; any other button
        // reverts it.
        if (error == DisplayModes::kKeepSettingsError)
            DisplayModes::Current()->ConfirmDisplayMode(button == ErrorPopupManager::kYesButton);
    }

    FrontendState& Frontend() { return static_cast<FrontendState&>(*game->States().GetCurrentState()); }
    // This is null when the state's menu runner is not the menus sub-state.
    FrontendUpdateSubState* Menus() { return dynamic_cast<FrontendUpdateSubState*>(Frontend().MenuRunner().get()); }
    uint32_t Page() { return Menus()->Ui().GetCurrentPageId(); }
    std::string TextOf(const char* id)
    {
        // Returns an empty string when the item is missing or is not a font item.
        auto* font = dynamic_cast<UiFontItem*>(Menus()->Ui().FindItem(StringHash(id)).get());
        return font != nullptr ? font->text : "";
    }
    bool PopupShows() const
    {
        return ErrorPopupManager::GetInstance().ShownError() == DisplayModes::kKeepSettingsError;
    }

    // One frame of the game: the state's list (the menus, or the popup over them), then the
    // keep-settings countdown.
    void Frame()
    {
        // The menus, or the popup over them, update first. The countdown ticks after, so a
        // countdown that closes the popup during this frame is seen on the next update.
        Frontend().Update();
        modes.UpdateKeepSettingsCountdown(kFrame);
    }
    // Presses of pad 0's buttons, one frame down and one up each.
    void Press(std::initializer_list<WORD> buttons)
    {
        // Each button costs two frames, one down and one up. A list of nine buttons runs 18
        // frames, and the countdown advances on every one of them.
        for (const WORD button : buttons) {
            XINPUT_GAMEPAD pad{};
            pad.wButtons = button;
            input_host::SetPadState(0, pad);
            Frame();
            input_host::SetPadState(0, XINPUT_GAMEPAD{});
            Frame();
        }
    }

    cResolutionPageTestWindows windows;
    cResolutionPageTestProfiles profiles;
    cVideoUserSettings* video = nullptr;
    std::vector<std::pair<int32_t, int32_t>> applied;
    // Records every size the list asks to apply. A revert to the display's own size shows up as
    // (-1, -1).
    DisplayModes modes{[this](int32_t& width, int32_t& height) { applied.emplace_back(width, height); }};
};

TEST_F(ResolutionPageTest, AModeTriedIsRevertedByTheCountdownThenTriedAgainAndKept)
{
    // "Options" is the main menu's sixth button, "Display" the options' third.
    Press({kDown, kDown, kDown, kDown, kDown, kA, kDown, kDown, kA});
    ASSERT_EQ(Page(), StringHash("RESOLUTION_PAGE"));
    EXPECT_EQ(TextOf("resolutionCurrent"), " ") << "no mode chosen yet";
    // With three modes there is no row under this id.
    EXPECT_EQ(Menus()->Ui().FindItem(StringHash("resolutionRow3")), nullptr) << "a line per mode";

    // Down moves the selection from the first line to the second. A applies that line and opens
    // the keep-settings popup.
    Press({kDown, kA});   // the second mode
    ASSERT_TRUE(PopupShows());
    // Only one size has been applied so far: mode i = 1, 1040 x 728.
    EXPECT_EQ(applied, (std::vector<std::pair<int32_t, int32_t>>{{1040, 728}}));
    int32_t frames = 0;
    // Capped at 60 * 20 = 1200 frames, so a countdown that never ends fails the test instead of
    // hanging it.
    while (PopupShows() && frames < 60 * 20) {
        Frame();
        ++frames;
    }
    // The slack of two frames covers the frame of the A press's release, which already ticked the
    // countdown before this loop began.
    EXPECT_NEAR(frames * kFrame, DisplayModes::kKeepSettingsSeconds, 2 * kFrame) << "the countdown closed the popup";
    EXPECT_EQ(applied.back(), std::make_pair(-1, -1)) << "reverted to the display's own size: no mode was kept";
    EXPECT_EQ(video->ResolutionWidth, -1);
    // Nothing was kept, so nothing is queued for saving.
    EXPECT_FALSE(profiles.CurrentProfile()->IsSavePending());
    // One more frame removes the closed popup from the state's runners.
    Frame();
    EXPECT_EQ(Frontend().Runners().back(), Frontend().MenuRunner()) << "the menus run again";
    EXPECT_EQ(Page(), StringHash("RESOLUTION_PAGE"));
    EXPECT_EQ(TextOf("resolutionCurrent"), " ");

    // The selection is still on the second line.
    Press({kA});   // the same line again
    ASSERT_TRUE(PopupShows());
    EXPECT_EQ(applied.back(), std::make_pair(1040, 728));
    // The popup's first button is "yes". KeepOrRevert turns it into ConfirmDisplayMode(true).
    Press({kA});   // the popup's first button: keep
    EXPECT_FALSE(PopupShows());
    EXPECT_EQ(video->ResolutionWidth, 1040);
    EXPECT_EQ(video->ResolutionHeight, 728);
    EXPECT_TRUE(profiles.CurrentProfile()->IsSavePending());
    // Index 1 is the second of the three modes, counted from zero.
    EXPECT_EQ(modes.AppliedIndex(), 1);
    // Twenty seconds of frames, well past the countdown, to show that a kept mode is not reverted.
    for (int32_t i = 0; i < 60 * 20; ++i)
        Frame();
    EXPECT_EQ(applied.back(), std::make_pair(1040, 728)) << "a kept mode stays";
    EXPECT_EQ(TextOf("resolutionCurrent"), "1040 X 728") << "the page follows the mode in use";
}

}  // namespace

// Registers both test classes with the class system, without a factory.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cResolutionPageTestWindows);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cResolutionPageTestProfiles);
