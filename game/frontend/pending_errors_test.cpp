#include "game/frontend/pending_errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PendingErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { popup.HideError(); }
    void TearDown() override { popup.HideError(); }

    // Shows the kept errors as the game does each tick, answering each popup once it shows,
    // and returns the errors in the order they showed.
    std::vector<int32_t> ShowAll()
    {
        std::vector<int32_t> shown;
        while (!pending.Empty()) {
            pending.ShowNext(popup);
            if (popup.ShownError() == ErrorPopupManager::kNoError)
                break;
            shown.push_back(popup.ShownError());
            popup.OnDialogButton(true);
        }
        return shown;
    }

    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    PendingErrors pending;
};

// Errors raised at one moment all show, one after the other, the most important first, each once.
TEST_F(PendingErrorsTest, EveryKeptErrorShowsOnceMostImportantFirst)
{
    const struct {
        std::vector<int32_t> raised;
        std::vector<int32_t> shown;
    } cases[] = {
        {{18, 5}, {5, 18}},
        {{5, 18, 5, 7}, {5, 7, 18}},
        {{-1, 19, 99}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        for (const int32_t error : c.raised)
            pending.Add(error);
        EXPECT_EQ(ShowAll(), c.shown) << c.raised.size();
        EXPECT_TRUE(pending.Empty());
    }
}

// A popup on screen, more or less important, is never replaced: the kept errors wait for it. The
// error on screen itself is no longer kept: raised again while it shows, it does not show twice.
TEST_F(PendingErrorsTest, KeptErrorsWaitWhileAPopupShows)
{
    for (const int32_t onScreen : {17, 0}) {
        popup.ShowError(onScreen);
        pending.Add(5);
        pending.Add(onScreen);
        pending.ShowNext(popup);
        EXPECT_EQ(popup.ShownError(), onScreen);
        EXPECT_FALSE(pending.Empty()) << onScreen;
        popup.OnDialogButton(true);
        EXPECT_EQ(ShowAll(), std::vector<int32_t>{5}) << onScreen;
    }
}

}  // namespace
