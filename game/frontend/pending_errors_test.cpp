#include "game/frontend/pending_errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eWhere = PendingErrors::eWhere;

class PendingErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { popup.HideError(); }
    void TearDown() override { popup.HideError(); }

    // Shows the kept errors as the game does each tick `here`, answering each popup once it shows,
    // and returns the errors in the order they showed.
    std::vector<int32_t> ShowAll(eWhere here = eWhere::kMenus)
    {
        std::vector<int32_t> shown;
        for (;;) {
            pending.ShowNext(popup, here);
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
        pending.ShowNext(popup, eWhere::kMenus);
        EXPECT_EQ(popup.ShownError(), onScreen);
        EXPECT_FALSE(pending.Empty()) << onScreen;
        popup.OnDialogButton(true);
        EXPECT_EQ(ShowAll(), std::vector<int32_t>{5}) << onScreen;
    }
}

// A race that is left keeps its popup for the menus (the lost session's 2, the failed load's 8),
// and a failed save (5) at the same moment: raised in either order, each shows, the most important
// first, none while a more important one still waits for the menus.
TEST_F(PendingErrorsTest, ALeftRacesErrorAndAFailedSaveBothShowInEitherOrder)
{
    const struct {
        int32_t forMenus;
        bool forMenusFirst;
        std::vector<int32_t> inRace;
        std::vector<int32_t> inMenus;
    } cases[] = {
        {2, true, {}, {2, 5}},
        {2, false, {}, {2, 5}},
        {8, true, {5}, {8}},
        {8, false, {5}, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forMenus << (c.forMenusFirst ? " first" : " second"));
        if (c.forMenusFirst)
            pending.AddForMenus(c.forMenus);
        pending.Add(5);
        if (!c.forMenusFirst)
            pending.AddForMenus(c.forMenus);
        EXPECT_EQ(ShowAll(eWhere::kRace), c.inRace);
        EXPECT_EQ(ShowAll(eWhere::kMenus), c.inMenus);
        EXPECT_TRUE(pending.Empty());
    }
}

// A kept error that a more important one replaces on screen shows again once that one is answered.
TEST_F(PendingErrorsTest, AKeptErrorReplacedOnScreenShowsAgain)
{
    pending.Add(5);
    EXPECT_EQ(pending.ShowNext(popup, eWhere::kRace), 5);
    popup.ShowError(ErrorPopupManager::kSignInChange);
    EXPECT_EQ(pending.ShowNext(popup, eWhere::kRace), ErrorPopupManager::kNoError);
    EXPECT_TRUE(pending.Holds(5));
    popup.OnDialogButton(true);
    EXPECT_EQ(ShowAll(eWhere::kRace), std::vector<int32_t>{5});
}

}  // namespace
