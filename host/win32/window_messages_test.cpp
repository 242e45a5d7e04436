/*
 * Exercises the headless message queue. A recording procedure logs every message it gets into
 * gReceived. Pump drains the calling thread's queue as a main loop does, and returns -1 when the
 * queue empties without a WM_QUIT. Tests that destroy a window pump once more, so the WM_QUIT
 * posted on WM_DESTROY is taken before the next test starts.
 */
#include "host/win32/window_messages.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct cReceived {
    HWND window;
    UINT message;
    WPARAM wParam;
};
std::vector<cReceived> gReceived;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    gReceived.push_back({window, message, wParam});
    // Exit code 7 shows in Pump's result that the WM_QUIT came from this destroy and not from
    // quit-after-frames, which posts 0.
    if (message == WM_DESTROY)
        PostQuitMessage(7);
    // For WM_CLOSE this destroys the window, which sends WM_DESTROY back into this procedure
    // before the send returns, so the log reads WM_CLOSE and then WM_DESTROY.
    return DefWindowProcA(window, message, wParam, lParam);
}

// Drains the calling thread's queue the way a main loop does; returns WM_QUIT's exit code.
int Pump()
{
    MSG message;
    // Each Pump call is one pump pass: the PM_REMOVE peek that finds the queue empty ends it, and
    // that is what the quit-after-frames test counts.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return static_cast<int>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return -1;
}

class WindowMessagesTest : public testing::Test {
protected:
    void SetUp() override { gReceived.clear(); }
};

TEST_F(WindowMessagesTest, PostedMessagesReachTheProcedureInPostingOrderOnlyWhenDispatched)
{
    HWND window = win32_host::CreateHeadlessWindow(RecordingProcedure);
    PostMessageA(window, WM_USER, 1, 0);
    PostMessageA(window, WM_USER, 2, 0);
    EXPECT_TRUE(gReceived.empty());
    EXPECT_EQ(Pump(), -1);
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].wParam, 1u);
    EXPECT_EQ(gReceived[1].wParam, 2u);
    DestroyWindow(window);
    Pump();
}

TEST_F(WindowMessagesTest, PeekWithoutRemovalLeavesTheMessageWaiting)
{
    PostMessageA(nullptr, WM_USER, 3, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowMessagesTest, CloseDestroysTheWindowAndDropsItsWaitingMessages)
{
    HWND window = win32_host::CreateHeadlessWindow(RecordingProcedure);
    PostMessageA(window, WM_USER, 1, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Pump(), 7) << "the waiting WM_USER was dropped, WM_QUIT posted on WM_DESTROY comes out";
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].message, UINT{WM_CLOSE});
    EXPECT_EQ(gReceived[1].message, UINT{WM_DESTROY});
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
}

TEST_F(WindowMessagesTest, MessagePostedFromAnotherThreadWaitsInTheWindowThreadsQueue)
{
    HWND window = win32_host::CreateHeadlessWindow(RecordingProcedure);
    std::thread poster([window] {
        PostMessageA(window, WM_USER, 9, 0);
        MSG message;
        // The posting thread's own queue stays empty, because the message went to the queue of the
        // window's thread.
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    });
    poster.join();
    Pump();
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].wParam, 9u);
    DestroyWindow(window);
    Pump();
}

TEST_F(WindowMessagesTest, QuitAfterFramesPostsOneQuitAfterThatManyPassesOfTheFirstPumpingThread)
{
    // Restarts the count. The main thread pumps next, so only its passes are counted.
    win32_host::SetQuitAfterFrames(3);
    std::vector<int> results;
    for (int pass = 0; pass < 2; ++pass)
        results.push_back(Pump());
    std::thread other([] { Pump(); });
    other.join();
    // With no main window, the third pass posts WM_QUIT with code 0. This queued message shows
    // that a pass which handled a message still counts. The peek that ends that pass returns
    // FALSE, so the quit comes out of the fourth Pump.
    PostMessageA(nullptr, WM_USER, 0, 0);
    results.push_back(Pump());
    results.push_back(Pump());
    results.push_back(Pump());
    results.push_back(Pump());
    win32_host::SetQuitAfterFrames(0);
    EXPECT_EQ(results, (std::vector<int>{-1, -1, -1, 0, -1, -1}))
        << "two empty passes, another thread's pass not counted, a third pass that handled a message "
           "ends with the quit posted; the next pass takes it; no second quit";
}

}
