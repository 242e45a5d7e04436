/*
 * Tests DisplayModes and GameCredits against a fake window manager and profile system. The
 * fixture's DisplayModes records each size passed to its apply function in `applied`, so the tests
 * see what was put on screen. Every test starts with one fresh current profile and the popup
 * hidden. Mode i of the primary display is 1024 + 16 i by 720 + 8 i, so index 1 is 1040 x 728 and
 * index 2 is 1056 x 736.
 */
#include "game/app/display_modes.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/online/profile_system.h"
#include "engine/platform/context/display_modes.h"
#include "engine/platform/window/window_manager.h"
#include "game/app/credits.h"
#include "game/app/user_settings.h"
#include "game/frontend/error_popup_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Two displays, the second primary with `modes` modes of 1024 + 16 i x 720 + 8 i; no windows.
class cDisplayTestWindows : public cWindowManager {
    BRISOLT_CLASS(cDisplayTestWindows, cWindowManager);

public:
    // Static so that MakeWindows can set it before the manager is made and initialised.
    static inline int32_t modes = 3;

    bool EnumerateMonitors(cArray<cDisplayModeRecord>& records) override
    {
        for (int32_t display = 0; display < 2; ++display) {
            cDisplayModeRecord& record = *records.EmplaceBack();
            // Display 0 has a single mode and is not primary, so MainDisplay must pick display 1
            // over the first.
            record.primary = display == 1 ? 1 : 0;
            record.width = 1920;
            record.height = 1080;
            for (int32_t i = 0; i < (display == 1 ? modes : 1); ++i) {
                cDisplayResolution* mode = record.resolutions.EmplaceBack();
                mode->width = 1024 + 16 * i;
                mode->height = 720 + 8 * i;
            }
        }
        return true;
    }
    cWindow* CreateWindow(const cWindowDesc&, const char*) override { return nullptr; }
};

class cDisplayTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cDisplayTestProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

class DisplayModesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        for (cObject* object : std::initializer_list<cObject*>{&messages, &profiles})
            object->MarkMemberOwned();
        auto* profile = static_cast<cPlayerProfile*>(cClassRecord::CreateInstance(cPlayerProfile::Class(), 0));
        profiles.AddProfile(profile);
        profiles.SetCurrentProfile(0);
        // The popup manager is one shared instance, so its state is cleared before and after each
        // test.
        ErrorPopupManager::GetInstance().HideError();
    }
    void TearDown() override { ErrorPopupManager::GetInstance().HideError(); }

    // A window manager listing `modes` modes on its primary display.
    static std::unique_ptr<cDisplayTestWindows> MakeWindows(int32_t modes)
    {
        cDisplayTestWindows::modes = modes;
        auto windows = std::make_unique<cDisplayTestWindows>();
        windows->MarkMemberOwned();
        windows->Init();
        return windows;
    }

    // The texts the popup showed, in order, until the countdown stopped.
    std::vector<std::string> RunCountdown(float dt, int32_t* ticks)
    {
        std::vector<std::string> texts;
        ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
        *ticks = 0;
        // The 10000-tick cap ends the loop should the countdown never reach 0.
        while (modes.KeepSettingsCountdown() > 0.0f && *ticks < 10000) {
            modes.UpdateKeepSettingsCountdown(dt);
            ++*ticks;
            // Only changes are recorded, so each whole second appears once, however many ticks it
            // spans.
            if (!popup.ShownText().empty() && (texts.empty() || texts.back() != popup.ShownText()))
                texts.push_back(popup.ShownText());
        }
        return texts;
    }

    cMessageServer messages;
    cDisplayTestProfiles profiles;
    std::vector<std::pair<int32_t, int32_t>> applied;
    // Records the sizes without changing them, so the values passed in are the ones seen.
    DisplayModes modes{[this](int32_t& width, int32_t& height) { applied.emplace_back(width, height); }};
};

std::vector<std::string> CountdownTexts()
{
    std::vector<std::string> texts;
    // Fifteen texts, 14 down to 0, one for each whole second of the 15 s countdown.
    for (int32_t second = 14; second >= 0; --second)
        texts.push_back("S_KEEP_SETTINGS|# " + std::to_string(second) + "|");
    return texts;
}

TEST_F(DisplayModesTest, ListsAtMostFiftyModesOfThePrimaryDisplay)
{
    const struct {
        int32_t modes;
        int32_t count;
    } cases[] = {{60, 50}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        const auto windows = MakeWindows(c.modes);
        modes.BuildDisplayModeList();
        EXPECT_EQ(modes.Count(), c.count) << c.modes;
        for (int32_t i = 0; i < DisplayModes::kMaxModes; ++i) {
            const std::string expected = i < c.count ? "#" + std::to_string(1024 + 16 * i) + " X " + std::to_string(720 + 8 * i) : "";
            EXPECT_EQ(modes.Name(i).CStr(), expected) << c.modes << " modes, name " << i;
        }
    }
}

TEST_F(DisplayModesTest, SelectsTheModeOfTheProfilesResolution)
{
    const auto windows = MakeWindows(3);
    auto* video = profiles.CurrentProfile()->GetOrCreate<cVideoUserSettings>();
    // This is mode 1's size, so both indexes should become 1.
    video->ResolutionWidth = 1040;
    video->ResolutionHeight = 728;
    modes.SelectCurrentDisplayMode();
    EXPECT_EQ(modes.AppliedIndex(), 1);
    EXPECT_EQ(modes.SelectedIndex(), 1);
}

TEST_F(DisplayModesTest, AnUnkeptModeCountsDownFromFourteenToZeroAndReverts)
{
    const auto windows = MakeWindows(3);
    for (float dt : {1.0f / 60.0f, 0.25f}) {     // 0.25 s divides 15 s: the last tick lands on 0
        applied.clear();
        ASSERT_TRUE(modes.TryDisplayMode(2));
        EXPECT_EQ(applied, (std::vector<std::pair<int32_t, int32_t>>{{1056, 736}}));
        EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), DisplayModes::kKeepSettingsError);
        int32_t ticks = 0;
        EXPECT_EQ(RunCountdown(dt, &ticks), CountdownTexts()) << dt;
        // The time run may differ from 15 s by up to about one tick, since 1/60 steps in float do
        // not add up to exactly 15.
        EXPECT_NEAR(ticks * dt, 15.0f, dt * 1.01f) << dt;
        EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), ErrorPopupManager::kNoError) << dt;
        // No mode was kept: the display's full size is asked for.
        EXPECT_EQ(applied.back(), std::make_pair(-1, -1)) << dt;
        // The revert copies m_applied, still -1 because no mode was ever kept, into the selection.
        EXPECT_EQ(modes.SelectedIndex(), -1) << dt;
        EXPECT_EQ(modes.KeepSettingsCountdown(), -1.0f) << dt;
    }
}

TEST_F(DisplayModesTest, AKeptModeIsStoredInTheProfileAndRevertedToLater)
{
    const auto windows = MakeWindows(3);
    ASSERT_TRUE(modes.TryDisplayMode(1));
    modes.ConfirmDisplayMode(true);
    const auto* video = profiles.CurrentProfile()->Find<cVideoUserSettings>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->ResolutionWidth, 1040);
    EXPECT_EQ(video->ResolutionHeight, 728);
    // Keeping the mode armed the profile's save.
    EXPECT_TRUE(profiles.CurrentProfile()->IsSavePending());
    EXPECT_EQ(modes.AppliedIndex(), 1);

    ASSERT_TRUE(modes.TryDisplayMode(2));
    // Cancelling goes back to the kept mode 1, and the stored resolution stays as it was kept.
    modes.ConfirmDisplayMode(false);
    EXPECT_EQ(applied.back(), std::make_pair(1040, 728));
    EXPECT_EQ(modes.SelectedIndex(), 1);
    EXPECT_EQ(video->ResolutionWidth, 1040);
}

TEST_F(DisplayModesTest, IndexesOutsideTheListAreRefused)
{
    const auto windows = MakeWindows(3);
    // 3 is one past the three modes and 50 is kMaxModes; none may change the selection, call apply
    // or show the popup.
    for (int32_t index : {-1, 3, 50, 1000, INT32_MIN}) {
        EXPECT_FALSE(modes.TryDisplayMode(index)) << index;
        EXPECT_EQ(modes.SelectedIndex(), -1) << index;
    }
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(ErrorPopupManager::GetInstance().ShownError(), ErrorPopupManager::kNoError);
}

TEST(GameCreditsTest, PagesOneToNineEveryEightSecondsThenTheEnd)
{
    GameCredits credits;
    credits.Start();
    std::vector<int32_t> pages;
    // 80 s of 1/60 s ticks is more than the 72.1 s the pages take; the loop stops once the page is
    // -1.
    for (int32_t tick = 0; tick < 60 * 80 && credits.Page() != GameCredits::kNotRunning; ++tick) {
        const int32_t before = credits.Page();
        credits.Update(1.0f / 60.0f);
        if (credits.Page() != before)
            pages.push_back(credits.Page());
    }
    EXPECT_EQ(pages, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, -1}));

    credits.Start();
    // 0.2 s passes the 0.1 s first delay, so page 1 is up.
    credits.Update(0.2f);
    EXPECT_EQ(credits.Page(), 1);
    credits.Stop();
    EXPECT_EQ(credits.Page(), GameCredits::kNotRunning);
    EXPECT_EQ(credits.Timer(), -1.0f);
    // Stopped credits ignore updates, however long.
    credits.Update(10.0f);
    EXPECT_EQ(credits.Page(), GameCredits::kNotRunning);
}

}  // namespace

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cDisplayTestWindows);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cDisplayTestProfiles);
