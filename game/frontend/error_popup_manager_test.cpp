/*
 * Tests three behaviours of the error popup manager: its priority rule, the game action each
 * button carries out, and the bounded wait before quitting. The fixture installs a host that
 * records each show, hide and text call as a line of `log`, and a button action that records each
 * (error, kind) pair. The manager is one instance for the whole process, so SetUp and TearDown
 * both hide any shown error, and TearDown removes the host and the action so that each test starts
 * from no error.
 */
#include "game/frontend/error_popup_manager.h"

#include "engine/core/app/stub.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// A host that records what the popup would do.
class ErrorPopupManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before this test's host is installed, so hiding an error left over from another
        // test adds no line to `log`.
        ErrorPopupManager::GetInstance().HideError();
        host.show = [this](int32_t error, const ErrorPopupEntry& entry) {
            log.push_back("show " + std::to_string(error) + " " + entry.textKey);
        };
        host.hide = [this] { log.push_back("hide"); };
        host.setText = [this](const std::string& text) { log.push_back("text " + text); };
        ErrorPopupManager::SetHost(&host);
        // SetButtonAction takes a plain function pointer, so the lambda cannot capture `this` and
        // writes to the static `actions` instead. That vector outlives each fixture, so it is
        // cleared here.
        ErrorPopupManager::SetButtonAction([](int32_t error, int32_t kind) { actions.push_back({error, kind}); });
        actions.clear();
    }
    void TearDown() override
    {
        ErrorPopupManager::GetInstance().HideError();
        ErrorPopupManager::SetHost(nullptr);
        ErrorPopupManager::SetButtonAction(nullptr);
    }

    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    ErrorPopupHost host;
    std::vector<std::string> log;
    // Static so that the captureless button action can reach it.
    static inline std::vector<std::pair<int32_t, int32_t>> actions;
};

TEST_F(ErrorPopupManagerTest, TheMoreImportantErrorShowsAndALessOrEquallyImportantOneIsDropped)
{
    const struct {
        std::vector<int32_t> raised;
        int32_t shown;
        std::vector<std::string> log;
    } cases[] = {
        {{11, 14}, 11, {"show 11 S_RESTART_RACE_SURE"}},
        {{14, 11}, 11, {"show 14 S_QUIT_SURE", "hide", "show 11 S_RESTART_RACE_SURE"}},
        {{14, 14}, 14, {"show 14 S_QUIT_SURE"}},
        {{-1, 19, 99, 4}, 4, {"show 4 S_ERROR_WAIT"}},
    };
    for (const auto& c : cases) {
        // Each case starts from no error, so its first valid error always shows.
        popup.HideError();
        log.clear();
        for (int32_t error : c.raised)
            popup.ShowError(error);
        EXPECT_EQ(popup.ShownError(), c.shown) << c.raised.front();
        EXPECT_EQ(log, c.log) << c.raised.front();
    }
    // Error 4 of the last case still shows here.
    EXPECT_EQ(popup.Button1Kind(), 0) << "the wait has no button";
    EXPECT_EQ(popup.Button2Kind(), 0);
    popup.HideError();
    EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError);
    log.clear();
    // Called a second time with nothing shown, so it must not reach the host.
    popup.HideError();
    popup.SetMessageText("S_KEEP_SETTINGS|# 3|");
    EXPECT_TRUE(log.empty()) << "nothing shows: nothing to hide, no text to set";
}

TEST_F(ErrorPopupManagerTest, AButtonCarriesOutItsErrorsActionWithItsKindThenNoErrorShows)
{
    const struct {
        int32_t error;
        bool button1;
        int32_t kind;
    } cases[] = {{0, true, 1}, {1, true, 1}, {17, true, 2}, {17, false, 3}, {15, false, 4}};
    for (const auto& c : cases) {
        actions.clear();
        popup.ShowError(c.error);
        popup.OnDialogButton(c.button1);
        EXPECT_EQ(actions, (std::vector<std::pair<int32_t, int32_t>>{{c.error, c.kind}})) << c.error;
        // The action runs before the error stops showing, yet the manager holds no error once
        // OnDialogButton returns.
        EXPECT_EQ(popup.ShownError(), ErrorPopupManager::kNoError) << c.error;
    }
}

TEST_F(ErrorPopupManagerTest, QuittingWaitsForTheRenderQueueAtMostTwoSecondsThenQuits)
{
    cStub stub;
    // With its marker pending, the queue never empties, so the quit wait runs to its full limit.
    cRC3DToRI queue;    // nothing drains it: the frame marker stays pending
    ASSERT_TRUE(queue.EnqueueFrameMarker());
    ASSERT_FALSE(queue.IsEmpty());

    popup.ShowError(ErrorPopupManager::kQuitConfirmation);
    // Button 2 of the quit confirmation must not request a quit.
    popup.OnDialogButton(false);
    EXPECT_FALSE(stub.IsQuitRequested()) << "\"S_NO\" keeps the game";

    popup.ShowError(ErrorPopupManager::kQuitConfirmation);
    const auto start = std::chrono::steady_clock::now();
    popup.OnDialogButton(true);
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(stub.IsQuitRequested());
    // The 0.9 factor allows for clock granularity. The upper bound of 10 s shows that the wait
    // stops instead of hanging on the queue.
    EXPECT_GE(waited.count(), ErrorPopupManager::kQuitWaitSeconds * 0.9);
    EXPECT_LT(waited.count(), ErrorPopupManager::kQuitWaitSeconds * 5) << "the wait is bounded";
}

}  // namespace
