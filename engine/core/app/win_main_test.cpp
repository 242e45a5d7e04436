/*
 * Runs wWinMain end to end against host doubles and checks each exit code together with what it
 * leaves behind: the power timeouts and execution state, the cursor counter and clip, Steam's
 * shut-down count and the application instance. Early exits must leave all of it as SetUp set it.
 * A run, even one that fails to start, must restore it.
 */
#include "engine/core/app/win_main.h"

#include <gtest/gtest.h>

#include "engine/core/app/app_test_folder.h"
#include "engine/core/app/stub.h"
#include "host/steam/steam_api.h"
#include "host/win32/cursor.h"
#include "host/win32/file_mapping.h"
#include "host/win32/message_box.h"
#include "host/win32/system_parameters.h"
#include "host/win32/window_messages.h"

namespace {

// Set as the execution state in SetUp; an early exit must leave it unchanged.
constexpr DWORD kUntouchedState = 0x1234;
constexpr win32_host::cPowerTimeouts kUserTimeouts = {300, 600, 120};

class WinMainTest : public testing::Test {
protected:
    void SetUp() override
    {
        steam_host::Reset();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        win32_host::ClearShownMessageBoxes();
        win32_host::SetPowerTimeouts(kUserTimeouts);
        SetThreadExecutionState(kUntouchedState);
        // Recorded so that an early exit can be checked against the count from before the call.
        m_cursorCount = win32_host::CursorDisplayCount();
    }
    void TearDown() override
    {
        steam_host::Reset();
        win32_host::ClearShownMessageBoxes();
    }

    // Nothing of the application's start-up happened.
    void ExpectNothingDone() const
    {
        EXPECT_EQ(cStub::Instance(), nullptr);
        EXPECT_EQ(win32_host::ExecutionState(), kUntouchedState) << "power settings untouched";
        win32_host::cPowerTimeouts timeouts = win32_host::PowerTimeouts();
        EXPECT_EQ(timeouts.lowPower, kUserTimeouts.lowPower);
        EXPECT_EQ(timeouts.powerOff, kUserTimeouts.powerOff);
        EXPECT_EQ(timeouts.screenSaver, kUserTimeouts.screenSaver);
        EXPECT_EQ(win32_host::CursorDisplayCount(), m_cursorCount) << "cursor untouched";
        EXPECT_EQ(steam_host::ShutdownCount(), 0);
    }

    void ExpectPlatformRestored() const
    {
        win32_host::cPowerTimeouts timeouts = win32_host::PowerTimeouts();
        EXPECT_EQ(timeouts.lowPower, kUserTimeouts.lowPower);
        EXPECT_EQ(timeouts.powerOff, kUserTimeouts.powerOff);
        EXPECT_EQ(timeouts.screenSaver, kUserTimeouts.screenSaver);
        // After a run the execution state is ES_CONTINUOUS alone, and RestoreCursor leaves the
        // counter at 1 with no clip.
        EXPECT_EQ(win32_host::ExecutionState(), ES_CONTINUOUS);
        EXPECT_EQ(win32_host::CursorDisplayCount(), 1);
        EXPECT_FALSE(win32_host::CursorClip().has_value());
        EXPECT_EQ(steam_host::ShutdownCount(), 1);
        EXPECT_EQ(cStub::Instance(), nullptr) << "the application was released";
    }

    int m_cursorCount = 0;
};

TEST_F(WinMainTest, SteamUnavailableExitsWithOneAndDoesNothingElse)
{
    cAppTestFolder folder;
    folder.WriteStubContent();
    steam_host::SetInitSucceeds(false);
    EXPECT_EQ(wWinMain(nullptr, nullptr, u"a b", 0), kExitSteamUnavailable);
    ExpectNothingDone();
    EXPECT_TRUE(win32_host::ShownMessageBoxes().empty());
}

TEST_F(WinMainTest, SecondCopyShowsTheWarningExitsWithMinusOneAndDoesNothingElse)
{
    cAppTestFolder folder;
    folder.WriteStubContent();
    HANDLE firstCopy = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 1, ApplicationName());
    // A zero error proves this test made the mapping fresh, so wWinMain's later attempt finds the
    // name taken.
    ASSERT_EQ(GetLastError(), 0u);

    EXPECT_EQ(wWinMain(nullptr, nullptr, u"", 0), kExitAlreadyRunning);
    ExpectNothingDone();
    auto boxes = win32_host::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Application is already running.");
    EXPECT_EQ(boxes[0].caption, "WARNING");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type, MB_OK);
    CloseHandle(firstCopy);
}

TEST_F(WinMainTest, RunToQuitExitsWithZeroAndRestoresThePlatform)
{
    cAppTestFolder folder;
    folder.WriteStubContent();
    // The queued quit ends the main loop at its first drain.
    PostQuitMessage(0);
    // The surrounding spaces are trimmed before SplitCommandLine sees the line.
    EXPECT_EQ(wWinMain(nullptr, nullptr, u"  -level \"Dust Bowl\"  ", 0), 0);
    ExpectPlatformRestored();
    EXPECT_EQ(steam_host::OverlayNotificationPosition(), kSteamNotificationTopRight);
    EXPECT_NE(steam_host::WarningMessageHook(), nullptr);

    HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 1, ApplicationName());
    // Opening the name afresh with no error shows that wWinMain closed its handle.
    EXPECT_EQ(GetLastError(), 0u) << "the single-instance lock was released";
    CloseHandle(again);
}

TEST_F(WinMainTest, StartWithoutStubContentExitsWithTwoAndRestoresThePlatform)
{
    cAppTestFolder folder;
    // No stub content was written, so InitApplication fails; the null command line is read as
    // empty.
    EXPECT_EQ(wWinMain(nullptr, nullptr, nullptr, 0), kExitStartFailed);
    ExpectPlatformRestored();
}

}
